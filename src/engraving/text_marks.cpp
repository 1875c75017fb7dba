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

// Prints the text line by line from (x, y).
void PrintTextLines(Surface& s, std::string_view text, double x, double y, double lineHeight) {
  ForEachTextLine(text, [&](const std::string& piece, int j) {
    s.CurrentX = x;
    s.CurrentY = y + j * lineHeight;
    s.Print(piece);
  });
}

}  // namespace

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
