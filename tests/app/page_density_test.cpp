// The page picture of the editor's window at the screen's pixel density: a
// high-density screen (the test program runs a second time with a screen
// scale of 2) gets a picture with that many device pixels to a pixel, drawn
// at that resolution, while every position stays in twips.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cmath>

#include "editor_fixture.h"
#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/image_lists.h"
#include "mainwindow/toolbar_pictures.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/surfaces.h"

namespace {

class PageDensityTest : public EditorTest {};

bool Dark(const QImage& image, double x, double y) {
  const QPoint p(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  return image.rect().contains(p) && qGray(image.pixel(p)) < 128;
}

TEST_F(PageDensityTest, PagePictureFollowsTheScreenDensity) {
  MainWindow& w = Start();
  QWidget* page = w.Page();
  ASSERT_NE(page, nullptr);
  const double ratio = page->devicePixelRatioF();
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
    EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());

  // The picture and the atlas its glyphs are copied from hold `ratio` device
  // pixels to each of the page's pixels.
  EXPECT_EQ(MainPicture.PixelRatio(), ratio);
  EXPECT_EQ(MainPicture.WidthPixels(), page->width());
  EXPECT_EQ(MainWindowPicture().width(), std::lround(page->width() * ratio));
  EXPECT_EQ(MainWindowPicture().height(), std::lround(page->height() * ratio));
  EXPECT_EQ(GlyphAtlas.PixelRatio(), ratio);
  EXPECT_EQ(GlyphAtlas.Image().width(), std::lround(1600 * ratio));

  // A C4 quarter note: its ledger line, 180 twips long, stands at the twip
  // position of row 29 and reaches past the head on both sides.
  const int column = 10, row = 29;
  ScoreCell& note = Cells(column, row, 0);
  Cells(column, 46, 0).符号类别 += 1;
  note.符号类别 = 5;
  note.音符头 = 1;
  note.增减时线 = 12;
  RedrawWholePage();
  page->repaint();

  const double x = XFromColumn(column, 0), y = YFromRowLine(row, 0);
  const QImage& picture = MainWindowPicture();
  // Device pixels of a twip position.
  auto px = [&](double twips) { return twips / 15 * ratio; };
  EXPECT_TRUE(Dark(picture, px(x - 80), px(y))) << "ledger line left of the head";
  EXPECT_TRUE(Dark(picture, px(x + 80), px(y))) << "ledger line right of the head";
  EXPECT_FALSE(Dark(picture, px(x - 80), px(y - 30))) << "nothing above the ledger line";
  // The head's ink across its middle row, counted in device pixels: about a
  // staff space (8 pixels) times the ratio.
  int ink = 0;
  for (double dx = -200; dx <= 200; dx += 15 / ratio)
    if (Dark(picture, px(x + dx), px(y) - ratio * 1.5)) ++ink;
  EXPECT_GE(ink, std::lround(6 * ratio));
  EXPECT_LE(ink, std::lround(9 * ratio));

  // The window shows the picture as it is.
  const QImage shown = page->grab().toImage();
  EXPECT_EQ(shown.width(), picture.width());
  EXPECT_TRUE(Dark(shown, px(x - 80), px(y)));
  EXPECT_TRUE(Dark(shown, px(x + 80), px(y)));
}

// The palette pictures are drawn at the screen's density too: a button shows
// as many device pixels of its mark as the screen has.
TEST_F(PageDensityTest, PalettePicturesFollowTheScreenDensity) {
  MainWindow& w = Start();
  const double ratio = w.devicePixelRatioF();
  ASSERT_EQ(ImageList2.Count(), 222);
  for (int k : {1, 2, 100, 221, 222}) {
    const QImage& picture = *ImageList2.Picture(k);
    EXPECT_EQ(picture.devicePixelRatio(), ratio) << k;
    EXPECT_EQ(picture.width(), std::lround(16 * ratio)) << k;
  }
  const QImage shown = w.ButtonAction("a121")->icon().pixmap(QSize(16, 16), ratio).toImage();
  EXPECT_EQ(shown.width(), std::lround(16 * ratio));
  EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
            MaskedPicture(*ImageList2.Picture(2), ImageList2.MaskColour));
}

}  // namespace
