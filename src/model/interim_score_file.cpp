#include "model/score_file.h"

// Least form until the score file writer is in: nothing is written.
void SaveScoreFile(std::string&) {}
