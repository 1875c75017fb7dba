#include "engraving/redraw_score.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/bar_numbers.h"
#include "engraving/cell_dispatch.h"
#include "engraving/pass_surface.h"
#include "engraving/status_panels.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "engraving/old_span_marks.h"
#include "notation/arc_drawing.h"
#include "notation/arc_pairing.h"
#include "notation/bar_lines.h"
#include "notation/page_furniture.h"
#include "notation/staff_skeleton.h"
#include "platform/message_box.h"
#include "platform/music_glyphs.h"
#include "platform/vb.h"
#include "model/change_mark_values.h"

int32_t CurrentGlyph = 0;
double GlyphShiftX = 0, GlyphShiftY = 0;
CursorSpriteRecord CursorSprite;
VbArray<std::string, 0, 11> LyricVerses;
RedrawCellState Pass;
float PassArcA1 = 0, PassArcR1 = 0, PassArcA2 = 0, PassArcR2 = 0;

namespace {

constexpr uint32_t kBlack = 0;
constexpr int32_t kOctaveDotGlyph = 93;

int32_t PartsPerSystem() {
  int32_t n = vb::CLng(Sz(451));
  return n < 1 ? 1 : n;
}

const TextStyle& LyricFont() { return TextStyles.Entry[2]; }
const TextStyle& NoteFont() { return TextStyles.Entry[3]; }

// Text of one character of a music font, for measuring on a surface.
std::string CharText(int32_t code) { return std::string(1, static_cast<char>(code & 0x7f)); }

// Runs one drawing step; a fault of the step goes to the error handler and
// the pass carries on with the next step.
template <class F>
void Guarded(F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    HandleRedrawError(e);
  }
}

bool LineInGrid(int32_t line) { return Cells.Contains(FirstColumn, 5, line); }

// --- glyph output -------------------------------------------------------

// How a glyph of the atlas's numbers is printed as a character: its font,
// size and character, and whether the glyph shifts move it.
struct GlyphFace {
  std::string font;
  double size = 0;
  int32_t character = 0;
  bool bold = false;
  bool shifted = true;
};

bool FaceOfGlyph(int32_t g, GlyphFace& face) {
  if (g >= 34 && g <= 41) {
    // The digits "0".."7" of the notes style; the shifts do not move them.
    face = {NoteFont().Name, Zoom * NoteFont().Size, g + 14, NoteFont().Style != 0, false};
  } else if (g == 42 || g == 43) {
    face = {"Tvfontw1", 20 * Zoom, g, false, false};
  } else if (g >= 235 && g <= 242) {
    // The small digits "0".."7".
    face = {TextFont, 7 * Zoom, g - 187, false, true};
  } else if (g >= 50 && g <= 69) {
    face = {"Tvfontw1", 17 * Zoom, g, false, true};
  } else if (g >= 0 && g <= 255) {
    face = {"Tvfontw1", g == kOctaveDotGlyph ? OctaveDotSize() : 20 * Zoom, g, false, true};
  } else {
    return false;
  }
  return true;
}

