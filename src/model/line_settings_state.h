// State of the line-settings dialog "行设置Dialog" that other modules read.
#pragma once

#include <cstdint>

// The visible line (0..6) whose "行设置" button opened the dialog; the line
// it works on is Sz(61) + this value.
extern int32_t LineSettingsLineInPage;
