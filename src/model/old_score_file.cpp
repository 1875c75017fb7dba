// The older-format reader. Older staff files are not read yet: the reader
// answers that nothing was loaded, and the open command keeps the score.
#include "model/old_score_file.h"

bool LoadOldScoreFile(std::string&) { return false; }
