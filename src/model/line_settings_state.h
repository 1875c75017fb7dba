// State of the line-settings dialog "行设置Dialog" that other modules read.
#pragma once

#include <cstdint>

// The visible line (0..6) whose "行设置" button opened the dialog.
extern int32_t LineSettingsLineInPage;
// The grid line shown in that slot: LineMap of the first shown line
// Sz(kFirstShown) plus LineSettingsLineInPage, so that hidden lines above it
// count for nothing; -1 when the slot shows no line.
int32_t LineSettingsLine();
