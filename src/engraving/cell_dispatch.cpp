#include "engraving/cell_dispatch.h"

#include "engraving/clef_key_drawing.h"
#include "engraving/staff_digit_cells.h"
#include "drawing/pass_surface.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/page_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "notation/arc_pairing.h"
#include "notation/bar_lines.h"
#include "notation/beam_groups.h"
#include "notation/digit_shift.h"
#include "notation/page_furniture.h"
#include "notation/staff_skeleton.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

int32_t OldMarkArcId = 0;

void DispatchCell(int32_t code) {
  switch (code) {
    case -1: case 1: case 2: case 3: case 5: case 7: case 8: case 9: case 10: case 12: case 13: case 14:
    case 15: case 20: case 30: case 31: case 58: case 59: case 60: case 61: case 62: case 63: case 64:
    case 65: case 66: case 67: case 68: case 69: {
      CellContext cell;
      cell.column = Pass.Column;
      cell.row = Pass.Row;
      cell.line = Pass.Line;
      cell.position = Pass.Shown;
      cell.x = Pass.X;
      // A digit and the marks over and under it stand where the digits of
      // their column moved.
      if (code <= 3 || code >= 58)
        cell.x = vb::CLng(XFromColumn(cell.column, cell.line) + DigitShiftX(cell.column, cell.line, cell.position));
      cell.y = Pass.Y;
      cell.part = Pass.Part;
      cell.workPosition = Pass.Column;
      DrawStaffOrDigitCell(cell);
      return;
    }
    case 4: DrawBarLineCell(); return;
    case 16: case 17: case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 39:
      DrawOldSpanMarkCell();
      return;
    case 19: DrawLineStartCell(); return;
    case -3: case -2: case 90: case 91: case 92: case 93: case 96: case 100: case 103: case 105: case 123:
    case 127: case 129: case 135: case 137:
      DrawTextMarkCell();
      return;
    case 141: case 1016: case 1017: DrawPaletteCell(); return;
    default: break;
  }
  if (code >= 241 && code <= 252) DrawBarKindCell();
}

namespace {

int32_t PartsPerSystem() {
  int32_t n = vb::CLng(Sz(kVoices));
  return n < 1 ? 1 : n;
}

// Copies a non-zero bar-check value into the same cell of every line of the
// system, so that a joined bar is coloured through all its staves. A line
// left off paper gives its marks to no printed staff: its bars stand on
// empty measures, and the staves printed keep theirs.
void SpreadBarCheck(uint8_t v) {
  if (v == 0 || (CurrentPassSurface().paper && LineLeftOffPaper(Pass.Line))) return;
  int32_t n = PartsPerSystem();
  int32_t first = (Pass.Line / n) * n;
  for (int32_t l = first; l < first + n; ++l)
    if (Cells.Contains(Pass.Column, Pass.Row, l) && Cells.Read(Pass.Column, Pass.Row, l).Velocity != v)
      Cells.SetVelocity(Pass.Column, Pass.Row, l, v);
}

}  // namespace

void DrawBarLineCell() {
  // The empty bars after the piece's end stand on no staff.
  const int32_t end = PieceEndColumn(Pass.Line);
  if (end > 0 && Pass.Column > end) return;
  uint8_t v = Cells.Read(Pass.Column, Pass.Row, Pass.Line).Velocity;
  SpreadBarCheck(v);
  if (CurrentPassSurface().paper && Sz(kPrintEmptyLines) != 1 && v == 2) return;
  int32_t work = Pass.Column;
  DrawBarLine(0, PageOriginX, PageOriginY, Pass.Column, Pass.Row, Pass.X, work, Pass.Y, Pass.Line, Pass.Shown, 4, v);
}

void DrawBarKindCell() {
  int32_t kind = Cells.Read(Pass.Column, Pass.Row, Pass.Line).符号类别;
  uint8_t v = Cells.Read(Pass.Column, Pass.Row, Pass.Line).Velocity;
  if (kind != 252) SpreadBarCheck(v);
  if ((kind == 250 || kind == 252) && CurrentPassSurface().paper && LineLeftOffPaper(Pass.Line)) return;
  int32_t work = Pass.Column;
  DrawBarLine(0, PageOriginX, PageOriginY, Pass.Column, Pass.Row, Pass.X, work, Pass.Y, Pass.Line, Pass.Shown, kind,
              v);
}

void DrawLineStartCell() {
  int32_t x = vb::CLng(XFromColumn(Pass.Column, Pass.Line));
  int32_t y = vb::CLng(YFromRowLine(25, Pass.Shown));
  if (LineLeftOffPaper(Pass.Line)) return;
  const ScoreCell& cell = Cells.Read(Pass.Column, Pass.Row, Pass.Line);
  DrawLineStartClef(cell.音符头, cell.升降记号, x, y, Pass.Shown);
}
