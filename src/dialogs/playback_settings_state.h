// The playback settings dialog "设   置  与  信  息" as the score logic sees
// it: its change-point slider, whose value is the bar of the change mark shown.
#pragma once

namespace OpenDlg {

extern bool Loaded;
extern int HScroll1;  // change-point slider value

// Gives the slider a value (loading the dialog hidden on first use); its
// change handler runs when the value differs.
void SetHScroll1(int value);
// The slider's change handler: a change mark in use at that bar is copied into
// the settings.
void HScroll1_Change();

}  // namespace OpenDlg
