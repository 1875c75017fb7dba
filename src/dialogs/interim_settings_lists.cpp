// Interim lists of the playback settings dialog (filled by its text routine
// once that lands).
#include "dialogs/settings_lists.h"

std::vector<std::string> InstrumentList;
std::vector<std::string> PercussionList;
