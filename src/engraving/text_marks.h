// Texts, marks and grace-note marks of the page: the cell drawing of free
// texts (code 90), the single-glyph marks, the octave and grace-note marks
// and the members of a linked group. DrawTextMarkCell itself is declared with
// the other cell drawings in engraving/cell_dispatch.h.
#pragma once

#include <string>
#include <string_view>

#include "engraving/cell_dispatch.h"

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

// Draws the free text of the pass's current cell (code 90).
void DrawFreeText();
