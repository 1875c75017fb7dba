// Run-time texts of the dialog windows: each window calls its routine here
// first when it loads. A control not named keeps the text of its design.
#pragma once

// The MIDI import dialog "选择MIDI特性".
void SetMidiImportTexts();
