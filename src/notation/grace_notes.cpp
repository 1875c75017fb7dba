#include "notation/grace_notes.h"

#include <cmath>
#include <string>

#include "platform/surfaces.h"
#include "drawing/pass_surface.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_tables.h"
#include "notation/page_furniture.h"
#include "platform/music_glyphs.h"
#include "drawing/pass_cell.h"

GraceNoteListRecord GraceNoteList;

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int32_t kOctaveDot = 93;

// The octave dots of grace notes go with their small digits (7 points) as
// the octave dots of notes go with digits of 15 points drawn at 20.
double GraceDotSize() { return 20.0 * Zoom * 7 / 15; }

// The small digit glyph (235..242) of a degree bit; 0 for a byte that is
// no degree.
int32_t DigitGlyph(uint8_t degree) {
  switch (degree) {
    case 128: return 235;
    case 1: return 236;
    case 2: return 237;
    case 4: return 238;
    case 8: return 239;
    case 16: return 240;
    case 32: return 241;
    case 64: return 242;
    default: return 0;
  }
}

// The display position at which the renderer draws a score line.
int32_t ShownPosition(int32_t line) {
  return VbArray<int32_t, -1, 1999>::InRange(line) ? LineMapInverse(line) : 0;
}

// Width in pixels of the underline glyph's atlas picture.
double UnderlineGlyphWidth() { return GlyphRects(187).width; }

std::string OneChar(int32_t code) { return std::string(1, static_cast<char>(code)); }

// Prints a music-font character at the surface's current position; a
// surface whose style names a text font prints the byte as text.
void PrintSymbolChar(Surface& s, int32_t code) {
  if (IsMusicFont(s.FontName))
    PrintMusicChar(s, code);
  else
    s.Print(OneChar(code));
}

// One glyph of a grace note centred on (x, y): the underline as a line as
// wide as the underline glyph, the digit in its small text face, the
// octave dot in the face of the note style.
void DrawGraceGlyph(int32_t g, double x, double y) {
  Surface* s = CurrentPassSurface().surface;
  if (s == nullptr) return;
  if (g == 81) {
    const double half = 7.5 * UnderlineGlyphWidth();
    s->Line(x - half, y, x + half, y, s->ForeColor);
  } else if (g >= 235 && g <= 242) {
    s->FontName = "宋体";
    s->FontSize = 7 * Zoom;
    const double w = s->TextWidth("1"), h = s->TextHeight("1");
    s->CurrentX = x - w / 2;
    s->CurrentY = y - h / 2;
    s->Print(OneChar(g - 187));
  } else if (g == kOctaveDot) {
    s->FontName = TextStyles.Entry[5].Name;
    s->FontSize = GraceDotSize();
    const std::string ch = OneChar(g);
    s->CurrentX = x - s->TextWidth(ch) / 2;
    s->CurrentY = y - s->TextHeight(ch) / 2;
    PrintSymbolChar(*s, g);
  }
}

}  // namespace

void DrawGraceNotes(int32_t column, int32_t row, int32_t line) {
  const int32_t pos = ShownPosition(line);
  auto y = [pos](double r) { return YFromRowLine(r, pos); };
  const GraceNoteListRecord& list = GraceNoteList;
  const int32_t last = list.Count < 0 ? -1 : list.Count > 3 ? 3 : list.Count;

  int32_t k = 0;
  int32_t n = last + 1;
  for (int32_t i = 0; i <= last; ++i) {
    const GraceNoteItem& item = list.Items[i];
    if (item.NoteHead == 0) {
      n = i;
      break;
    }
    const double c = list.Mode == 2 ? column - 0.6 - 0.45 * i : column + 0.6 + 0.45 * i;
    const double x = XFromColumnPosDraw(c, line);

    const int32_t digit = DigitGlyph(item.NoteHead);
    if (digit != 0) DrawGraceGlyph(digit, x, y(18.5));

    // Underlines, and the row of the lowest one for the dots below.
    double lowest = 18.5;
    if (row == 20) {
      int32_t lines = 0;
      switch (item.DurationKind) {
        case 64: lines = 1; break;
        case 65: lines = 2; break;
        case 66: lines = 3; break;
        default: break;
      }
      for (int32_t u = 0; u < lines; ++u) {
        DrawGraceGlyph(81, x, y(20 + 0.5 * u));
        k = 3 - u;
        lowest = 20 + 0.5 * u;
      }
    }

    // Octave dots: above the digit at rows 17.2 and 16.2; below it mirrored
    // under the digit or, when there are underlines, under the lowest one.
    const double below = lowest == 18.5 ? 19.8 : lowest + 0.7;
    switch (item.OctaveMark) {
      case 60: DrawGraceGlyph(93, x, y(17.2)); break;
      case 59:
        DrawGraceGlyph(93, x, y(17.2));
        DrawGraceGlyph(93, x, y(16.2));
        break;
      case 61: DrawGraceGlyph(93, x, y(below)); break;
      case 62:
        DrawGraceGlyph(93, x, y(below));
        DrawGraceGlyph(93, x, y(below + 1));
        break;
      default: break;
    }
  }

  if (list.Mode == 2)
    DrawGraceHookBefore(n, column, line, k);
  else if (list.Mode == 1)
    DrawGraceHookAfter(n, column, line, k);
}

namespace {

// The hook's upright part and quarter circle; the circle's centre lies r to
// the side given by dir (+1 right, -1 left) of the upright.
void DrawGraceHook(double x, int32_t line, int32_t k, double start, double end, int dir) {
  if (CurrentPassSurface().surface == nullptr) return;
  Surface& win = *CurrentPassSurface().surface;
  const int32_t pos = ShownPosition(line);
  const double y1 = YFromRowLine(23 - k, pos), y2 = YFromRowLine(23, pos);
  const double r = (y2 - y1) / 2, ym = (y1 + y2) / 2;
  win.Line(x, y1, x, ym, win.ForeColor);
  win.Circle(x + dir * r, ym, r, win.ForeColor, start, end);
}

}  // namespace

void DrawGraceHookBefore(int32_t n, int32_t column, int32_t line, int32_t k) {
  // The atlas width in pixels is added to the twip position as it is.
  const double x = XFromColumnPosDraw(column - 0.225 * n - 0.6, line) + UnderlineGlyphWidth() / 4;
  DrawGraceHook(x, line, k, kPi, 3 * kPi / 2, +1);
}

void DrawGraceHookAfter(int32_t n, int32_t column, int32_t line, int32_t k) {
  const double x = XFromColumnPosDraw(column + 0.225 * n + 0.6, line) + UnderlineGlyphWidth() / 4;
  DrawGraceHook(x, line, k, 3 * kPi / 2, 2 * kPi, -1);
}