// Draws CurrentGlyph centred on (Pass.X, Pass.Y) moved by the glyph shifts,
// on the pass surface: glyphs of the atlas's numbers come from the atlas on
// the window and are printed as characters on a page.
void DrawGlyphOn(const PassSurface& pass) {
  Surface& s = *pass.surface;
  const int32_t g = CurrentGlyph;
  const double X = Pass.X, Y = Pass.Y, SX = GlyphShiftX, SY = GlyphShiftY;
  if (g == 81) {
    // A short stroke; here the shifts count in twips and in rows.
    if (IsPrinterTarget(&s)) s.DrawWidth = 2;
    const double y = Y + SY * RowSpacing;
    s.Line(X - DigitHalfWidth + SX, y, X + DigitHalfWidth + SX, y, s.ForeColor);
  } else if (g == 30) {
    // The X head of a percussion part.
    s.FontName = NoteFont().Name;
    s.FontSize = Zoom * NoteFont().Size;
    s.CurrentX = X - s.TextWidth("X") / 2;
    s.CurrentY = Y - s.TextHeight("X") / 2;
    s.Print("X");
  } else if (g >= 1021) {
    // A symbol of the second or third music font, placed at whole twips.
    const bool second = g <= 1511;
    const int32_t k = second ? g - 987 : g - 1499;
    s.FontName = second ? "Tvfontw2" : "Tvfontw3";
    s.FontSize = Zoom * TextStyles.Entry[5].Size;
    s.CurrentX = X - GlyphWidthPixels(s, k) * s.TwipsPerPixelX() / 2;
    s.CurrentY = Y - s.TextHeight(CharText(k)) / 2;
    DrawGlyph(s, vb::CLng(s.CurrentX), vb::CLng(s.CurrentY), k);
  } else {
    GlyphFace face;
    if (!FaceOfGlyph(g, face) && !pass.atlasGlyphs) return;
    const double sx = face.shifted ? SX : 0, sy = face.shifted ? SY : 0;
    if (pass.atlasGlyphs) {
      if (!VbArray<GlyphRect, 0, 300>::InRange(g)) return;
      const GlyphRect& r = GlyphRects(g);
      BitBltGlyph(s, vb::CLng(X / 15 - r.width / 2.0 - sx), vb::CLng(Y / 15 - r.height / 2.0 - sy), g);
      return;
    }
    s.FontName = face.font;
    s.FontSize = face.size;
    s.FontBold = face.bold;
    const std::string ch(1, static_cast<char>(face.character));
    s.CurrentX = X - GlyphWidthPixels(s, face.character) * s.TwipsPerPixelX() / 2 - 15 * sx;
    s.CurrentY = Y - s.TextHeight(ch) / 2 - 15 * sy;
    if (IsMusicFont(face.font)) PrintMusicChar(s, face.character);
    else s.Print(ch);
    s.FontBold = false;
  }
}

}  // namespace

// --- per-cell preparation -----------------------------------------------

void PrepareCell(const ScoreCell& cell) {
  const int32_t code = cell.符号类别;
  const int32_t head = cell.音符头;
  if ((code == -1 || code == 1 || code == 2 || code == 3) && (Pass.Row - 23) % 6 == 0) {
    int32_t glyph = -1;
    switch (head) {
      case 1: glyph = 35; break;
      case 2: glyph = 36; break;
      case 4: glyph = 37; break;
      case 8: glyph = 38; break;
      case 16: glyph = 39; break;
      case 32: glyph = 40; break;
      case 64: glyph = 41; break;
      case 128: glyph = 34; break;
      default: break;
    }
    if (glyph >= 0) {
      CurrentGlyph = glyph;
      CursorSprite.OffsetX = head == 1 ? 4 : 5;
      CursorSprite.OffsetY = 17;
    }
    if (Sz(700 + Pass.Part) == 1 && Sz(740 + Pass.Part) == 0 && head != 128) CurrentGlyph = 30;
  } else if (code == 20) {
    switch (head) {
      case 4: CursorSprite.OffsetX = 3; CursorSprite.OffsetY = 7; break;
      case 1: CursorSprite.OffsetX = 7; CursorSprite.OffsetY = 1; break;
      case 16: CursorSprite.OffsetX = 5; CursorSprite.OffsetY = 6; break;
      case 32: CursorSprite.OffsetX = 6; CursorSprite.OffsetY = 7; break;
      case 2: CursorSprite.OffsetX = 7; CursorSprite.OffsetY = 3; break;
      case 8: CursorSprite.OffsetX = 3; CursorSprite.OffsetY = 4; break;
      default: break;
    }
  } else if ((code >= 70 && code <= 80) || code >= 1000) {
    PreparePaletteSymbol();
  }
}

