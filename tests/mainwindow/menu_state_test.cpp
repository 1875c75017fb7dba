/*
 * Checks the menu state without a window, by calling the click handlers, Initform and
 * RunMenuCommand and reading the results from Controls, Form1 and the value arrays Sz and StrSz.
 * Opening a menu recomputes the marks, enabled states or captions that depend on current values.
 * Initform derives marks from stored values, and a command may change those values and refresh the
 * marks itself. Tests often put the state into the opposite condition first, so that a pass shows
 * the call did the work.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <set>
#include <string>

#include "mainwindow/menu_state.h"
#include "window_test_state.h"

namespace {

// Controls, Form1, Sz and StrSz are global, so without this reset the marks and values of one test
// would leak into the next.
class MenuStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMainWindowState(); }
};

// The order carries meaning: the entry at index n - 1 is the item for n voices, from DSBYY for 1
// to slczld for 16. The control names are irregular, so they cannot be built from the number.
const char* const kVoiceItems[] = {"DSBYY",      "DSBECZ",     "声部设置3",  "DSBSCZ",     "声部设置5",
                                   "声部设置6",  "声部设置7",  "JXBCZ",      "声部设置9",  "声部设置10",
                                   "声部设置11", "声部设置12", "声部设置13", "声部设置14", "声部设置15",
                                   "slczld"};
// Starts at two voices, so the item for k voices is at index k - 2: ytor for 2, yto16 for 16.
const char* const kConversionItems[] = {"ytor",   "zhd3g",  "ytos",   "zhd5g",  "zhd6g",
                                        "zhd7g",  "ytob",   "zhd9g",  "zhd10g", "zhd11g",
                                        "zhd12g", "zhd13g", "zhd14g", "zhd15g", "yto16"};

TEST_F(MenuStateTest, VoiceMenuChecksOnlyTheCurrentCount) {
  Sz(451) = 3;
  // Switched off beforehand to show that opening the menu enables the items again as well as
  // setting the marks.
  Controls.MenuEnabled["DSBYY"] = false;
  XXSZ_Click();
  for (int n = 1; n <= 16; ++n) {
    EXPECT_EQ(Controls.MenuChecked[kVoiceItems[n - 1]], n == 3) << n;
    EXPECT_TRUE(Controls.MenuEnabled[kVoiceItems[n - 1]]) << n;
  }
  EXPECT_EQ(MenuCaption("声部设置3"), "三声部设置");
}

TEST_F(MenuStateTest, VoiceMenuChecksNothingForACountOutsideTheItems) {
  for (Single count : {0.0f, 2.5f, 17.0f}) {
    // Each round first puts a mark on the item for 16, so the unchecked result proves that an old
    // mark is removed. The count 2.5 must not be cut down to 2, and 0 and 17 lie just outside the
    // range.
    Sz(451) = 16;
    XXSZ_Click();
    Sz(451) = count;
    XXSZ_Click();
    for (const char* item : kVoiceItems) EXPECT_FALSE(Controls.MenuChecked[item]) << count << item;
  }
}

// Only targets above the current count are offered. With 3 voices the items from 4 to 16 are
// enabled, with 16 none is left, and with 1 all fifteen are available. Going from 16 back to 1
// also shows that disabled items are enabled again.
TEST_F(MenuStateTest, ConversionMenuOffersOnlyMoreVoices) {
  Sz(451) = 3;
  nxzh_Click();
  for (int k = 2; k <= 16; ++k) EXPECT_EQ(Controls.MenuEnabled[kConversionItems[k - 2]], k >= 4) << k;
  Sz(451) = 16;
  nxzh_Click();
  for (const char* item : kConversionItems) EXPECT_FALSE(Controls.MenuEnabled[item]) << item;
  Sz(451) = 1;
  nxzh_Click();
  for (const char* item : kConversionItems) EXPECT_TRUE(Controls.MenuEnabled[item]) << item;
}

TEST_F(MenuStateTest, ToolsMenuShowsTheDebugNoteCount) {
  EXPECT_EQ(MenuCaption("JWGYF"), "10加五个音符");
  // The designed caption stands until M4 opens; then the number is put in from Sz(1105), followed
  // by a blank that the designed caption does not have.
  Sz(1105) = 15;
  OpenMenu("M4");
  EXPECT_EQ(MenuCaption("JWGYF"), "15 加五个音符");
  EXPECT_EQ(MenuCaption("JIANWGYF"), "15 减五个音符");
}

TEST_F(MenuStateTest, OptionsMenuOpeningChangesNothing) {
  // A copy of the whole map is compared, so an added entry would count as a change just like a
  // flipped mark.
  const auto checked = Controls.MenuChecked;
  OpenMenu("xtxx");
  EXPECT_EQ(Controls.MenuChecked, checked);
}

TEST_F(MenuStateTest, CancellingTheBackgroundDialogRemovesThePicture) {
  Form1.Picture = QImage(4, 4, QImage::Format_RGB32);
  StrSz(26) = "/somewhere/picture.bmp";
  // Starts at 0 so that the 1 expected at the end must come from the command, even though the
  // dialog was cancelled.
  Sz(25) = 0;
  std::string title;
  // Stands in for the file dialog: returning false means cancelled, and the title and filter it
  // receives are checked on the way.
  ShowOpenDialog = [&](const std::string& t, const std::string& filter, std::string&) {
    title = t;
    EXPECT_EQ(filter, "Graphic Files (*.BMP;*.Gif;*.JPG)|*.BMP;*.GIF;*.JPG|All Files(*.*)|*.*");
    return false;
  };
  RunMenuCommand("m32");
  EXPECT_EQ(title, "调入美景");
  EXPECT_TRUE(Form1.Picture.isNull());
  EXPECT_EQ(StrSz(26), "");
  EXPECT_EQ(Sz(25), 1);
}

TEST_F(MenuStateTest, ChosenBackgroundPictureIsLoadedAndRemembered) {
  // The directory must outlive both commands, because its destructor deletes the files that they
  // load.
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("bg.bmp").toStdString();
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(path)));
  ShowOpenDialog = [&](const std::string&, const std::string&, std::string& chosen) {
    chosen = path;
    return true;
  };
  RunMenuCommand("m32");
  EXPECT_EQ(Form1.Picture.size(), QSize(8, 6));
  EXPECT_EQ(StrSz(26), path);

  // A file that is no picture leaves no picture and the path unchanged.
  const std::string bad = QDir(dir.path()).filePath("bad.bmp").toStdString();
  ShowOpenDialog = [&](const std::string&, const std::string&, std::string& chosen) {
    chosen = bad;
    return true;
  };
  RunMenuCommand("m32");
  // The red picture from the first run is still set when the second begins, so a null picture here
  // shows that a failed load clears it. The path keeps naming the last file that did load.
  EXPECT_TRUE(Form1.Picture.isNull());
  EXPECT_EQ(StrSz(26), path);
  EXPECT_EQ(Sz(25), 1);
}

TEST_F(MenuStateTest, RestoringDefaultsSetsValuesAndMarksAtOnce) {
  // Sets values away from the defaults, and Initform turns them into marks. The assertions that
  // follow confirm those marks, since the later checks for unchecked items would mean nothing if
  // they had not been set.
  Sz(1028) = 0;
  Sz(412) = 3;
  for (int k = 320; k <= 336; ++k) Sz(k) = 1;
  for (int i = 1070; i <= 1085; ++i) Sz(i) = 10;
  Sz(1020) = 1;
  Sz(930) = 55;
  Initform();
  ASSERT_TRUE(Controls.MenuChecked["TZJS"]);
  ASSERT_TRUE(Controls.MenuChecked["LJSE"]);
  ASSERT_TRUE(Controls.MenuChecked["yihh"]);

  // Initform is not called again after this, so the command has to refresh the marks along with
  // the values.
  RunMenuCommand("HFZD");
  EXPECT_EQ(Sz(1028), 500);
  EXPECT_EQ(Sz(412), 4);
  EXPECT_EQ(Sz(413), 4);
  EXPECT_EQ(Sz(320), 120);
  EXPECT_EQ(Sz(321), 100);
  EXPECT_EQ(Sz(322), 110);
  EXPECT_EQ(Sz(323), 90);
  EXPECT_EQ(Sz(324), 116);
  for (int i = 1070; i <= 1085; ++i) EXPECT_EQ(Sz(i), 64) << i;
  EXPECT_TRUE(Controls.MenuChecked["PTJS"]);
  EXPECT_FALSE(Controls.MenuChecked["TZJS"]);
  EXPECT_TRUE(Controls.MenuChecked["BZS"]);
  EXPECT_FALSE(Controls.MenuChecked["LJSE"]);
  EXPECT_TRUE(Controls.MenuChecked["crsc1(0)"]);
  EXPECT_FALSE(Controls.MenuChecked["yihh"]);
  EXPECT_TRUE(Controls.MenuChecked["SPLX"]);
  EXPECT_TRUE(Controls.MenuChecked["CLDC"]);
  EXPECT_TRUE(Controls.MenuChecked["ssyf"]);
  EXPECT_TRUE(Controls.MenuChecked["Xsys"]);
  EXPECT_TRUE(Controls.MenuChecked["LXTS"]);
  EXPECT_TRUE(Controls.MenuChecked["bbsm"]);
  EXPECT_EQ(BackgroundColour, 0xFFFFFF);
}

// Amounts 1 to 10 mark crsc1(amount - 1), so 5 marks crsc1(4), and the larger amounts 11 and 55
// mark yihh. The state is not reset between cases, so a total of exactly one mark also proves that
// the previous case's mark was cleared.
TEST_F(MenuStateTest, InsertAmountMarks) {
  struct Case {
    Single amount;
    const char* item;
  } cases[] = {{1, "crsc1(0)"}, {5, "crsc1(4)"}, {10, "crsc1(9)"}, {11, "yihh"}, {55, "yihh"}};
  for (const Case& c : cases) {
    Sz(930) = c.amount;
    Initform();
    int marks = 0;
    for (int i = 0; i <= 9; ++i) marks += Controls.MenuChecked["crsc1(" + std::to_string(i) + ")"];
    marks += Controls.MenuChecked["yihh"];
    EXPECT_EQ(marks, 1) << c.amount;
    EXPECT_TRUE(Controls.MenuChecked[c.item]) << c.amount;
  }
}

// One value drives two items in opposite directions: with Sz(1005) at 1, CCYF is checked and KCXT
// disabled, and 0 reverses both.
TEST_F(MenuStateTest, PlainNotesOptionDisablesExtendedLines) {
  Sz(1005) = 1;
  Initform();
  EXPECT_TRUE(Controls.MenuChecked["CCYF"]);
  EXPECT_FALSE(Controls.MenuEnabled["KCXT"]);
  Sz(1005) = 0;
  Initform();
  EXPECT_FALSE(Controls.MenuChecked["CCYF"]);
  EXPECT_TRUE(Controls.MenuEnabled["KCXT"]);
}

TEST_F(MenuStateTest, RulerOptionShowsTheRuler) {
  Sz(1006) = 1;
  Initform();
  EXPECT_TRUE(Controls.MenuChecked["CCBZ"]);
  EXPECT_TRUE(Form1.Picture1Visible);
  // Restoring the defaults has to take back both the mark and the ruler's visibility, which
  // Initform had just switched on.
  RunMenuCommand("HFZD");
  EXPECT_FALSE(Controls.MenuChecked["CCBZ"]);
  EXPECT_FALSE(Form1.Picture1Visible);
}

TEST_F(MenuStateTest, InitformLeavesTheDesignedMarksOfItsExceptions) {
  // These marks are set by hand and must come through Initform as they stand, as must the cleared
  // mark of qssr.
  for (const char* name : {"scxz", "zdpdxjsz", "zdjclxlx", "xsztxjbh", "yxhdqy", "clgc", "qztb", "GZFY"}) {
    Controls.MenuChecked[name] = true;
  }
  Controls.MenuChecked["qssr"] = false;
  Sz(1600) = 1;
  Sz(1231) = 1;
  Initform();
  for (const char* name : {"scxz", "zdpdxjsz", "zdjclxlx", "xsztxjbh", "yxhdqy", "clgc", "qztb", "GZFY"})
    EXPECT_TRUE(Controls.MenuChecked[name]) << name;
  EXPECT_FALSE(Controls.MenuChecked["qssr"]);
}

TEST_F(MenuStateTest, DesignedStatesOfTheTree) {
  InitMenuState();
  for (const char* hidden : {"qhyy", "xzxb", "zhwrtf", "BMSZ", "HDJS", "调五线谱", "scxz", "LXYS", "tccd", "qxhr",
                             "yyxz", "XSFM", "KCXT"})
    EXPECT_FALSE(Controls.MenuVisible[hidden]) << hidden;
  for (const char* disabled : {"undofh", "redofh", "zlyp", "xjtj", "WYZSUWES", "xzMIDIsc"})
    EXPECT_FALSE(Controls.MenuEnabled[disabled]) << disabled;
  for (const char* checked : {"LXTS", "aqbh", "SPLX", "CLYC", "YHSD", "crsc1(0)", "qztb", "bbsm", "ashyygd"})
    EXPECT_TRUE(Controls.MenuChecked[checked]) << checked;
  EXPECT_FALSE(Controls.MenuChecked["qssr"]);
  EXPECT_FALSE(Controls.MenuChecked["dbsr"]);
  // Every caption of the text table names an item of the tree, parents come
  // first, and every name is unique.
  std::set<std::string> names;
  for (const MenuItemDesign& item : MainMenuTree()) {
    // insert() reports false for a name already in the set, which catches duplicates. Since names
    // are added in tree order, looking up the parent in the same set also checks that it came
    // earlier.
    EXPECT_TRUE(names.insert(item.Name).second) << item.Name;
    if (!item.Parent.empty()) {
      EXPECT_TRUE(names.count(item.Parent)) << item.Name;
    }
  }
  // The check runs one way only: a caption needs an item, while an item may lack an entry in the
  // table and keep its designed caption.
  for (const auto& [name, caption] : MainWindowTexts.MenuCaptions) EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(MenuStateTest, CommandsRouteWithTheirIndex) {
  RouteLog log;
  RunMenuCommand("KSLQM", 3);
  EXPECT_FALSE(RunCommand("no such command"));
  // An unknown command returns false but is still logged, marked with an exclamation mark and the
  // index -1 for no index given.
  EXPECT_EQ(log.routes, (std::vector<std::string>{"KSLQM  3", "no such command!  -1"}));
}

}  // namespace
