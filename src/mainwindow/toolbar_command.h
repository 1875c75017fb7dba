// The command dispatcher of the toolbars: every button of Toolbar1 is keyed
// "a" and a signed number, the command code. A tool button chooses the entry
// tool that the next click on the page uses (the tool buttons of all toolbars
// form one radio group); an action button acts at once. Shortcut keys and
// mouse gestures send button keys here as if the button had been clicked.
#pragma once

#include <cstdint>
#include <string>

// Dispatches the button keyed `key` on Toolbar1 member toolbarIndex.
void ToolbarCommand(const std::string& key, int16_t toolbarIndex);

// Codes that act at once: the frame neither releases nor presses buttons nor
// clears the tool state for them.
bool IsActionCode(int32_t n);
// Toggles and small radio groups that a tool choice leaves as they are.
bool IsKeptButton(int32_t n);
// The degree button ("a31".."a36", "a30", "a37") of a degree bit; empty for
// any other value.
std::string DegreeButtonKey(int32_t degreeBit);

// Ends insert mode and releases its button "a57".
void EndInsertMode();

// The note-head buttons "a0".."a9" of Toolbar4: the head style of entered
// staff notes; the note-value buttons show rests for the rest head.
void SelectNoteHead(const std::string& key);

// The cursor glyph and the drag marker as they were when drag mode was
// turned on; turning it off gives them back.
struct DragSaveRecord {
  int32_t Glyph = 0;
  float Marker = 0;
};
extern DragSaveRecord DragSave;
