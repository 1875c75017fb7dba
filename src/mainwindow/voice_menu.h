// The voice-setup menu "随心设置": one item per number of voices per system.
#pragma once

// Unchecks the sixteen voice-count items.
void false设置();
// Checks the item of the voices per system Sz(451) and enables all sixteen.
void XXSZ_Click();