namespace {

// --- lyrics ---------------------------------------------------------------

// Byte length of the UTF-8 character that starts at s[i].
size_t CharBytes(std::string_view s, size_t i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  return i + n <= s.size() ? n : s.size() - i;
}

// Splits a lyric text at its line breaks (a carriage return and the
// character after it) into LyricVerses; the verses keep their storage from
// one line to the next.
void SplitVerses(std::string_view s) {
  for (auto& v : LyricVerses) v.clear();
  for (int k = 0; k <= 10; ++k) {
    size_t cr = s.find('\r');
    if (cr == std::string_view::npos) {
      LyricVerses[k].assign(s);
      return;
    }
    LyricVerses[k].assign(s.substr(0, cr));
    s = cr + 2 <= s.size() ? s.substr(cr + 2) : std::string_view();
    if (s.find('\r') == std::string_view::npos) {
      LyricVerses[k + 1].assign(s);
      return;
    }
  }
}

// Prints a verse character by character from the first note column: a
// single-byte character advances half a column, a double-byte one a whole.
void PrintVerseByCharacter(Surface& s, const std::string& verse, double y, double w, bool capToPage) {
  double x = FirstNoteColumn;
  for (size_t i = 0; i < verse.size();) {
    size_t n = CharBytes(verse, i);
    std::string_view ch(verse.data() + i, n);
    if (capToPage) {
      s.CurrentY = y > PageHeight - 600 ? PageHeight - 600 : y;
      s.CurrentX = XFromColumnPosDraw(x, Pass.Shown) + Sz(1195) - w;
      if (ch != " ") s.Print(std::string(ch));
    } else if (ch != " ") {
      s.CurrentX = XFromColumnPosDraw(x, Pass.Shown) + Sz(1195) - w;
      s.CurrentY = y;
      s.Print(std::string(ch));
    }
    x += n > 1 ? 1.0 : 0.5;
    i += n;
  }
}

void DrawLyrics(Surface& win, int32_t line, int32_t shown) {
  win.FontSize = 9 * Zoom;
  win.FontName = TextFont;
  SplitVerses(LineTexts(line));
  Announce(WindowHooks.LyricBoxesDue);
  if (win.FontName == TextFont && LyricFont().Size == 10) {
    win.FontSize = 9 * Zoom;
  } else {
    win.FontSize = Zoom * LyricFont().Size;
    win.FontName = LyricFont().Name;
  }
  win.FontBold = LyricFont().Style != 0;
  const double w = 15 * GlyphWidthPixels(win, 1);
  const bool printing = PrintFlag == 1 && OutputTarget != nullptr;
  if (printing) {
    OutputTarget->FontSize = Zoom * LyricFont().Size;
    OutputTarget->FontName = LyricFont().Name;
    OutputTarget->FontBold = LyricFont().Style != 0;
  }
  for (int v = 0; v <= 9; ++v) {
    const std::string& verse = LyricVerses[v];
    if (verse.empty()) continue;
    double y = YFromRowLine(StaffBottomRow, shown) + Sz(1201) * v + Sz(1194);
    if (printing) {
      PrintVerseByCharacter(*OutputTarget, verse, y, w, true);
    } else if (Zoom * LyricFont().Size == 10 && ColumnWidth(line) == FixedColumnWidth &&
               (FirstLineIndent == 0 || line >= Sz(451))) {
      win.CurrentX = LyricBoxLeft + Sz(1195);
      win.CurrentY = y;
      win.Print(verse);
    } else {
      PrintVerseByCharacter(win, verse, y, w, false);
    }
  }
  win.FontBold = false;
  if (printing) OutputTarget->FontBold = false;
}

// --- the pass ---------------------------------------------------------------

void InstrumentLabels() {
  const double parts = PartsPerSystem();
  if (!(Sz(1141) == 0 || (Sz(1141) == 1 && Sz(61) / parts > 1))) return;
  const int32_t first = vb::CLng(Sz(61));
  if (LineMap(first) / parts < 1) Guarded([] { ApplyChangeMarkValues(FirstColumn, 45, 0, 1); });
  const int32_t last = vb::CLng(Sz(61) + VisibleLineCount() - 1);
  for (int32_t k = first; k <= last && k <= 1999; ++k) {
    int32_t line = LineMap(k);
    if (line / parts < 1 && LineInGrid(line))
      Guarded([&] { DrawInstrumentLabel(FirstColumn, 45, 0, PageOriginX, PageOriginY, k, line); });
  }
}

void MarkCopiedBlock(Surface& win, int32_t first, int32_t count) {
  win.ForeColor = RGB(0, 0, 255);
  for (int32_t i = first; i < first + count && i <= 1999; ++i) {
    int32_t line = LineMap(i);
    if (!LineInGrid(line)) continue;
    for (int32_t c = FirstColumn; c <= ColumnsPerRow - 1; ++c) {
      if (Cells.Read(c, 47, line).符号类别 != 1) continue;
      double x = XFromColumn(c, i);
      win.Line(x, YFromRowLine(11, i), x + NominalColumnWidth, YFromRowLine(44, i), win.ForeColor, true);
    }
  }
  win.ForeColor = kBlack;
}

void DrawColumn(int32_t c) {
  const int32_t line = Pass.Line, shown = Pass.Shown;
  Pass.Column = c;
  if (c == FirstNoteColumn && !(Sz(1190) != 1 && Cells.Read(FirstColumn - 1, 45, line).Velocity == 2))
    Guarded([&] { DrawTempoMark(shown, line); });
  if (Cells.Read(c, 46, line).符号类别 != 0) {
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, -3, 45)) {
      const ScoreCell& cell = at.Cell;
      const int32_t r = at.Row;
      if (cell.符号类别 == 0) continue;
      Pass.Column = c;
      Pass.Row = r;
      Pass.Line = line;
      Pass.Shown = shown;
      Guarded([&] {
        Pass.X = vb::CLng(XFromColumn(c, shown));
        Pass.Y = vb::CLng(YFromRowLine(r, shown));
        PrepareCell(cell);
        DispatchCell(cell.符号类别);
      });
    }
  }
  Pass.Line = line;
  Pass.Shown = shown;
  Guarded([&] { DrawOpenArcs(c, 46, shown); });

  // The old code-34/35 span: an end without a start on this line is drawn
  // from the line start, and an open start is drawn to the line end.
  Guarded([&] { OldSpanAfterColumn(c, shown); });
}

