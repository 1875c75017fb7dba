// The palette symbol sets in the window that main builds: the palette
// buttons show the marks they place, drawn from the music glyph table of the
// active set; "a86" switches the set, its own picture and the category
// tooltips; a placed symbol keeps the set that was active when it was placed.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "editing/tool_state.h"
#include "notation/palette_symbols.h"
#include "golden_picture.h"
#include "mainwindow/control_state.h"
#include "mainwindow/image_lists.h"
#include "mainwindow/palette_sets.h"
#include "mainwindow/toolbar_pictures.h"
#include "mainwindow/window_controls.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "page_input_fixture.h"
#include "scripted_dialogs.h"
#include "platform/image_surface.h"
#include "platform/music_glyphs.h"
#include "platform/user_paths.h"

namespace {

class PaletteSetsTest : public PageInputTest {
 protected:
  QImage Shown(const std::string& key) {
    QAction* action = w->ButtonAction(key);
    const QImage image = action->icon().pixmap(QSize(16, 16), w->devicePixelRatioF()).toImage();
    return image.convertToFormat(QImage::Format_ARGB32);
  }
  std::string Tip(const std::string& key) { return w->ButtonAction(key)->toolTip().toStdString(); }
  // The picture a drawing run makes of character c of the font.
  QImage Expected(const std::string& font, int c, double size) {
    return SymbolPicture(font, c, size, PaletteDrawing.PixelRatio, ButtonFaceColour(), ButtonTextColour());
  }
  void ExpectPicturesOf(const std::string& font, double size) {
    ASSERT_EQ(ImageList2.Count(), 222);
    for (int c = 33; c <= 254; ++c) {
      const ListImage& entry = ImageList2.Images[static_cast<size_t>(c - 33)];
      EXPECT_EQ(entry.Key, "a" + std::to_string(c));
      EXPECT_EQ(entry.Picture, Expected(font, c, size)) << font << " " << c;
    }
    for (int n : {121, 200, 340}) {
      const std::string key = "a" + std::to_string(n);
      EXPECT_EQ(Controls.Button(key).Picture, n - 119) << key;
      EXPECT_EQ(Shown(key), MaskedPicture(Expected(font, n - 87, size), ImageList2.MaskColour)) << key;
    }
  }
};

TEST_F(PaletteSetsTest, StartsWithTheChineseSet) {
  EXPECT_EQ(SymbolSetOffset, 0);
  EXPECT_EQ(Sz(kWesternSymbolSet), 0);
  ExpectPicturesOf("Tvfontw2", 15);
  // a121 shows picture 2, a340 picture 221, in the check style.
  EXPECT_EQ(Shown("a121"), MaskedPicture(*ImageList2.Picture(2), ImageList2.MaskColour));
  EXPECT_EQ(Shown("a340"), MaskedPicture(*ImageList2.Picture(221), ImageList2.MaskColour));
  for (int k = 4; k <= 14; ++k) EXPECT_EQ(Form1.Toolbar1[k].ImageList, "ImageList2") << k;
  // The palettes are as wide as their pictures, where the layout puts them
  // side by side.
  for (int k : {3, 4})
    EXPECT_EQ(w->Toolbar(k)->width(), w->Toolbar(k)->sizeHint().width()) << k;
  EXPECT_EQ(Controls.Button("a121").Style, kButtonCheck);
  EXPECT_FALSE(w->ButtonAction("a86")->isChecked());
  EXPECT_EQ(Controls.Button("a86").Picture, kChineseSetPicture);
  EXPECT_EQ(Tip("a86"), "切换符号库");
  // The category tooltips as the window's texts set them.
  EXPECT_EQ(Tip("a96"), "戏曲和打击乐以及民乐公用");
  EXPECT_EQ(Tip("a97"), "拉奏类(二胡、京胡等)");
  EXPECT_EQ(Tip("a98"), "弹拨类(笙、琵琶等)");
  EXPECT_EQ(Tip("a99"), "吹奏类(笛子、箫)");
  EXPECT_EQ(Tip("a100"), "常用符号");
  // The first palette shows the glyphs of the first music font that its
  // buttons place.
  for (int n = 101; n <= 120; ++n) {
    const std::string key = "a" + std::to_string(n);
    const QImage expected = SymbolPicture("Tvfontw1", SymbolGlyphTables.Glyph(n), 15, w->devicePixelRatioF(),
                                          ButtonFaceColour(), ButtonTextColour());
    EXPECT_EQ(Shown(key), expected.convertToFormat(QImage::Format_ARGB32)) << key;
    EXPECT_NE(expected, SymbolPicture("", 0, 15, w->devicePixelRatioF(), ButtonFaceColour(), ButtonTextColour()))
        << key << " is blank";
  }
}

TEST_F(PaletteSetsTest, SetButtonSwitchesBetweenTheSets) {
  const QImage chinese121 = Shown("a121");
  const QImage chineseSwitch = Shown("a86");
  const QImage first101 = Shown("a101");

  Press("a86");
  EXPECT_TRUE(w->ButtonAction("a86")->isChecked());
  EXPECT_EQ(Controls.Button("a86").Picture, kWesternSetPicture);
  EXPECT_NE(Shown("a86"), chineseSwitch);
  EXPECT_EQ(SymbolSetOffset, 512);
  EXPECT_EQ(Sz(kWesternSymbolSet), 1);
  ExpectPicturesOf("Tvfontw3", 15);
  EXPECT_NE(Shown("a121"), chinese121);
  EXPECT_EQ(Shown("a101"), first101);
  const char* western[] = {"西洋乐器公用", "西洋拉奏", "西洋弹拨", "西洋吹奏"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Tip("a" + std::to_string(96 + k)), western[k]);
  EXPECT_EQ(Tip("a100"), "常用符号");

  Press("a86");
  EXPECT_FALSE(w->ButtonAction("a86")->isChecked());
  EXPECT_EQ(Controls.Button("a86").Picture, kChineseSetPicture);
  EXPECT_EQ(Shown("a86"), chineseSwitch);
  EXPECT_EQ(SymbolSetOffset, 0);
  EXPECT_EQ(Sz(kWesternSymbolSet), 0);
  ExpectPicturesOf("Tvfontw2", 15);
  EXPECT_EQ(Shown("a121"), chinese121);
  // The texts of the set have plain commas.
  const char* chinese[] = {"戏曲和打击乐以及民乐公用", "拉奏类(二胡,京胡等)", "弹拨类(笙,琵琶等)", "吹奏类(笛子,箫)"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Tip("a" + std::to_string(96 + k)), chinese[k]);
}

TEST_F(PaletteSetsTest, SwitchDrawsAtTheZoomInForce) {
  Zoom = 0.8f;
  Press("a86");
  EXPECT_NEAR(PaletteDrawing.FontSize, 12, 1e-5);
  ExpectPicturesOf("Tvfontw3", PaletteDrawing.FontSize);
  // A mark that fits at both sizes is smaller at 12 points than at 15.
  EXPECT_NE(*ImageList2.Picture(2), Expected("Tvfontw3", 34, 15));
}

// A symbol is stored with the offset of the set active when it is placed,
// whatever set was active when its button was chosen.
TEST_F(PaletteSetsTest, PlacedSymbolTakesTheSetActiveAtPlacement) {
  struct Case {
    const char* key;
    bool westernWhenChosen, westernWhenPlaced;
    int tool, row, stored;
  };
  const Case cases[] = {
      {"a121", false, false, 1021, 15, 1021}, {"a121", false, true, 1021, 15, 1533},
      {"a340", true, true, 1240, 15, 1752},   {"a101", true, true, 1001, 15, 1513},
      {"a120", true, false, 1020, 15, 1020},
      // The text and grace-note tools take no offset: they write their own
      // cells (the grace note's above the staff).
      {"a76", true, true, 976, 15, 90},       {"a77", true, true, 977, 20, 93},
      {"a76", false, false, 976, 15, 90},     {"a77", false, false, 977, 20, 93},
  };
  int column = 10;
  for (const Case& c : cases) {
    // The text and grace-note dialogs open on the written cell; the code is
    // read while they are open (the grace-note dialog, closed without a
    // grace note, takes its mark back).
    int whileOpen = -1;
    if (c.tool < 1000) QueueDialogScript([&, column](QDialog&) { whileOpen = Cell(column, c.row, 0).符号类别; });
    if ((Sz(kWesternSymbolSet) == 1) != c.westernWhenChosen) Press("a86");
    Press(c.key);
    EXPECT_EQ(CurrentTool, c.tool) << c.key;
    EXPECT_TRUE(w->ButtonAction(c.key)->isChecked()) << c.key;
    if ((Sz(kWesternSymbolSet) == 1) != c.westernWhenPlaced) Press("a86");
    // The switch leaves the chosen tool.
    EXPECT_EQ(CurrentTool, c.tool) << c.key;
    Click(column, 15, 0);
    const int stored = c.tool < 1000 ? whileOpen : Cell(column, c.row, 0).符号类别;
    EXPECT_EQ(stored, c.stored) << c.key << " placed in column " << column;
    column += 4;
  }
}

// Each picture is the page's drawing of its character (DrawGlyph, its cell
// centred on the picture's middle) wherever that drawing fits; a mark too
// large is drawn smaller, whole and centred. Checked for both sets against a
// drawing on a larger picture.
TEST_F(PaletteSetsTest, PicturesAreThePageDrawingOfTheirCharacter) {
  const uint32_t face = ButtonFaceColour(), ink = ButtonTextColour();
  for (int font : {2, 3}) {
    if (font == 3) Press("a86");
    const std::string name = font == 2 ? "Tvfontw2" : "Tvfontw3";
    int fitted = 0, scaled = 0;
    for (int c = 33; c <= 254; ++c) {
      const QImage picture = ImageList2.Picture(c - 32)->convertToFormat(QImage::Format_RGB32);
      const double r = picture.devicePixelRatio();
      ImageSurface large;
      large.BackColor = face;
      large.SetPixelRatio(r);
      large.Resize(64, 64);
      large.Cls();
      large.ForeColor = ink;
      large.FontName = name;
      large.FontSize = 15;
      const std::string text(1, static_cast<char>(c));
      const double w = GlyphWidthPixels(large, c);
      DrawGlyph(large, std::nearbyint(480 - w * 15 / 2), std::nearbyint(480 - large.TextHeight(text) / 2), c);
      const QImage big = large.Image().convertToFormat(QImage::Format_RGB32);
      const QRgb back = big.pixel(0, 0);
      // Ink of the large drawing outside the middle 16 x 16 pixels, or in
      // their two outer rings (where a mark may count as fitting or not).
      bool outside = false, onRing = false;
      const int lo = static_cast<int>(24 * r), hi = static_cast<int>(40 * r), ring = static_cast<int>(2 * r);
      for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) {
          if (big.pixel(x, y) == back) continue;
          if (x < lo || x >= hi || y < lo || y >= hi) outside = true;
          else if (x < lo + ring || x >= hi - ring || y < lo + ring || y >= hi - ring) onRing = true;
        }
      // Ink of the picture: none on its edge, centred, present for every
      // character the set defines.
      int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
      bool edge = false;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
          if (picture.pixel(x, y) == back) continue;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
          if (x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1) edge = true;
        }
      const bool defined = HasMusicGlyph(font, c);
      EXPECT_EQ(right >= 0, defined) << name << " " << c << (defined ? " is blank" : " has ink");
      if (!defined) continue;
      EXPECT_FALSE(edge) << name << " " << c << " is cut";
      if (!outside && !onRing) {
        ++fitted;
        EXPECT_EQ(picture, big.copy(lo, lo, hi - lo, hi - lo)) << name << " " << c;
      } else if (outside) {
        ++scaled;
        const double middle = 8 * r;
        EXPECT_NEAR((left + right + 1) / 2.0, middle, 1.5 * r) << name << " " << c;
        EXPECT_NEAR((top + bottom + 1) / 2.0, middle, 1.5 * r) << name << " " << c;
        // Scaled no further than it must: it spans most of the picture.
        EXPECT_GE(std::max(right - left + 1, bottom - top + 1), 12 * r) << name << " " << c;
      }
    }
    EXPECT_GT(fitted, 20) << name;
    EXPECT_GT(scaled, 20) << name;
  }
}

