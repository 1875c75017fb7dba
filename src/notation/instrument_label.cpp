/*
 * Prints the metre fraction and then the instrument name at the start of a line, taking the name
 * from the percussion or the instrument list by the settings of the line's part.
 */
#include "notation/instrument_label.h"

#include <string>

#include "drawing/pass_surface.h"
#include "model/instrument_names.h"
#include "model/page_settings.h"
#include "model/score_settings.h"
#include "notation/metre_fraction.h"
#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/vb.h"

namespace {

// The entry's text after its first "-" ("0-大钢琴" gives "大钢琴"); an index
// outside the list gives no label.
std::string ListLabel(const std::vector<std::string>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return {};
  const std::string& entry = list[static_cast<size_t>(index)];
  size_t dash = entry.find('-');
  return dash == std::string::npos ? entry : entry.substr(dash + 1);
}

}  // namespace

void DrawInstrumentLabel(int32_t column, int32_t row, int32_t, int32_t originX, int32_t, int32_t shown,
                         int32_t line) {
  // Stands before the hide check, so hiding the instrument names still leaves the metre fraction.
  DrawMetreFraction(column, row, 0, originX, 0, shown, 0);
  Surface* s = CurrentPassSurface().surface;
  if (Sz(kHideInstrumentNames) == 1 || s == nullptr) return;

  int32_t n = vb::CLng(Sz(kVoices));
  if (n < 1) n = 1;
  int32_t p = line >= 0 ? line % n : 0;
  // The percussion list begins at number 35: 38 reads entry 3, and a number below 35 gives a
  // negative index and so an empty label.
  std::string label = Sz(kDrumFlagBase + p) != 0 ? ListLabel(PercussionList, vb::CLng(Sz(kInstrumentBase + p)) - 35)
                                                 : ListLabel(InstrumentList, vb::CLng(Sz(kInstrumentBase + p)));

  s->FontSize = 9 * Zoom;
  s->CurrentX = (column + 1) * double(NominalColumnWidth) + originX + 30;
  s->CurrentY = YFromRowLine(11, shown) + 90 + Sz(kLyricSpacing);
  s->FontName = TextFont;
  s->Print(label);
  s->FontName = "Tvfontw1";
}
