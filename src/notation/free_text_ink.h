// Free texts (code 90) as the page places them: their cell text's stored
// form and fields, and the ink a free text draws where it stands, which the
// page pass, the line room and the heading all measure alike.
#pragma once

#include <QRectF>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vb.h"

// A free text's cell text is "~"-separated: the text, then the font name,
// the bold and italic flags ("True"/"False") and the size in points, each
// followed by "~". A "~" typed into the text itself is stored as the escape
// character followed by "t", and the escape character as itself doubled; the
// escape character cannot be typed, so texts stored without it read as they
// always did.
constexpr char kFreeTextEscape = '\x1B';

// The typed text in its stored form, and back.
std::string EncodeFreeTextField(std::string_view typed);
std::string DecodeFreeTextField(std::string_view stored);

// The whole cell text of a free text, as the text tool stores it.
std::string ComposeFreeText(std::string_view typed, std::string_view fontName, bool bold, bool italic,
                            double size);

// Field k of a free text's cell text (0 the stored text, 1 the font name, 2
// and 3 the flags, 4 the size): the run up to the next "~". False when the
// cell text has fewer fields.
bool FreeTextField(std::string_view cellText, int k, std::string_view& out);

// The typed text of a free text's cell text: its first field, decoded.
std::string FreeTextShown(std::string_view cellText);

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

// The ink (twips) of the free text of a cell text drawn from the cell point
// (x, y) where nothing moves it: from the start point of its first line
// (half the width of "1" left of x, half a line's height above y) across
// its widest line and down to the foot of its last; empty for a cell text
// that draws nothing. It is measured in the text's face and size at one
// resolution for every surface, so that the window and the papers place
// the text alike.
QRectF FreeTextInk(std::string_view cellText, double x, double y);

// How far (twips, negative up) a free text with that ink at its cell point
// stands from it on the line at the display position: away from the staff
// (up where the ink's middle is above the staff's middle line, else down),
// just far enough that over its whole width it clears the notes, their
// signs and dots (the signs of chords further on that reach back under it
// too), and the octave lines and volta brackets on its side. A
// text in the clear stays at its cell point.
double FreeTextMove(const QRectF& ink, int32_t line, int32_t position);

// Where a free text with ink `ink` at its cell point (x `pointX`) stands on
// the line at the display position: moved off the notes (FreeTextMove),
// then, where it stands on a bar line (its lines down the staff and on
// through the gap to a staff it joins, or its repeat dots), along its row
// to the side of the bar line its point stands on, or to the other side
// where more bar lines stand in the way, and off the notes there. A text
// in the clear stays at its cell point.
QRectF MovedFreeTextInk(const QRectF& ink, double pointX, int32_t line, int32_t position);

// The ink of the free text at the cell where it stands on the display
// position, moved; empty for a cell that draws no text.
QRectF PlacedFreeTextInk(int32_t column, int32_t row, int32_t line, int32_t position);
