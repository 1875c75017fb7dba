// Texts at the edge of the page: the part label and voice text at the left of
// a staff line, and the heading (title, music by, words by) over the first
// page. Both draw on the main window, and a second time on the output surface
// while a page is printed or previewed.
#include <algorithm>
#include <string>

#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "engraving/palette_symbols.h"
#include "model/line_map.h"
#include "notation/arc_pairing.h"
#include "notation/bar_lines.h"
#include "notation/page_furniture.h"
#include "notation/system_brackets.h"
#include "platform/vb.h"

namespace {

// Prints text at (x, y) on the window and, while printing, on the output.
void PrintTwice(Surface* win, const std::string& text, double x, double y, double size) {
  if (win != nullptr) {
    win->FontName = TextFont;
    win->FontSize = size;
    win->CurrentX = x;
    win->CurrentY = y;
    win->Print(text);
  }
  if (PrintFlag == 1 && OutputTarget != nullptr) {
    OutputTarget->FontName = TextFont;
    OutputTarget->FontSize = size;
    OutputTarget->CurrentX = x;
    OutputTarget->CurrentY = y;
    OutputTarget->Print(text);
  }
}

// Between a label and the bracket or brace of its system.
constexpr double kLabelGap = 60;
// Between the author lines and the marks of the first line under them.
constexpr double kAuthorClearance = 30;

// A label that ends 30 twips right of the line's left edge, measured on the
// main window, its top one step above the middle staff line. On a staff that
// a bracket or brace joins to others, the label ends left of that instead.
void PrintLineLabel(const std::string& text, int32_t line, int32_t position) {
  Surface* win = MainSurface;
  const double size = 10 * Zoom;
  double w = 0;
  if (win != nullptr) {
    win->FontName = TextFont;
    win->FontSize = size;
    w = win->TextWidth(text);
  }
  const double edge = XFromColumn(FirstColumn, line);
  double end = edge + 30;
  const int32_t kind = LineGroupKind(position);
  if (kind != 0) end = std::min(end, SystemBracketLeft(kind, edge) - kLabelGap);
  const double x = end - w;
  const double y = YFromRowLine(22, position);
  PrintTwice(win, text, x, y, size);
}

// An author line is left out when empty, "0", or only its caption.
bool AuthorLineShown(const std::string& text, const char* caption) {
  return !text.empty() && text != "0" && text != caption;
}

// The top (twips) of what the cells of columns first..last of a line put on
// the page: notes with their stems and beams, palette symbols, octave lines,
// and any other mark a staff space above its point.
double MarksTop(int32_t first, int32_t last, int32_t line, int32_t position) {
  double top = NotesTop(first, last, line, position);
  first = std::max(first, Cells.ColumnLo());
  last = std::min(last, Cells.ColumnHi());
  for (int32_t c = first; c <= last; ++c) {
    if (!Cells.Contains(c, 46, line) || Cells.Read(c, 46, line).符号类别 == 0) continue;
    for (const GridPlace& at : Cells.Occupied(line, line, c, c, -3, 44)) {
      const int code = at.Cell.符号类别;
      const double x = XFromColumn(c, position), y = YFromRowLine(at.Row, position);
      if (code == 5 || code == -1 || (code >= 1 && code <= 3) || (code >= 58 && code <= 69)) continue;
      const QRectF ink = PaletteSymbolInk(code, x, y);
      if (!ink.isEmpty()) top = std::min(top, ink.top());
      else if (code == 127 || code == 129) top = std::min(top, OctaveLineY(c, at.Row, line, position) - 66);
      else top = std::min(top, y - 2.0 * RowSpacing);
    }
  }
  return top;
}

}  // namespace

void DrawPartName(int32_t line, int32_t shown) {
  if (line >= 0 && line < Sz(451) && PartNames.InRange(line) && !PartNames(line).empty())
    PrintLineLabel(PartNames(line), line, shown);
  if (LineStyleTable.InRange(line) && !LineStyleTable(line).VoiceText.empty())
    PrintLineLabel(LineStyleTable(line).VoiceText, line, shown);
}

void DrawScoreHeading() {
  if (vb::IntDiv(Sz(61), Sz(451)) != 0 || Sz(1186) != 0) return;
  Surface* win = MainSurface;

  const double authorX = XFromColumn(ColumnsPerRow - 9, 17);
  double musicY = Sz(1201) + PageOriginY + 2000.0;
  double wordsY = Sz(1201) + PageOriginY + 1750.0;
  const bool musicShown = AuthorLineShown(MusicBy, "作曲：");
  const bool wordsShown = AuthorLineShown(WordsBy, "作词：");

  // The author lines stand at their place unless a mark of the first shown
  // line under them reaches up into it: then both move up, clear of it.
  if ((musicShown || wordsShown) && win != nullptr) {
    win->FontName = TextFont;
    win->FontSize = 9 * Zoom;
    const double width = std::max(musicShown ? win->TextWidth(MusicBy) : 0.0, wordsShown ? win->TextWidth(WordsBy) : 0.0);
    const double bottom = (musicShown ? musicY : wordsY) + win->TextHeight("曲");
    const int32_t position = vb::CLng(Sz(61));
    const int32_t line = LineMap.InRange(position) ? LineMap(position) : position;
    if (Cells.Contains(FirstColumn, 5, line)) {
      const int32_t first = std::max(FirstNoteColumn, ColumnFromX(authorX, line) - 1);
      const int32_t last = std::min(ColumnsPerRow, ColumnFromX(authorX + width, line) + 1);
      const double lift = bottom + kAuthorClearance - MarksTop(first, last, line, position);
      if (lift > 0) {
        musicY -= lift;
        wordsY -= lift;
      }
    }
  }

  // The title is centred on the middle column by its byte count alone.
  const int32_t c = vb::CLng((ColumnsPerRow - FirstNoteColumn) / 2.0);
  const double titleX = XFromColumn(c, 17) - 85.0 * vb::AnsiLen(ScoreTitle) + Sz(1197);
  const double titleY = Sz(1196) + PageOriginY + 1120.0;

  if (win != nullptr) {
    win->FontName = TextFont;
    win->FontSize = 9 * Zoom;
    if (Sz(1187) == 0 && Sz(61) == 0) {
      if (musicShown) {
        win->CurrentX = authorX;
        win->CurrentY = musicY;
        win->Print(MusicBy);
      }
      if (wordsShown) {
        win->CurrentX = authorX;
        win->CurrentY = wordsY;
        win->Print(WordsBy);
      }
    }
    win->FontSize = 20 * Zoom;
    win->CurrentX = titleX;
    win->CurrentY = titleY;
    win->Print(ScoreTitle);
  }

  // The printed page carries the author lines whatever the window shows.
  if (PrintFlag == 1 && OutputTarget != nullptr) {
    Surface* out = OutputTarget;
    out->FontName = TextFont;
    out->FontSize = 20 * Zoom;
    out->CurrentX = titleX;
    out->CurrentY = titleY;
    out->Print(ScoreTitle);
    out->FontSize = 9 * Zoom;
    if (musicShown) {
      out->CurrentX = authorX;
      out->CurrentY = musicY;
      out->Print(MusicBy);
    }
    if (wordsShown) {
      out->CurrentX = authorX;
      out->CurrentY = wordsY;
      out->Print(WordsBy);
    }
  }
}
