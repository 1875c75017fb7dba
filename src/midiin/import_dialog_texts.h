// Run-time texts of the MIDI import dialog "选择MIDI特性", set first when the
// dialog loads. A control not named keeps the text of its design.
#pragma once

void SetMidiImportTexts();
