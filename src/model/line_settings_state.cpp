/*
 * Finds the grid line by way of its display position: slot 2 with Sz(kFirstShown) at 5 reads
 * LineMap(7), so the map must be built first.
 */
#include "model/line_settings_state.h"

#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/vb.h"

int32_t LineSettingsLineInPage = 0;

int32_t LineSettingsLine() {
  const int position = vb::CLng(static_cast<double>(LineSettingsLineInPage) + Sz(kFirstShown));
  if (!LineMap.InRange(position)) return -1;
  return LineMap(position);
}
