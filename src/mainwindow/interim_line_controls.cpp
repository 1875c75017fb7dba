// Interim placement of the lyric text boxes (replaced on merge): only the
// left edge of the first box, which the lyric drawing reads.
#include "mainwindow/line_controls.h"

#include "engraving/surfaces.h"
#include "mainwindow/control_state.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/vb.h"

void PlaceLineTextBoxes() {
  if (MainSurface == nullptr) return;
  MainSurface->FontName = TextFont;
  double w = 15 * GlyphWidthPixels(*MainSurface, 1);
  Controls.LyricBoxLeft = vb::CLng(XFromColumn(FirstNoteColumn, vb::CLng(Sz(61))) - w);
}