void DrawShownLine(Surface& win, int32_t shown) {
  const int32_t line = LineMap(shown);
  if (!LineInGrid(line)) return;
  Pass.Line = line;
  Pass.Shown = shown;
  Pass.Part = line % PartsPerSystem();

  if (Cells.Read(FirstColumn, 5, line).符号类别 == 0) {
    ScoreCell& start = Cells(FirstColumn, 5, line);
    start.符号类别 = 19;
    start.音符头 = 0;
    start.升降记号 = 0;
    Cells(FirstColumn, 46, line).符号类别 += 1;
  }
  if (Sz(1119) == 0) Guarded([&] { DrawLyrics(win, line, shown); });
  Guarded([&] { DrawPartName(line, shown); });

  int32_t from = FirstColumn - 2;
  int32_t to = ColumnsPerRow - 1;
  if (from < Cells.ColumnLo()) from = Cells.ColumnLo();
  if (to > Cells.ColumnHi()) to = Cells.ColumnHi();

  // Every shown line opens with the system-start bar (written only where it
  // is missing, so that a page leaves the bar rows as they were).
  const int16_t sys = Cells.Read(FirstColumn - 1, 45, line).符号类别;
  if (sys != 252) {
    if (sys == 0) Cells(FirstColumn - 1, 46, line).符号类别 += 1;
    Cells(FirstColumn - 1, 45, line).符号类别 = 252;
  }

  for (int32_t c = from; c <= to; ++c) {
    Pass.Line = line;
    Pass.Shown = shown;
    DrawColumn(c);
  }
}

