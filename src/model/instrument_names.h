// The instrument and percussion lists of the playback settings dialog
// (item i of the first is program i, item i of the second percussion key 35 + i).
// Both hold their items from the start, so the renderer's instrument labels
// can read them before the dialog was ever opened.
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> InstrumentList;
extern std::vector<std::string> PercussionList;

// Empties both lists and fills them again, 128 instruments and 47 percussion
// sounds, as the dialog does each time it loads.
void FillSettingsLists();
