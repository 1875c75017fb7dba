#include "engraving/redraw_score.h"

#include "engraving/status_panels.h"
#include "model/score_grid.h"

// Least form until the page renderer is in: the picture under the pointer
// sprite goes stale and the status panels follow the score.
void RedrawScore(int32_t&, int32_t&, int32_t&, int32_t&) {
  Sz(25) = 1;
  UpdateStatusPanels();
}