// The pictures are drawn in memory: nothing appears in the program folder
// or the user's folders while the sets switch.
TEST_F(PaletteSetsTest, DrawingWritesNoFile) {
  // The program folder (shared with the other test programs): the names in
  // it; the user's folders of this test: names and times.
  auto listing = [] {
    std::set<std::string> names;
    for (const QString& folder : {QCoreApplication::applicationDirPath(), QString::fromStdString(ProgramDir())})
      for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        names.insert(f.absoluteFilePath().toStdString());
    for (const QString& folder :
         {QFileInfo(QString::fromStdString(UserFile("musj.ini"))).absolutePath(), QDir::homePath()})
      for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        names.insert(f.absoluteFilePath().toStdString() + " " + std::to_string(f.lastModified().toMSecsSinceEpoch()));
    return names;
  };
  const std::set<std::string> before = listing();
  Press("a86");
  Press("a86");
  EXPECT_EQ(listing(), before);
}

// One open palette category of each set, as a person sees it.
TEST_F(PaletteSetsTest, OpenCategoryLooksLikeTheKeptPicture) {
  if (w->devicePixelRatioF() != 1) GTEST_SKIP() << "kept pictures are of an ordinary screen";
  auto category = [this] {
    QToolBar* first = w->Toolbar(3);
    QToolBar* second = w->Toolbar(4);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    const QImage a = first->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = second->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage both(a.width() + b.width(), std::max(a.height(), b.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(0, 0, a);
    p.drawImage(a.width(), 0, b);
    p.end();
    return both;
  };
  ExpectLikeKeptPicture(category(), "palette_chinese.png", 20);
  Press("a86");
  ExpectLikeKeptPicture(category(), "palette_western.png", 20);
}

}  // namespace
