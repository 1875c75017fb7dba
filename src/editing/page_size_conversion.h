// A score moved to another line length: the whole score copied as one block
// in the old layout and pasted back from the start in the new one, the
// columns flowing into more or fewer systems. The same module holds the
// duration check of the toolbar.
#pragma once

// Marks the whole score as one block (as two corner clicks would) and copies
// it, every column of every system, into CopyBuffer.
void CopyWholeScore();
// Pastes CopyBuffer from the first note column of line 0 in the current
// layout; the grid grows to hold every copied column. Undo and redo start
// empty; the last tool is selected again.
void PasteWholeScore();
// Button "a24": the duration check on or off (Sz(kShowBarErrors)); the button
// shows the new state, the score is compiled and the page redrawn, bars whose
// beats do not add up drawn in red while it is on.
void CheckDurationsCommand();
