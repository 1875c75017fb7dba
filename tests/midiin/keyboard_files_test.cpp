// The keyboard's files: recordings (".pan") that are long or broken, the
// recent-recordings list, the settings file and the key maps.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "midiin/keyboard_defaults.h"
#include "midiin/keyboard_recording.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/user_paths.h"
#include "scripted_prompter.h"

namespace {

// A path in this run's own folder: runs of the tests in other checkouts at
// the same time do not meet in it.
std::string TempPath(const std::string& name) {
  static QTemporaryDir folder;
  return folder.path().toStdString() + "/" + name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return "<none>";
  return f.readAll().toStdString();
}

class KeyboardFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallScriptedPrompter();
    for (const char* f : {"dzqj.ini", "savefil2j.ini", "zdy1", "zdy3"})
      QFile::remove(QString::fromStdString(UserFile(f)));
    for (int k = 1; k <= 6; ++k) RecentPianoFiles(k) = "空 白";
    NewPianoRecording();
  }
};

TEST_F(KeyboardFiles, ALongRecordingRoundTripsThroughItsFile) {
  for (int k = 1; k <= 3500; ++k) ASSERT_TRUE(AppendReplayEvent(1000 + 10 * k, 0x403C90 + (k % 2) * 0x10));
  PianoEvent e;
  e.note = 60;
  e.keyCode = 81;
  e.time = 0;  // a time of 0 would end the list: it is stored as 1
  AppendMelodyEvent(e);
  EXPECT_EQ(PianoMelodyEvents.At(1).time, 1);
  EXPECT_EQ(Sz(789), 1);  // one capacity step past 3000 entries
  const std::string path = TempPath("tonvale_long.pan");
  ASSERT_TRUE(SAVEPIANO(path));
  NewPianoRecording();
  ASSERT_TRUE(loadpiano(path));
  EXPECT_EQ(Sz(233), 1);
  EXPECT_EQ(Sz(234), 3500);
  EXPECT_EQ(PianoReplayEvents.At(3500).time, 36000);
  EXPECT_EQ(PianoReplayEvents.At(3500).message, 0x403C90);
  EXPECT_EQ(PianoReplayEvents.At(3501).time, 0);
  EXPECT_EQ(PianoMelodyEvents.At(1).keyCode, 81);
  EXPECT_EQ(RecentPianoFiles(1), path);
  QFile::remove(QString::fromStdString(path));
}

TEST_F(KeyboardFiles, ABrokenRecordingIsRefusedAndTheCurrentOneStays) {
  AppendReplayEvent(5000, 0x7F3C91);
  PianoEvent e;
  e.note = 60;
  e.time = 5000;
  AppendMelodyEvent(e);
  CurrentPianoFile = "current.pan";
  const std::string header = "0,0,0,0,0,0,0,0,0,0,0,0\r\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello there"},
      {"huge step", "999999999,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n"},
      {"negative step", "-1,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n"},
      {"no melody end", header + "60,0,100\r\n"},
      {"note beyond 127", header + "300,0,100\r\n0,0,0\r\n"},
      {"melody beyond its header", header + [] {
         std::string s;
         for (int k = 1; k <= 3001; ++k) s += "60,0," + std::to_string(k) + "\r\n";
         return s;
       }() + "0,0,0\r\n"},
      {"system message", header + "0,0,0\r\n100,255\r\n"},
      {"data byte above 127", header + "0,0,0\r\n100,8404112\r\n"},  // 0x803C90
      {"status below 128", header + "0,0,0\r\n100,15420\r\n"},        // 0x3C3C
      {"replay time 0", header + "0,0,0\r\n0,4209808\r\n"},
      {"fraction", header + "0,0,0\r\n100.5,4209808\r\n"},
      {"missing message", header + "0,0,0\r\n100\r\n"},
  };
  for (const auto& c : cases) {
    const std::string path = TempPath("tonvale_bad.pan");
    WriteFile(path, c.bytes);
    Boxes().shown.clear();
    EXPECT_FALSE(loadpiano(path)) << c.what;
    ASSERT_EQ(Boxes().shown.size(), 1u) << c.what;
    EXPECT_NE(Boxes().shown[0].prompt.find("不是完整的电子琴乐曲文件"), std::string::npos) << c.what;
    EXPECT_EQ(Sz(233), 1) << c.what;
    EXPECT_EQ(Sz(234), 1) << c.what;
    EXPECT_EQ(PianoReplayEvents.At(1).message, 0x7F3C91) << c.what;
    EXPECT_EQ(CurrentPianoFile, "current.pan") << c.what;
    EXPECT_EQ(RecentPianoFiles(1), "空 白") << c.what;
    QFile::remove(QString::fromStdString(path));
  }
  // A file that is not there: a message, nothing changes.
  Boxes().shown.clear();
  EXPECT_FALSE(loadpiano(TempPath("tonvale_missing.pan")));
  EXPECT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Sz(234), 1);
}

