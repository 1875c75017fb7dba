// The names the window's design gives the buttons that the window texts
// leave without a tooltip: the note values and melodies, the note heads, the
// numbered digits, a few tools of the command toolbars and every palette
// symbol, in both symbol sets. Each says in Chinese what the button enters
// or does.
#pragma once

#include <string>

// Gives those buttons of Controls and the note-head buttons of Form1 their
// names, the palettes those of the Chinese set.
void SetDesignButtonNames();
// The palette buttons a121..a340 take the names of the symbol set.
void NamePaletteButtons(bool western);
// The note-value buttons a-1..a-7 name what they enter: notes, or rests
// while the rest head is chosen.
void NameNoteValueButtons(bool rests);

// The name of palette button n (101..340) in the set; "" outside.
std::string PaletteButtonName(int n, bool western);
// The name of note-head button k (0..9); "" outside.
std::string NoteHeadName(int k);
