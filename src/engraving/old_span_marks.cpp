#include "engraving/old_span_marks.h"

#include <algorithm>
#include <string>
#include <utility>

#include "drawing/mark_clearance.h"
#include "drawing/pass_surface.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "platform/surfaces.h"
#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/arc_drawing.h"
#include "notation/arc_pairing.h"
#include "notation/moved_marks.h"
#include "notation/page_furniture.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

OldTupletRecord OldTupletState;
VbArray<OldSpanRecords, kTopPitchRow, kCountRow> OldTieTable;
OldSpanRecords OldSpanTable34;
OldSpanRecords OldSpanTable36;
OldSpanRecords OldSpanTable38;

namespace {

constexpr int kTupletRow = 23;
constexpr double kMarkRadius = 60;

// The pass surface; the pass draws nothing without one.
Surface* Out() { return CurrentPassSurface().surface; }

// The editing labels show on a surface that shows editing marks, unless the
// control symbols are hidden.
bool LabelsShown() { return Sz(kHideControlSymbols) == 0 && CurrentPassSurface().editingMarks && Out() != nullptr; }

// The editing label of a mark.
void Label(const char* text, double x, double y) {
  Surface& w = *Out();
  w.CurrentX = x;
  w.CurrentY = y;
  w.Print(text);
}

// Tuplet and tie labels: font set whether or not the label is shown.
void SizedLabel(const char* text, double x, double y) {
  if (Out() == nullptr) return;
  Surface& w = *Out();
  w.FontName = TextFont;
  w.FontSize = 10 * Zoom;
  if (LabelsShown()) Label(text, x - 60, y - 100);
}

// Span labels keep the window's current size.
void SpanLabel(const char* text, double lx, double ly, double x, double y, bool circle) {
  if (!LabelsShown()) return;
  Surface& w = *Out();
  w.FontName = TextFont;
  Label(text, lx, ly);
  if (circle) w.Circle(x, y, kMarkRadius, w.ForeColor);
}

bool IsOldTupletNote(int code) {
  switch (code) {
    case -1: case 1: case 2: case 3: case 20: case -5: case -2: case -3: case -6: case 5:
      return true;
    default:
      return false;
  }
}

int CodeAt(int column, int row, int line) {
  return Cells.Contains(column, row, line) ? Cells.Read(column, row, line).符号类别 : 0;
}

// Mirror rule of tuplets and ties: a start on row -3 of the clef zone
// stands for one on the previous line.
void Mirror(float& x1, float& r1, float x2, float r2) {
  if (x1 <= FirstNoteColumn && r1 == -3) {
    x1 = x1 - (x2 - x1);
    r1 = r2;
  }
}

// Empties a mark cell and lowers its column's count of occupied cells.
void RemoveMark(int column, int row, int line) {
  ClearCell(column, row, line);
  ScoreCell& count = Cells(column, kCountRow, line);
  count.符号类别 = static_cast<int16_t>(count.符号类别 - 1);
  Sz(kScoreModified) = 1;  // the score has changed
}

OldSpanRecords* SpanTable(int code) {
  switch (code) {
    case 34: case 35: return &OldSpanTable34;
    case 36: case 37: return &OldSpanTable36;
    case 38: case 39: return &OldSpanTable38;
    default: return nullptr;
  }
}

}  // namespace

void OldTupletStart(int column, int row, int line, int, double x, double y) {
  OldTupletState.StartColumn = column;
  OldTupletState.StartRow = row;
  OldTupletState.StartLine = line;
  OldTupletState.Open = 1;
  SizedLabel("t", x, y);
}

