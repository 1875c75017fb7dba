// Staff note entry and the preview of entered notes, and the small routines
// around the note tools: the note value, the last tool, the cursor sprite of
// a numbered degree and the clef offset of the numbered pitch routines.
#pragma once

#include <cstdint>

// Indices in StrSz of the notes that wait for their note-off (SendHeldMessage):
// the entered note's preview, which the window's timer ends, and the audition.
inline constexpr int kPreviewNoteOff = 3;    // the entered note's pending note-off message, as a number
inline constexpr int kPreviewStartTime = 4;  // when the entered note started, ms
inline constexpr int kPreviewLength = 5;     // how long the entered note sounds, ms
inline constexpr int kAuditionNoteOff = 29;  // the audition's pending note-off message, as a number

// Writes a staff note of the current tool at the cell (rests move to their
// rows first); regroups the bar, sounds the note and redraws. False when the
// row lies outside kTopPitchRow..kBarRow. The row argument takes the entry row.
bool PlaceNote(int32_t column, int32_t& row, int32_t line);
// The row at which a note of the head style and value code is entered when
// the row was clicked: rests sit at fixed rows above, on and below the staff.
int32_t EntryRow(int32_t head, int32_t valueCode, int32_t row);
// The note-value buttons "a-1".."a-7": staff note tool of that value.
void SelectNoteTool(int32_t n);
// Presses the button of LastTool again and gives back its tool, glyph and
// entry mode.
void RestoreTool();
// The cursor sprite of the numbered degree in DegreeBit.
void SetToolCursorGlyph();
// Puts the page back under the hover sprite after a symbol was placed, so
// that the sprite does not stand over it.
void BlitToolCursor();
// Sets ClefOffset from the line-start cell of the line (the row is not
// used).
void PassLineClef(int32_t row, int32_t line);

// Sounds an entered note as a preview: the held note-off of the previous
// preview goes out first; the new note-off is held and sent by the main
// window's timer after the length of the numbered duration setting at the
// tempo. With sound false (a rest) only the note-off is held. A key outside
// 0..127 sounds nothing and holds no note-off.
void PreviewEnteredNote(int32_t channel, int32_t key, bool sound);
// Sends a MIDI short message held as text in StrSz (nothing for an empty one).
void SendHeldMessage(int index);

// True for a MIDI key 0..127.
inline bool IsMidiKey(int32_t key) { return key >= 0 && key <= 127; }
// Status + channel + 256 x key + 65536 x velocity.
inline uint32_t NoteMessage(int32_t status, int32_t channel, int32_t key, int32_t velocity) {
  return static_cast<uint32_t>(status + channel + 256 * key + 65536 * velocity);
}
