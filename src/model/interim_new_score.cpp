// Interim: the new-score set-up lands with its own module; this one only
// empties the grid and the score texts.
#include "model/cell_routines.h"
#include "model/new_score.h"
#include "model/score_tables.h"

void NewScore() {
  RecreateScoreGrid();
  Sz(61) = 0;
  Sz(62) = 15;
  Sz(451) = 1;
  ScoreTitle.clear();
  MusicBy.clear();
  WordsBy.clear();
}