void OldTupletEnd(int column, int row, int line, int displayPosition, double x, double y) {
  SizedLabel("w", x, y);
  OldTupletRecord& st = OldTupletState;
  if (st.StartColumn != 0) {
    st.EndColumn = column;
    st.EndRow = row;
    int n = 0;
    for (int c = st.StartColumn; c <= column; ++c)
      if (IsOldTupletNote(CodeAt(c, kTupletRow, line))) ++n;
    // A start at the line start continues a bracket from the system above.
    const int parts = vb::CInt(Sz(kVoices));
    if (vb::IntDiv(line, parts) != 0 && st.StartColumn == FirstNoteColumn - 1) {
      const int before = n;
      const int above = line - parts;
      bool found = false;
      for (int c = ColumnsPerRow; c >= FirstColumn; --c) {
        const int code = CodeAt(c, kTupletRow, above);
        if (code == 16) {
          found = true;
          break;
        }
        if (IsOldTupletNote(code)) ++n;
      }
      if (!found) n = before;
    }
    const bool textEnd = Cells.Read(column, row, line).文本串 == "357尾";
    if (!textEnd && (n < 2 || n > 7)) {
      // Not a tuplet the bracket can show: the marks are removed.
      if (CodeAt(st.StartColumn, st.StartRow, line) == 16)
        RemoveMark(st.StartColumn, st.StartRow, line);
      RemoveMark(column, row, line);
    } else {
      float x1 = static_cast<float>(st.StartColumn), r1 = static_cast<float>(st.StartRow);
      float x2 = static_cast<float>(st.EndColumn), r2 = static_cast<float>(st.EndRow);
      const float startColumn = x1;
      Mirror(x1, r1, x2, r2);
      int32_t d = 0;
      const float h = DrawArc(x1, r1, x2, r2, displayPosition, 0, d);
      // The count stands over the middle of the bracket, where the line's
      // columns put it. A bracket continued from the line above has it over
      // the part on this line, from the first note column: the middle of the
      // mirrored bracket is its start mark, beside the clef.
      const double from = x1 != startColumn ? std::max<double>(startColumn, FirstNoteColumn) : x1;
      if (Surface* s = CurrentPassSurface().surface) {
        s->CurrentX = XFromColumnPosDraw(from + (x2 - from) / 2.0, LineMap(displayPosition)) - 150;
        // Its text cell stands wholly over the bracket's top, a pixel clear.
        const std::string count = vb::Str(n);
        s->FontName = TextFont;
        s->FontSize = 11 * Zoom;
        s->CurrentY = YFromRowLine(r1 - d - h, displayPosition) - s->TextHeight(count) - 15;
        s->Print(count);
      }
      if (Cells.Contains(st.StartColumn, st.StartRow, st.StartLine))
        Cells(st.StartColumn, st.StartRow, st.StartLine).yingl = static_cast<uint8_t>(n & 0xFF);
    }
  }
  st.StartColumn = st.StartRow = st.StartLine = st.Open = 0;
}

void OldTieStart(int column, int row, int line, int, double x, double y) {
  if (Surface* w = Out()) {
    w->FontName = TextFont;
    w->FontSize = 10 * Zoom;
    if (LabelsShown()) {
      w->Circle(x, y, kMarkRadius, w->ForeColor);
      Label("t1", x - 60, y - 100);
    }
  }
  const bool text = Cells.Read(column, row, line).文本串 == "延音头";
  OldTieTable(row)[1] = OldSpanRecord{column, row, line, text ? 1 : 2};
}

void OldTieEnd(int column, int row, int /*line*/, int displayPosition, double x, double y) {
  SizedLabel("w1", x, y);
  OldSpanRecords& tie = OldTieTable(row);
  if (tie[1].Column != 0) {
    tie[2].Column = column;
    tie[2].Row = row;
    float x1 = static_cast<float>(tie[1].Column), r1 = static_cast<float>(tie[1].Row);
    float x2 = static_cast<float>(column), r2 = static_cast<float>(row);
    Mirror(x1, r1, x2, r2);
    int32_t d = 0;
    DrawArc(x1, r1, x2, r2, displayPosition, 1, d);
  }
  tie[1] = OldSpanRecord{};
}

void OldDigitTieChain(int column, int row, int line, int displayPosition, double x, double y) {
  OldSpanRecord& start = OldTieTable(row)[1];
  if (start.Flag != 1) return;
  if (!Cells.Contains(start.Column, start.Row, start.Line)) return;
  const ScoreCell& from = Cells.Read(start.Column, start.Row, start.Line);
  if (from.符号类别 == 0 || from.文本串 == "延音尾") return;
  OldTieEnd(column, row, line, displayPosition, x, y);
  OldTieTable(row)[1] = OldSpanRecord{column, row, line, 1};
}

void OldSlurTextStart(int column, int row, int line, int displayPosition) {
  RememberArcStart(column, row, line, 0, displayPosition);
}

void OldSlurTextEnd(int column, int row, int line, int displayPosition) {
  DrawArcAtEnd(column, row, line, 0, displayPosition, "", "", 0, 0, 0, 0);
}

