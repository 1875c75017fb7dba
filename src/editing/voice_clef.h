// The clef and key of a voice as the key-signature dialog "五线谱调号" sets
// them, and the click of the clef-and-key tool (210) that writes them into the
// line-start cells.
#pragma once

#include <cstdint>
#include <string>

// The dialog's three choices, kept for the whole run.
// 0 = the clicked line and every later line of its voice; -1 = that line only.
extern int32_t 调号作用到以后所有行;
// Clef code 0..6 of the pressed picture button.
extern int32_t 五线谱谱号;
// Key signature -7..7 (7 - the list's index).
extern int32_t 五线谱升降数;

// The fifteen entries of the key list, from seven sharps to seven flats.
extern const char* const kKeySignatureNames[15];

// The dialog's controls: a picture button, a list entry, the check box.
void KeyDialogClefClick(int index);
void KeyDialogListClick(int index);
void KeyDialogCheckClick(bool ticked);
// The check box's state as the dialog shows it on load.
bool KeyDialogCheckTicked();

// A click of the clef-and-key tool on (column, row, line): in the clef zone
// the voice's line-start cells from that line on (or that line alone), right
// of it every staff of the clicked system when the click is on its top staff;
// one undo step; the page redrawn.
void SetVoiceClef(int32_t column, int32_t row, int32_t line);