TEST_F(KeyboardFiles, AFailedSaveKeepsWhatWasThereAndSaysSo) {
  // The name chosen is a folder: nothing can replace it.
  const std::string dir = TempPath("tonvale_taken.pan");
  QDir().mkpath(QString::fromStdString(dir));
  WriteFile(dir + "/inside", "kept");
  AppendReplayEvent(5000, 0x7F3C91);
  Boxes().shown.clear();
  EXPECT_FALSE(SAVEPIANO(dir));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(dir)).isDir());
  EXPECT_EQ(ReadFile(dir + "/inside"), "kept");
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].style, 48);  // the warning symbol
  EXPECT_EQ(Boxes().shown[0].title, " ");
  EXPECT_NE(Boxes().shown[0].prompt.find("原来的文件没有改变"), std::string::npos);
  QDir(QString::fromStdString(dir)).removeRecursively();
}

TEST_F(KeyboardFiles, ReopeningARecentRecordingMovesItToTheTop) {
  for (const char* p : {"e.pan", "d.pan", "c.pan", "b.pan", "a.pan"}) savefilechange2(p);
  savefilechange2("c.pan");  // the third
  EXPECT_EQ(ReadFile(UserFile("savefil2j.ini")),
            "\"c.pan\"\r\n\"a.pan\"\r\n\"b.pan\"\r\n\"d.pan\"\r\n\"e.pan\"\r\n");
  savefilechange2("f.pan");  // a new one: the oldest drops out
  EXPECT_EQ(RecentPianoFiles(5), "d.pan");
  for (int k = 1; k <= 5; ++k) RecentPianoFiles(k) = "空 白";
  loadfilelistdzq();
  EXPECT_EQ(RecentPianoFiles(1), "f.pan");
  EXPECT_EQ(RecentPianoFiles(5), "d.pan");
}

TEST_F(KeyboardFiles, SettingsFileHoldsSixteenItemsAndBadValuesKeepTheirPlaces) {
  预定();
  Sz(889) = 100;
  Sz(904) = 90;
  Sz(883) = 1;
  Sz(796) = 88;
  StrSz(34) = "面.jpg";
  Sz(13) = 1;
  Sz(1064) = 30;
  KeyboardFormColour = 255;
  saveinidzq();
  const std::string written = ReadFile(UserFile("dzqj.ini"));
  预定();
  loadinidzq();
  EXPECT_EQ(Sz(889), 100);
  EXPECT_EQ(Sz(904), 90);
  EXPECT_EQ(KeyboardFormColour, 255);
  EXPECT_EQ(Sz(883), 1);
  EXPECT_EQ(Sz(796), 88);
  EXPECT_EQ(StrSz(34), "面.jpg");
  EXPECT_EQ(Sz(13), 1);
  EXPECT_EQ(Sz(1064), 30);
  EXPECT_EQ(written.substr(0, 38), "100,127,107,127,117,107,127,107,117,90");

  // Values outside their ranges keep the places; a broken item ends the
  // reading; nothing is shown.
  预定();
  WriteFile(UserFile("dzqj.ini"), "500,-3,107,127,117,107,127,107,117,97,99999999,7,0,\"\",1,64\r\n");
  Boxes().shown.clear();
  loadinidzq();
  EXPECT_EQ(Sz(889), 127);
  EXPECT_EQ(Sz(893), 127);
  EXPECT_EQ(KeyboardFormColour, 12632256);
  EXPECT_EQ(Sz(883), 0);
  EXPECT_EQ(Sz(796), 72);
  EXPECT_EQ(Sz(13), 1);
  WriteFile(UserFile("dzqj.ini"), "1,2,\"three");
  loadinidzq();
  EXPECT_EQ(Sz(889), 1);
  EXPECT_EQ(Sz(893), 2);
  EXPECT_TRUE(Boxes().shown.empty());
}

TEST_F(KeyboardFiles, KeyMapsLoadWhatTheyHoldAndKeepTheRest) {
  for (int k = 0; k < 51; ++k) Sz(602 + k) = 7;
  // The shipped map 1 from the program folder.
  LoadKeyMap(1);
  EXPECT_EQ(Sz(602 + 10), 81);
  EXPECT_EQ(Sz(602 + 3), 90);
  // A user's own map 1 in place of the shipped one, short and then broken.
  for (int k = 0; k < 51; ++k) Sz(602 + k) = 7;
  WriteFile(UserFile("zdy1"), "65\r\n66\r\nx\r\n68\r\n");
  LoadKeyMap(1);
  EXPECT_EQ(Sz(602), 65);
  EXPECT_EQ(Sz(603), 66);
  EXPECT_EQ(Sz(604), 7);
  EXPECT_EQ(Sz(605), 7);
  WriteFile(UserFile("zdy1"), "65\r\n999\r\n");  // not a key code
  LoadKeyMap(1);
  EXPECT_EQ(Sz(603), 66);
  QFile::remove(QString::fromStdString(UserFile("zdy1")));
  // Map 4 is not there: nothing changes.
  QFile::remove(QString::fromStdString(UserFile("zdy4")));
  LoadKeyMap(4);
  EXPECT_EQ(Sz(602), 65);
  // Written and read back.
  ASSERT_TRUE(SaveKeyMap(3));
  for (int k = 0; k < 51; ++k) Sz(602 + k) = 0;
  LoadKeyMap(3);
  EXPECT_EQ(Sz(602), 65);
  EXPECT_EQ(Sz(652), 7);
}

}  // namespace