void OldSpanStart(int column, int row, int line, int, double x, double y) {
  const int code = Cells.Read(column, row, line).符号类别;
  OldSpanRecords* table = SpanTable(code);
  if (!table) return;
  CursorSprite = CursorSpriteRecord{3, 7, 449, 28};
  if (code == 34) {
    SpanLabel("t4", x + 30, y - 40, x, y, false);
    // The span's text follows its label where the label shows, else it
    // starts just right of the mark, under the bracket's line wherever
    // the notes under it lift it.
    if (Surface* w = Out()) {
      if (!LabelsShown()) {
        w->CurrentX = x + 30;
        w->CurrentY = y - 40 + VoltaLift(column, row, line, LineMapInverse(line));
      }
      w->FontName = TextFont;
      w->FontSize = 8 * Zoom;
      w->Print(Cells.Read(column, row, line).文本串);
    }
  } else {
    SpanLabel("t5", x - 60, y - 100, x, y, true);
  }
  (*table)[1] = OldSpanRecord{column, row, line, 1};
}

void OldSpanEnd(int column, int row, int line, int displayPosition, double x, double y) {
  const int code = Cells.Read(column, row, line).符号类别;
  OldSpanRecords* table = SpanTable(code);
  if (!table) return;
  CursorSprite = CursorSpriteRecord{3, 7, 449, 54};
  if (code == 35)
    SpanLabel("w4", x - 60, y - 100, x, y, false);
  else
    SpanLabel("w5", x - 60, y - 100, x, y, true);
  OldSpanRecords& t = *table;
  if (t[1].Column != 0) {
    t[2].Column = column;
    t[2].Row = row;
    float x1 = static_cast<float>(t[1].Column), r1 = static_cast<float>(t[1].Row);
    float x2 = static_cast<float>(column), r2 = static_cast<float>(row);
    if (x1 <= FirstColumn) r1 = r2;
    int32_t d = 0;
    if (code == 35) {
      const float lift = static_cast<float>(VoltaLift(column, row, line, displayPosition) / RowSpacing);
      r1 += lift;
      r2 += lift;
      DrawArc(x1, r1, x2, r2, displayPosition, 3, d);
    } else if (code == 37) {
      // An opening wedge: both lines leave the start point; off the arcs
      // over (or under) its columns.
      const float lift = static_cast<float>(
          HairpinLift(t[1].Column, t[1].Row, column, row, code, LineMap(displayPosition), displayPosition) / RowSpacing);
      r1 += lift;
      r2 += lift;
      DrawArc(x1, r1, x2, r2, displayPosition, 5, d);
      float x1b = static_cast<float>(t[1].Column), x2b = x2;
      DrawArcOfTheSameItem(x1b, r1, x2b, 2 * r1 - r2, displayPosition, 5, d);
    } else {
      // A closing wedge: both lines reach the end point; off the arcs too.
      const float lift = static_cast<float>(
          HairpinLift(t[1].Column, t[1].Row, column, row, code, LineMap(displayPosition), displayPosition) / RowSpacing);
      r1 += lift;
      r2 += lift;
      DrawArc(x1, r1, x2, r2, displayPosition, 5, d);
      float x1b = static_cast<float>(t[1].Column), x2b = x2;
      DrawArcOfTheSameItem(x1b, 2 * r2 - r1, x2b, r2, displayPosition, 5, d);
    }
    // The marks of the line, drawn after it, keep clear of a hairpin.
    if (code == 37 || code == 39)
      NoteInkRect(HairpinInk(t[1].Column, t[1].Row, column, row, code, LineMap(displayPosition), displayPosition));
  }
  t[1].Column = t[1].Row = t[1].Line = t[1].Flag = 0;
}

void OldSpanAfterColumn(int column, int displayPosition) {
  OldSpanRecord& start = OldSpanTable34[1];
  if (column == FirstColumn) {
    start.Column = FirstColumn;
    start.Row = -3;
  }
  if (column == ColumnsPerRow - 1 && start.Column != FirstColumn && start.Column != 0) {
    OldSpanTable34[2].Column = column;
    OldSpanTable34[2].Row = start.Row;
    float x1 = static_cast<float>(start.Column), x2 = static_cast<float>(column);
    const float r = static_cast<float>(
        start.Row + VoltaLift(start.Column, start.Row, start.Line, displayPosition) / RowSpacing);
    int32_t d = 0;
    DrawArc(x1, r, x2, r, displayPosition, 4, d);
    start.Column = start.Row = start.Line = start.Flag = 0;
  }
}
