/*
 * Checks how the program's settings and its list of recently opened files survive the trip through
 * two text files in the user's data folder. Tests put values in the global settings tables, save
 * or hand-write a file, load it, and compare the tables, the menu captions or the raw bytes.
 * musj.ini holds one comma-separated record of 39 items, and savefilew.ini one quoted path per
 * line. The tables outlive a test, so the fixture resets them and deletes both files before each
 * one.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <fstream>
#include <sstream>
#include <string>

#include "model/bar_number_style.h"
#include "mainwindow/control_state.h"
#include "mainwindow/main_window_texts.h"
#include "model/option_defaults.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "platform/gbk.h"
#include "platform/user_paths.h"
#include "scripted_prompter.h"

namespace {

// The record has 39 items, counted from 1 in the tests below: item 2 is the 1 after the first
// comma, item 21 is 500 and item 24 is the 0 after 12632256.
constexpr const char* kDefaultRecord =
    "0,1,1,3,.375,0,7,.875,16777215,,\"\",1,0,0,1.1,1.5,0,,0,0,500,1,12632256,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0\r\n";

// Binary mode keeps the \r\n pairs, which the tests compare byte for byte. A missing file reads as
// an empty string, the same as an empty one.
std::string ReadUser(const char* name) {
  std::ifstream f(UserFile(name), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Replaces the whole file. The stream closes on return, so a load that follows sees all the bytes.
void WriteUser(const char* name, const std::string& bytes) {
  std::ofstream f(UserFile(name), std::ios::binary);
  f << bytes;
}

// A file that isn't there is no error, since the result of the removal is ignored.
void RemoveUser(const char* name) { QFile::remove(QString::fromStdString(UserFile(name))); }

class SettingsFilesTest : public ::testing::Test {
 protected:
  // Test programs run side by side: each keeps its settings files in a
  // folder of its own.
  static void SetUpTestSuite() {
    // The process id makes the name unique among programs running at once. It has to be in place
    // before the first test touches a file.
    saved_ = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(saved_ + "-" + QString::number(QCoreApplication::applicationPid()));
  }
  static void TearDownTestSuite() {
    // The folder goes first, while the changed name still applies; with the name restored,
    // UserDataDir would no longer lead to this run's own folder.
    QDir(QString::fromStdString(UserDataDir())).removeRecursively();
    QCoreApplication::setApplicationName(saved_);
  }
  static inline QString saved_;
  void SetUp() override {
    RemoveUser("musj.ini");
    RemoveUser("savefilew.ini");
    预定1();
    Sz(1127) = 0;
    Sz(1129) = 0;
    // Emptied so that a test can tell from it whether a load or save put up a box.
    Boxes().shown.clear();
    for (int k = 1; k <= 6; ++k) RecentFiles(k) = "空 白";
    MainWindowTexts.MenuCaptions.clear();
  }
};

TEST_F(SettingsFilesTest, WithoutAFileTheDefaultsAreKeptAndWrittenAsTheRecord) {
  Loadini();
  EXPECT_EQ(Sz(930), 1);
  EXPECT_EQ(Sz(1028), 500);
  Saveini();
  EXPECT_EQ(ReadUser("musj.ini"), kDefaultRecord);
  Saveini1();
  std::string running = kDefaultRecord;
  // Saveini1 differs from Saveini in item 24 alone, writing 1 where Saveini writes 0. The search
  // text includes the colour before it because a bare "0," occurs in many places.
  running.replace(running.find("12632256,0,"), 11, "12632256,1,");
  EXPECT_EQ(ReadUser("musj.ini"), running);
  EXPECT_TRUE(Boxes().shown.empty());
}

TEST_F(SettingsFilesTest, EveryItemReadsBackIntoItsPlace) {
  Sz(928) = 1; Sz(930) = 10; Sz(400) = 0.5f; Sz(925) = 4; Sz(926) = 0.5f; Sz(351) = 1;
  Sz(923) = 6; Sz(924) = 0.75f; BackgroundColour = 255; StrSz(26) = "/图片/背景.bmp";
  Sz(1019) = 0; Sz(1020) = 1; Sz(1021) = 1; Sz(782) = 1.2f; Sz(783) = 2; Sz(1023) = 1;
  Sz(1006) = 1; Sz(1007) = 1; Sz(1028) = 200; Sz(1030) = 0; SeZiInstance().Value = 65280;
  Sz(1129) = 1; Sz(1130) = 1; Sz(1136) = -1; BarNumberShow = 1; Sz(1182) = 0; Sz(1229) = 1;
  Sz(1174) = 1;
  Saveini1();
  // Puts defaults back between saving and loading. Sz(1127) is cleared too, and the 1 expected of
  // it below comes from item 24, which Saveini1 writes as 1.
  预定1();
  Sz(1127) = 0;
  Loadini();
  EXPECT_EQ(Sz(928), 1); EXPECT_EQ(Sz(930), 10); EXPECT_EQ(Sz(400), 0.5f); EXPECT_EQ(Sz(925), 4);
  EXPECT_EQ(Sz(926), 0.5f); EXPECT_EQ(Sz(351), 1); EXPECT_EQ(Sz(923), 6); EXPECT_EQ(Sz(924), 0.75f);
  EXPECT_EQ(BackgroundColour, 255); EXPECT_EQ(StrSz(26), "/图片/背景.bmp");
  // 1.2f has no exact binary form, so this holds only if the saved text has enough digits to give
  // the same float again.
  EXPECT_EQ(Sz(1019), 0); EXPECT_EQ(Sz(1020), 1); EXPECT_EQ(Sz(1021), 1); EXPECT_EQ(Sz(782), 1.2f);
  EXPECT_EQ(Sz(783), 2); EXPECT_EQ(Sz(1023), 1); EXPECT_EQ(Sz(1006), 1); EXPECT_EQ(Sz(1007), 1);
  EXPECT_EQ(Sz(1028), 200); EXPECT_EQ(Sz(1030), 0); EXPECT_EQ(SeZiInstance().Value, 65280);
  EXPECT_EQ(Sz(1127), 1); EXPECT_EQ(Sz(1129), 1); EXPECT_EQ(Sz(1130), 1); EXPECT_EQ(Sz(1136), -1);
  EXPECT_EQ(BarNumberShow, 1); EXPECT_EQ(Sz(1182), 0); EXPECT_EQ(Sz(1229), 1); EXPECT_EQ(Sz(1174), 1);
  // The path is UTF-8 in memory but GBK in the file, inside quotes.
  EXPECT_NE(ReadUser("musj.ini").find("\"" + Utf8ToGbk("/图片/背景.bmp") + "\""), std::string::npos);
}

TEST_F(SettingsFilesTest, AShortRecordSetsWhatItHoldsAndLeavesTheRest) {
  Sz(1136) = 2;
  SeZiInstance().Value = 111;
  // This record stops after item 24. Item 23 is 42, yet the value 111 set above must survive it.
  WriteUser("musj.ini", "1,5,2,3,.375,1,7,.875,0,,\"\",0,1,0,1.1,1.5,0,,0,0,200,0,42,1\r\n");
  Loadini();
  EXPECT_EQ(Sz(928), 1);
  EXPECT_EQ(Sz(930), 5);
  EXPECT_EQ(Sz(351), 1);
  EXPECT_EQ(BackgroundColour, 0);
  EXPECT_EQ(Sz(1020), 1);
  EXPECT_EQ(Sz(1028), 200);
  EXPECT_EQ(Sz(1127), 1);
  EXPECT_EQ(Sz(1136), 2);                     // item 27 is missing
  EXPECT_EQ(SeZiInstance().Value, 111);    // set only from a whole record
}

TEST_F(SettingsFilesTest, RepeatedItemsOverwriteTheirFirstCopy) {
  std::string record;
  // Items 26 and 27 say 0 and 1; their repeats 32 and 34 say 1 and 0.
  record = "0,1,1,3,.375,0,7,.875,16777215,,\"\",1,0,0,1.1,1.5,0,,0,0,500,1,12632256,0,0,0,1,0,0,1,0,1,0,0,1,0,0,0,0\r\n";
  WriteUser("musj.ini", record);
  Loadini();
  // Where a setting is held twice, the later item decides: Sz(1130) ends as 1 from item 32,
  // Sz(1136) as 0 from item 34.
  EXPECT_EQ(Sz(1130), 1);
  EXPECT_EQ(Sz(1136), 0);
  EXPECT_EQ(BarNumberShow, 1);
}

TEST_F(SettingsFilesTest, MalformedItemsFallBackToTheirDefaults) {
  struct Case { int item; const char* value; int sz; float expected; };
  // Each row gives an item, the text put there, the Sz index it loads into and the value expected.
  // Accepted values stand beside refused ones: for item 2, 55 is kept while 0, 11 and 1.5 give 1.
  // 1E+40 is too large for a float and gives 0. Sz(1136) is tested through item 34, because that
  // one overrides item 27.
  const Case cases[] = {
      {1, "abc", 928, 0},    {1, "2", 928, 0},      {2, "0", 930, 1},     {2, "11", 930, 1},
      {2, "55", 930, 55},    {2, "1.5", 930, 1},    {3, "-1", 400, 1},    {6, "\"x\"", 351, 0},
      {21, "123", 1028, 500}, {21, "0", 1028, 0},   {24, "7", 1127, 0},   {24, "1", 1127, 1},
      {34, "3", 1136, 0},    {34, "-1", 1136, -1},  {34, "9", 1136, 0},   {25, "1E+40", 1129, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " = " << c.value);
    预定1();
    Sz(1127) = 0;
    // Start from values that differ from the defaults, so a fallback shows.
    Sz(928) = 1; Sz(930) = 3; Sz(400) = 2; Sz(351) = 1; Sz(1028) = 200; Sz(1127) = 1; Sz(1136) = 0;
    Sz(1129) = 1;
    std::string items[39];
    std::string record = "1,3,2,3,.375,1,7,.875,16777215,,\"\",1,0,0,1.1,1.5,0,,0,0,200,1,12632256,1,1,0,0,0,0,1,0,0,0,0,0,0,0,0,0";
    // Splits at every comma, which works because no quoted item here contains one. Pieces are
    // stored before they are counted, so the record must not grow past 39 items without a larger
    // array.
    int n = 0;
    size_t start = 0;
    for (;;) {
      size_t p = record.find(',', start);
      items[n++] = record.substr(start, p == std::string::npos ? std::string::npos : p - start);
      if (p == std::string::npos) break;
      start = p + 1;
    }
    ASSERT_EQ(n, 39);
    // Items count from 1 and the array from 0, so item 21 is items[20].
    items[c.item - 1] = c.value;
    std::string line;
    for (int i = 0; i < 39; ++i) line += (i ? "," : "") + items[i];
    WriteUser("musj.ini", line + "\r\n");
    Loadini();
    EXPECT_EQ(Sz(c.sz), c.expected);
    EXPECT_EQ(Sz(923), 7);  // the other items still read
  }
  EXPECT_TRUE(Boxes().shown.empty());
}

TEST_F(SettingsFilesTest, DamagedFilesNeverStopTheReader) {
  const std::string files[] = {
      std::string("\"unterminated,1,1\r\n"),
      std::string("\x01\x02\xff\xfe,,,,\r\n\r\n", 11),
      std::string(",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n"),
      std::string(""),
  };
  for (const std::string& f : files) {
    预定1();
    Sz(930) = 4;
    Sz(1028) = 200;
    WriteUser("musj.ini", f);
    EXPECT_NO_THROW(Loadini());
    // Damaged items take their defaults; items the file lacks keep theirs.
    const bool emptyFile = f.empty() || f[0] == '"';
    // An open quote takes in the commas after it, so that file, like the empty one, has no item 2
    // and the 4 stays. The other two have a blank item 2, which gives the default 1.
    EXPECT_EQ(Sz(930), emptyFile ? 4 : 1);
    // Only the row of commas is longer than 40 bytes. It reaches item 21, blank, so 500 replaces
    // 200; the others end before it.
    EXPECT_EQ(Sz(1028), f.size() > 40 ? 500 : 200);
  }
  EXPECT_TRUE(Boxes().shown.empty());
}

TEST_F(SettingsFilesTest, RecentListKeepsFivePathsNewestFirstWithoutDuplicates) {
  // Six paths go in and five stay, so /a.mus, the oldest, drops out.
  for (const char* p : {"/a.mus", "/b.mus", "/c.mus", "/d.mus", "/e.mus", "/f.mus"}) Savefilechange(p);
  EXPECT_EQ(ReadUser("savefilew.ini"), "\"/f.mus\"\r\n\"/e.mus\"\r\n\"/d.mus\"\r\n\"/c.mus\"\r\n\"/b.mus\"\r\n");
  // Captions count from 0 and entries from 1: KSLQM(0) shows entry 1.
  EXPECT_EQ(MainWindowTexts.MenuCaptions["KSLQM(0)"], "/f.mus");
  EXPECT_EQ(MainWindowTexts.MenuCaptions["KSLQM(4)"], "/b.mus");

  // Entry 3 moves to the top; entries 1 and 2 move down, 4 and 5 stay.
  Savefilechange("/d.mus");
  EXPECT_EQ(ReadUser("savefilew.ini"), "\"/d.mus\"\r\n\"/f.mus\"\r\n\"/e.mus\"\r\n\"/c.mus\"\r\n\"/b.mus\"\r\n");

  // The first entry again, and a path that differs only in letter case.
  Savefilechange("/d.mus");
  EXPECT_EQ(ReadUser("savefilew.ini"), "\"/d.mus\"\r\n\"/f.mus\"\r\n\"/e.mus\"\r\n\"/c.mus\"\r\n\"/b.mus\"\r\n");
  // Letter case counts, so /D.mus is a new path: the rest move down and /b.mus drops off the end.
  Savefilechange("/D.mus");
  EXPECT_EQ(ReadUser("savefilew.ini"), "\"/D.mus\"\r\n\"/d.mus\"\r\n\"/f.mus\"\r\n\"/e.mus\"\r\n\"/c.mus\"\r\n");
  for (int i = 1; i <= 5; ++i)
    for (int j = i + 1; j <= 5; ++j) EXPECT_NE(RecentFiles(i), RecentFiles(j));
}

TEST_F(SettingsFilesTest, RecentListReadsBackWithItsCaptions) {
  Savefilechange("/乐谱/春天.mus");
  // Quotes inside a path must survive a format that itself puts quotes around each path.
  Savefilechange("/tmp/say \"hi\".mus");
  for (int k = 1; k <= 6; ++k) RecentFiles(k) = "空 白";
  MainWindowTexts.MenuCaptions.clear();
  Savefilelist();
  EXPECT_EQ(RecentFiles(1), "/tmp/say \"hi\".mus");
  EXPECT_EQ(RecentFiles(2), "/乐谱/春天.mus");
  EXPECT_EQ(RecentFiles(3), "空 白");
  EXPECT_EQ(MainWindowTexts.MenuCaptions["KSLQM(1)"], "/乐谱/春天.mus");
  // An entry without a path still gets its caption set, to the placeholder text.
  EXPECT_EQ(MainWindowTexts.MenuCaptions["KSLQM(2)"], "空 白");
}

TEST_F(SettingsFilesTest, SevenRecordsFillSixEntriesAndKeepTheOldCaptions) {
  WriteUser("savefilew.ini", "\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\"5\"\r\n\"6\"\r\n\"7\"\r\n");
  // This text has no space, unlike the placeholder in the list, so finding it afterwards shows
  // that the caption was not rewritten.
  MainWindowTexts.MenuCaptions["KSLQM(0)"] = "空白";
  Savefilelist();
  EXPECT_EQ(RecentFiles(1), "1");
  EXPECT_EQ(RecentFiles(6), "6");
  EXPECT_EQ(MainWindowTexts.MenuCaptions["KSLQM(0)"], "空白");
}

TEST_F(SettingsFilesTest, MissingRecentFileKeepsTheMenu) {
  MainWindowTexts.MenuCaptions["KSLQM(0)"] = "空白";
  // SetUp has deleted the file, so neither the entries nor the captions may change.
  Savefilelist();
  EXPECT_EQ(MainWindowTexts.MenuCaptions["KSLQM(0)"], "空白");
  EXPECT_EQ(RecentFiles(1), "空 白");
}

}  // namespace