// The part of the page that a redraw of the columns around `column` renews:
// on every shown line, from the left edge of the column before it to the
// right edge of the column after it, over the line's whole band.
std::vector<TwipsRect> ColumnBands(int32_t column, int32_t first, int32_t count, double pageBottom) {
  std::vector<TwipsRect> bands;
  double top = 0;
  const int32_t last = std::min(first + count - 1, 1999);
  for (int32_t i = first; i <= last; ++i) {
    const double half = ColumnWidth(i) / 2;
    TwipsRect r;
    r.left = XFromColumn(column - 1, i) - half;
    r.right = XFromColumn(column + 1, i) + half;
    r.top = top;
    r.bottom = i == last ? pageBottom : std::max(top, YFromRowLine(kFirstRow, i + 1));
    top = r.bottom;
    bands.push_back(r);
  }
  return bands;
}

}  // namespace

void PrintMusicChar(Surface& s, int32_t code) {
  s.DrawMusicChar(s.FontName, code, s.FontSize, s.CurrentX, s.CurrentY);
  s.CurrentX += GlyphWidthPixels(s, code) * s.TwipsPerPixelX();
}

void DrawGlyphAt(int32_t x, int32_t y) {
  Pass.X = x;
  Pass.Y = y;
  DrawCurrentGlyph();
}

void DrawCurrentGlyph() {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface != nullptr) DrawGlyphOn(pass);
  GlyphShiftX = 0;
  GlyphShiftY = 0;
}

void HandleRedrawError(const std::exception& e) {
  GlyphShiftX = 0;
  GlyphShiftY = 0;
  if (dynamic_cast<const FontUnavailable*>(&e) == nullptr) return;
  std::string font = MainSurface != nullptr ? MainSurface->FontName : std::string();
  MsgBox("无法找到相关字体，" + font + "打印的时候可能会出错，建议您安装相应字体，或者删除文本后重新输入。", kOkOnly);
  if (PrintFlag == 1 && OutputTarget != nullptr) OutputTarget->FontName = DefaultNoteFont;
  if (MainSurface != nullptr) MainSurface->FontName = DefaultNoteFont;
}

void RedrawScore(int32_t, int32_t, int32_t, int32_t column) {
  if (MainSurface == nullptr) return;
  Surface& win = *MainSurface;
  const int32_t c0 = column;

  Guarded([] {
    ResetBarLineTables();
    ClearOpenArcs();
    KeepLineMapCurrent();
    if (Sz(1223) == 1 || Sz(1237) == 1) Announce(WindowHooks.LyricBoxesDue);
    KeepBarNumbersCurrent();
  });
  Sz(25) = 1;
  const PageGeometryKept geometry;
  const int32_t savedGlyph = CurrentGlyph;
  GlyphShiftX = GlyphShiftY = 0;
  PassArcA1 = PassArcR1 = PassArcA2 = PassArcR2 = 0;

  if (PrintFlag == 1 && OutputTarget != nullptr) {
    OutputTarget->FontItalic = false;
    OutputTarget->FontBold = false;
  }
  win.FontItalic = false;
  win.FontBold = false;
  const int32_t first = vb::CLng(Sz(61));
  const int32_t count = VisibleLineCount();
  // A redraw of a column renews the page around it exactly as a whole
  // redraw would: that part is cleared and the whole pass is drawn into it
  // alone, so nothing is drawn twice over itself and nothing outside it
  // changes.
  const bool partial = c0 != 0 && VbArray<int32_t, -1, 1999>::InRange(first);
  win.BeginPass();
  if (partial) win.ClipTo(ColumnBands(c0, first, count, 1e9));
  if (c0 == 0 || partial) {
    win.Cls();
    win.ForeColor = kBlack;
  }

  if (VbArray<int32_t, -1, 1999>::InRange(first)) {
    InstrumentLabels();
    if (Sz(1121) == 0) Guarded([] { DrawScoreHeading(); });
    if (Sz(1004) == 1) Guarded([&] { MarkCopiedBlock(win, first, count); });
    Guarded([] { DrawStaffSkeleton(); });
    for (int32_t i = first; i < first + count && i <= 1999; ++i) DrawShownLine(win, i);
  }
  if (partial) win.ClipTo({});
  win.EndPass();

  CurrentGlyph = savedGlyph;
  Guarded([] { Announce(WindowHooks.PageDrawn); });
}
