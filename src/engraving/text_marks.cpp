#include "engraving/text_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "drawing/mark_clearance.h"
#include "engraving/sloped_links.h"
#include "drawing/pass_surface.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "notation/grace_notes.h"
#include "notation/page_furniture.h"
#include "platform/font_substitution.h"
#include "platform/painter_surface.h"
#include "model/page_coordinates.h"
#include "notation/arc_pairing.h"
#include "notation/bar_lines.h"
#include "notation/chord_signs.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

// --- stored form of a free text ----------------------------------------------

std::string EncodeFreeTextField(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (char ch : typed) {
    if (ch == '~') {
      out += kFreeTextEscape;
      out += 't';
    } else if (ch == kFreeTextEscape) {
      out += kFreeTextEscape;
      out += kFreeTextEscape;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string DecodeFreeTextField(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const char ch = stored[i];
    if (ch == kFreeTextEscape && i + 1 < stored.size()) {
      const char next = stored[i + 1];
      if (next == 't') {
        out += '~';
        ++i;
        continue;
      }
      if (next == kFreeTextEscape) {
        out += kFreeTextEscape;
        ++i;
        continue;
      }
    }
    out += ch;
  }
  return out;
}

std::string ComposeFreeText(std::string_view typed, std::string_view fontName, bool bold, bool italic,
                            double size) {
  char number[32];
  std::snprintf(number, sizeof number, "%g", size);
  std::string out = EncodeFreeTextField(typed);
  out += '~';
  out += fontName;
  out += '~';
  out += bold ? "True" : "False";
  out += '~';
  out += italic ? "True" : "False";
  out += '~';
  out += number;
  out += '~';
  return out;
}

std::string FreeTextShown(std::string_view cellText) {
  return DecodeFreeTextField(cellText.substr(0, cellText.find('~')));
}

// --- free text ---------------------------------------------------------------

bool FreeTextField(std::string_view text, int k, std::string_view& out) {
  size_t start = 0;
  for (int i = 0; i < k; ++i) {
    const size_t at = text.find('~', start);
    if (at == std::string_view::npos) return false;
    start = at + 1;
  }
  const size_t end = text.find('~', start);
  if (end == std::string_view::npos) return false;
  out = text.substr(start, end - start);
  return true;
}

namespace {

[[noreturn]] void Unreadable(const std::string& what) { throw FontUnavailable(what); }

std::string FontNameField(std::string_view text) {
  std::string_view f;
  if (!FreeTextField(text, 1, f)) Unreadable("free text without a font name");
  std::string name(f);
  if (!IsFontInstalled(name)) Unreadable("font not installed: " + name);
  return name;
}

bool TruthField(std::string_view text, int k) {
  std::string_view f;
  if (!FreeTextField(text, k, f)) Unreadable("free text without its flags");
  const std::string word = vb::UCase(vb::Trim(f));
  if (word == "TRUE") return true;
  if (word == "FALSE") return false;
  Unreadable("free text flag is no truth value");
}

// The size field times Zoom, rounded to whole points.
double SizeField(std::string_view text) {
  std::string_view f;
  double size = 0;
  if (!FreeTextField(text, 4, f) || !vb::ParseNumber(vb::Trim(f), size)) Unreadable("free text size is no number");
  const double scaled = vb::RoundHalfEven(size * Zoom);
  if (!std::isfinite(scaled) || scaled > 32767 || scaled < -32768) Unreadable("free text size out of range");
  return scaled;
}

// One statement of the free-text drawing: a fault goes to the renderer's
// error handler, and the drawing goes on with the next statement.
template <class F>
void Statement(F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    HandleRedrawError(e);
  }
}

// Sets the surface's font from the cell text's fields and answers the start
// point of the text (its first line's top-left corner) and its line height.
void SetTextFont(Surface& s, std::string_view text, double& startX, double& startY, double& lineHeight) {
  Statement([&] { s.FontName = FontNameField(text); });
  Statement([&] { s.FontBold = TruthField(text, 2); });
  Statement([&] { s.FontItalic = TruthField(text, 3); });
  Statement([&] { s.FontSize = SizeField(text); });
  const double w = s.TextWidth("1");
  lineHeight = s.TextHeight("1");
  startX = Pass.X - w / 2;
  startY = Pass.Y - lineHeight / 2;
}

// The lines of a text as they are printed, each with its number from 0:
// each carriage return ends a line and the character after it (the line
// feed) is dropped. Of the lines that end in a line break at most 11 are
// printed; the last line is printed only when the text has no more than 11
// line breaks.
template <class F>
void ForEachTextLine(std::string_view text, F&& line) {
  std::string piece;
  for (int j = 0;; ++j) {
    const size_t cr = text.find('\r');
    if (cr == std::string_view::npos) {
      piece.assign(text);
    } else if (j >= 11) {
      return;
    } else {
      piece.assign(text.substr(0, cr));
      const size_t after = cr + 1;
      text = after < text.size() ? text.substr(after + vb::CharBytes(text, after)) : std::string_view();
    }
    line(piece, j);
    if (cr == std::string_view::npos) return;
  }
}

// Prints the text line by line from (x, y).
void PrintTextLines(Surface& s, std::string_view text, double x, double y, double lineHeight) {
  ForEachTextLine(text, [&](const std::string& piece, int j) {
    s.CurrentX = x;
    s.CurrentY = y + j * lineHeight;
    s.Print(piece);
  });
}

// The resolution a free text is measured at to be placed: finer than any
// surface's, so that no surface's rounding decides where it stands.
constexpr double kPlacingDpi = 1440;

// In a face the page substitutes, a text's ink reaches at most this far
// below the top of its line's cell (ems): the baseline 0.88 em down, and
// the deepest descender.
constexpr double kSubstitutedInkEms = 1.2;

// The columns of the line whose ink may reach under the stretch
// left..right, `reach` columns' widths right of it at most: a chord's notes
// and dots stand within a column's width of its own column, and its signs,
// up to three abreast, reach further left, the chord moving right for them.
bool ColumnsUnder(double left, double right, int32_t line, double reach, int32_t& first, int32_t& last) {
  first = std::numeric_limits<int32_t>::max();
  last = std::numeric_limits<int32_t>::min();
  for (int32_t c = FirstNoteColumn; c <= ColumnsPerRow; ++c) {
    const double x = XFromColumn(c, line);
    const double width = XFromColumn(c + 1, line) - x;
    if (x < left - width || x > right + reach * width) continue;
    first = std::min(first, c);
    last = std::max(last, c);
  }
  return first <= last;
}

}  // namespace

QRectF FreeTextInk(std::string_view text, double x, double y) {
  if (text.empty() || text[0] == '~') return {};
  std::string_view name, bold, italic, size;
  if (!FreeTextField(text, 1, name) || !FreeTextField(text, 2, bold) || !FreeTextField(text, 3, italic) ||
      !FreeTextField(text, 4, size))
    return {};
  TextFontSpec font;
  font.name.assign(name);
  double points = 0;
  if (!IsFontInstalled(font.name) || !vb::ParseNumber(vb::Trim(size), points)) return {};
  font.bold = vb::UCase(vb::Trim(bold)) == "TRUE";
  font.italic = vb::UCase(vb::Trim(italic)) == "TRUE";
  font.size = vb::RoundHalfEven(points * Zoom);
  const double h = MeasureFontLineHeight(font, kPlacingDpi);
  double width = 0;
  int lines = 0;
  ForEachTextLine(FreeTextShown(text), [&](const std::string& piece, int j) {
    width = std::max(width, MeasureFontTextWidth(font, piece, kPlacingDpi));
    lines = j + 1;
  });
  TextCell cell;
  const double foot = SubstitutedTextCell(font.name, cell) ? kSubstitutedInkEms * 20.0 * DrawnTextPoints(font.size) : h;
  const double left = x - MeasureFontTextWidth(font, "1", kPlacingDpi) / 2, top = y - h / 2;
  return QRectF(left, top, width, (lines - 1) * h + foot);
}

double FreeTextMove(const QRectF& ink, int32_t line, int32_t position) {
  const double clear = MarkClearance();
  // The notes under the text, and the signs and dots that may reach under it.
  int32_t first = 0, last = 0, signsFirst = 0, signsLast = 0;
  if (ink.isEmpty() || !ColumnsUnder(ink.left() - clear, ink.right() + clear, line, 2, signsFirst, signsLast))
    return 0;
  const bool notes = ColumnsUnder(ink.left() - clear, ink.right() + clear, line, 1, first, last);
  // The signs of chords further on that reach back under it.
  const auto [backTop, backBottom] = SignsReachingBack(signsLast, ink.right() + clear, line, position);
  if (ink.center().y() < YFromRowLine(23, position)) {
    double under = std::min(backTop, SignsAndDotsTop(signsFirst, signsLast, line, position));
    if (notes)
      under = std::min({under, NotesTop(first, last, line, position), ArcsTop(first, last, line, position),
                        OctaveLinesAboveTop(first, last, line, position), VoltaBracketsTop(first, last, line, position)});
    return std::min(0.0, under - clear - ink.bottom());
  }
  double over = std::max(backBottom, SignsAndDotsBottom(signsFirst, signsLast, line, position));
  if (notes)
    over = std::max(
        {over, NotesBottom(first, last, line, position), ArcsBottom(first, last, line, position),
         OctaveLinesBelowBottom(first, last, line, position)});
  return std::max(0.0, over + clear - ink.top());
}

QRectF MovedFreeTextInk(const QRectF& ink, double pointX, int32_t line, int32_t position) {
  if (ink.isEmpty()) return ink;
  const QRectF moved = ink.translated(0, FreeTextMove(ink, line, position));
  const double dx = std::round(AlongPastBarLines(moved, std::round(pointX), BarLinesAcross(line, position)));
  if (dx == 0) return moved;
  const QRectF aside = ink.translated(dx, 0);
  return aside.translated(0, FreeTextMove(aside, line, position));
}

QRectF PlacedFreeTextInk(int32_t column, int32_t row, int32_t line, int32_t position) {
  if (!Cells.Contains(column, row, line)) return {};
  const ScoreCell& cell = Cells.Read(column, row, line);
  if (cell.符号类别 != 90) return {};
  const double x = XFromColumn(column, line);
  return MovedFreeTextInk(FreeTextInk(cell.文本串, x, YFromRowLine(row, position)), x, line, position);
}

void DrawFreeText() {
  const PassSurface pass = CurrentPassSurface();
  Surface* s = pass.surface;
  if (s == nullptr) return;
  const std::string& text = Cells.Read(Pass.Column, Pass.Row, Pass.Line).文本串;
  if (text.empty() || text[0] == '~') {
    s->FontBold = false;
    return;
  }

  double x = 0, y = 0, h = 0;
  SetTextFont(*s, text, x, y, h);
  if (pass.editingMarks && Sz(kHideControlSymbols) == 0) s->Circle(Pass.X, Pass.Y, 60, s->ForeColor);

  // The text stands clear of the notes over or under it and of the bar
  // lines; the marks of the line, drawn once its notes are, keep clear of it.
  const QRectF ink = FreeTextInk(text, Pass.X, Pass.Y);
  const QRectF moved = MovedFreeTextInk(ink, Pass.X, Pass.Line, Pass.Shown);
  NoteInkRect(moved);
  PrintTextLines(*s, FreeTextShown(text), x + (moved.left() - ink.left()), y + (moved.top() - ink.top()), h);

  s->FontSize = 9 * Zoom;
  s->FontItalic = false;
  s->FontBold = false;
}

// --- grace-note marks ----------------------------------------------------------

namespace {

bool HoldsSymbol(int32_t c, int32_t r, int32_t line) {
  return Cells.Contains(c, r, line) && Cells.Read(c, r, line).符号类别 != 0;
}

int16_t CodeAt(int32_t c, int32_t r, int32_t line) {
  return Cells.Contains(c, r, line) ? Cells.Read(c, r, line).符号类别 : int16_t{0};
}

// Item k of GraceNoteList from the grace note at (c, r) with its octave mark
// in the row above.
void TakeGraceNote(int k, int32_t c, int32_t r, int32_t line, uint8_t durationKind) {
  GraceNoteItem& item = GraceNoteList.Items[k];
  const ScoreCell& note = Cells.Read(c, r, line);
  item.NoteHead = note.音符头;
  item.SymbolCode = note.符号类别;
  item.DurationKind = durationKind;
  item.OctaveMark = CodeAt(c, r - 1, line);
  GraceNoteList.Count = static_cast<int16_t>(k);
}

void DrawGraceNoteMark(int32_t code) {
  const int32_t c = Pass.Column, r = Pass.Row, L = Pass.Line;
  CurrentGlyph = code == 92 ? 71 : 72;
  if (CodeAt(c, r + 1, L) == 65) CurrentGlyph = code == 92 ? 73 : 74;

  const uint8_t duration = static_cast<uint8_t>(CodeAt(c, 21, L) & 0xFF);
  if (!HoldsSymbol(c - 1, 21, L)) return;
  GraceNoteList.Mode = static_cast<int16_t>(code == 92 ? 1 : 2);
  TakeGraceNote(0, c - 1, 21, L, duration);
  if (HoldsSymbol(c + 1, 21, L)) {
    TakeGraceNote(1, c + 1, 21, L, duration);
    if (HoldsSymbol(c - 1, 19, L)) {
      TakeGraceNote(2, c - 1, 19, L, duration);
      // The fourth is taken on the test of the second; an empty cell there
      // has note head 0 and ends the drawn group.
      if (HoldsSymbol(c + 1, 21, L)) TakeGraceNote(3, c + 1, 19, L, duration);
    }
  }
  DrawGraceNotes(c, r, L);
}

void SetSpriteOffsets(int32_t x, int32_t y) {
  CursorSprite.OffsetX = x;
  CursorSprite.OffsetY = y;
}

}  // namespace

// --- the cell drawing ------------------------------------------------------------

void DrawTextMarkCell() {
  const int32_t c = Pass.Column, r = Pass.Row, L = Pass.Line;
  const int32_t code = Cells.Read(c, r, L).符号类别;
  switch (code) {
    case 90: DrawFreeText(); return;
    case 92:
    case 93: DrawGraceNoteMark(code); return;
    case 91: CurrentGlyph = 78; break;
    case 96: CurrentGlyph = 109; break;
    case 100: SetSpriteOffsets(2, 2); CurrentGlyph = 88; break;
    case 103: SetSpriteOffsets(3, 3); CurrentGlyph = 90; break;
    case 105: SetSpriteOffsets(4, 1); CurrentGlyph = 87; break;
    case 127:
      SetSpriteOffsets(3, 5);
      Pass.Y = vb::CLng(OctaveLineY(c, r, L, Pass.Shown));
      if (r == 16) {
        CurrentGlyph = 97;
      } else {
        CurrentGlyph = 82;
        DrawOctaveLine(c, r, L);
      }
      break;
    case 129:
      SetSpriteOffsets(3, 5);
      Pass.Y = vb::CLng(OctaveLineY(c, r, L, Pass.Shown));
      if (r == 16) {
        CurrentGlyph = 82;
        DrawOctaveLine(c, r, L);
      } else {
        CurrentGlyph = 98;
      }
      break;
    case 135: SetSpriteOffsets(3, 5); CurrentGlyph = 82; break;
    case 137: SetSpriteOffsets(3, 5); CurrentGlyph = 97; break;
    case 123:
      if (Sz(kDrumFlagBase + Pass.Part) == 0) return;
      SetSpriteOffsets(1, 8);
      CurrentGlyph = 82;
      // Lines beyond the clef-offset table keep no offset but still show the mark.
      if (VbArray<int32_t, -1, 1200>::InRange(L)) ClefOffsets(L) = 38 - r;
      break;
    case -3:
    case -2: break;  // the glyph last set in this pass
    default: return;
  }
  // The articulations stand clear of the notes like the palette's marks.
  if (code == 100 || code == 103 || code == 105) DrawMarkGlyph();
  else DrawCurrentGlyph();
  if (code == -2) {
    Sz(kClosingDigitColumn) = static_cast<Single>(c);
    Sz(kClosingDigitRow) = static_cast<Single>(r);
    Sz(kClosingDigitLine) = static_cast<Single>(L);
    DrawSlopedLinks(L);
  }
}
