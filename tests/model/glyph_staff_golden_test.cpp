// A staff of glyphs copied from the atlas the way the window copies them,
// compared with a kept picture. Set TONVALE_REGENERATE_GOLDENS=1 to rewrite
// the picture on purpose after a deliberate change of the glyphs.
#include <gtest/gtest.h>

#include "golden_picture.h"

#include <QImage>
#include <cmath>

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_tables.h"

namespace {

QImage DrawStaff() {
  Zoom = 1.0f;
  TextFont = "宋体";
  TextStyles.Entry[3] = TextStyle{"黑体", 15, 0};
  BuildGlyphAtlas(0);
  ImageSurface page(600, 120);
  auto y = [](double row) { return 900 + (row - 23) * 60.0; };
  for (int r = 19; r <= 27; r += 2) page.Line(150, y(r), 8900, y(r), 0);
  // A glyph centred on a point, as note glyphs are copied.
  auto centred = [&](int g, double x, double yt) {
    const GlyphRect& r = GlyphRects(g);
    page.AndCopy(GlyphAtlas, r.x, r.y, r.width, r.height, static_cast<int>(std::lround(x / 15 - r.width / 2.0)),
                 static_cast<int>(std::lround(yt / 15 - r.height / 2.0)));
  };
  // A clef as the line start copies it: 5 pixels right of x, centred on row 25.
  auto clef = [&](int g, double x) {
    const GlyphRect& r = GlyphRects(g);
    page.AndCopy(GlyphAtlas, r.x, r.y, r.width, r.height, static_cast<int>(std::lround(x / 15 + 5)),
                 static_cast<int>(std::lround(y(25) / 15 - r.height / 2.0)));
  };
  const double half = GlyphRects(141).width * 15 / 2.0;
  clef(164, 300);
  clef(165, 1400);
  clef(166, 2500);
  double x = 3700;
  centred(141, x, y(23));
  centred(134, x + half, y(23));
  centred(140, x += 450, y(22));
  centred(142, x += 450, y(19));
  centred(141, x += 450, y(28));
  centred(129, x - half, y(28));
  centred(141, x += 450, y(20));
  centred(136, x + half, y(20));
  centred(155, x += 500, y(23));  // hangs from the fourth line
  for (int g = 156; g <= 159; ++g) centred(g, x += 350, y(23));
  centred(51, (x += 550) - 120, y(21));
  centred(141, x, y(21));
  centred(53, (x += 450) - 120, y(24));
  centred(141, x, y(24));
  centred(96, x + 135, y(23));
  return page.Image();
}

}  // namespace

TEST(GlyphStaffGolden, MatchesTheKeptPicture) {
  const QImage drawn = DrawStaff();
  ExpectLikeKeptPicture(drawn, "glyph_staff.png", 40);
}
