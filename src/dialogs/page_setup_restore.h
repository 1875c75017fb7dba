// The page set-up window taking over the page values of a loaded score.
#pragma once

// Sets the page set-up's check boxes, paper option and offset and spacing
// bars from StoredPageSettings; each bar's change handler carries its value
// into Sz (the whole-page offsets also move the page origin, the note
// spacing also sets the note-area width and shift, the line spacing also the
// line heights).
void 保留初始化();
