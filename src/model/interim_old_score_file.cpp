// Interim: the older-format reader lands with its own module; until then an
// older score is not read.
#include "model/old_score_file.h"

bool LoadOldScoreFile(std::string&) { return false; }
