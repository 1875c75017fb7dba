// The instrument and percussion lists of the playback settings dialog
// (item i of the first is program i, item i of the second percussion key 35 + i).
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> InstrumentList;
extern std::vector<std::string> PercussionList;
