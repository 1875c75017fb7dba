// Older "rez#2.5" scores opened from the window that main builds: converted
// to the current layout, saved beside the old file and made current.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <string>

#include "editor_fixture.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/main_window_texts.h"
#include "model/old_score_file.h"
#include "model/score_file.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/message_box.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"
#include "drawing/pass_cell.h"

namespace {

const std::string kHandCheckStart = "您调入的是旧版的文件，";

QByteArray Bytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const std::string& path, const QByteArray& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class OldScoreWindowTest : public EditorTest {
 protected:
  // The hand-made fixture copied as folder/name.
  std::string CopyFixture(const std::string& name) {
    const std::string path = folder + name;
    Write(path, Bytes(std::string(TONVALE_FIXTURES) + "/old_format.mus"));
    return path;
  }
  std::string folder = TestFolder();
};

TEST_F(OldScoreWindowTest, OpenConvertsSavesBesideAndMakesTheNewNameCurrent) {
  MainWindow& w = Start();
  const std::string old = CopyFixture("a.mus");
  const QByteArray before = Bytes(old);
  Dialogs().answers = {old};
  Boxes().shown.clear();
  w.MenuAction("m12")->trigger();

  EXPECT_EQ(Bytes(old), before);  // the old file stays as it was
  const std::string converted = folder + "aTvcv.mus";
  EXPECT_EQ(CurrentPath, converted);
  EXPECT_EQ(IsOldScoreFile(converted), 0);
  ASSERT_FALSE(Boxes().shown.empty());
  EXPECT_EQ(Boxes().shown.back().prompt.rfind(kHandCheckStart, 0), 0u);
  EXPECT_EQ(ScoreTitle, "a");  // the title read is replaced by the file's name
  EXPECT_EQ(ColumnsPerRow, 57);

  // The cells, as read back from the converted file.
  const ScoreCell& note = Cells.Read(10, 21, 0);
  EXPECT_EQ(note.符号类别, 5);
  EXPECT_EQ(note.附点音符, 2);  // two dots two columns on over an empty column
  EXPECT_EQ(note.共组合标, 1);
  EXPECT_EQ(note.共颠倒标, 1);
  EXPECT_EQ(note.音符头, 1);
  EXPECT_EQ(note.增减时线, 12);
  EXPECT_EQ(note.yingl, 60);
  EXPECT_EQ(Cells.Read(12, 21, 0).符号类别, 0);
  EXPECT_EQ(Cells.Read(20, 21, 0).附点音符, 1);  // a dot right beside its note
  EXPECT_EQ(Cells.Read(20, 21, 0).共颠倒标, 0);
  EXPECT_EQ(Cells.Read(21, 21, 0).符号类别, 0);
  EXPECT_EQ(Cells.Read(40, 34, 0).符号类别, 4);   // old rows 33 and 34 both in 34
  EXPECT_EQ(Cells.Read(42, 34, 0).符号类别, 4);
  EXPECT_EQ(Cells.Read(40, 34, 0).共组合标, 0);
  EXPECT_EQ(Cells.Read(50, 16, 0).符号类别, 5);   // mode 20: a note with head 2
  EXPECT_EQ(Cells.Read(50, 16, 0).音符头, 2);
  // Old line 1 follows the 79 columns of line 0 on the 54-column lines: its
  // column 10 lands in column 35 of line 1, and the record of column 81
  // (column 27 of line 1) was dropped.
  EXPECT_EQ(Cells.Read(35, 21, 1).符号类别, 5);
  EXPECT_EQ(Cells.Read(27, 21, 1).符号类别, 0);
  // Line 0's start values: treble clef, one sharp, on every line.
  EXPECT_EQ(Cells.Read(FirstColumn, 5, 0).符号类别, 19);
  EXPECT_EQ(Cells.Read(FirstColumn, 5, 0).升降记号, 1);
  EXPECT_EQ(Cells.Read(FirstColumn, 5, 1).升降记号, 1);
  EXPECT_EQ(LineTexts(0), "第一行歌词");
  EXPECT_EQ(MusicBy, "作曲者");
}

// On the old layout, before the conversion: the rows as they are mapped.
TEST_F(OldScoreWindowTest, ReaderMapsTheOldRowsOnTheOldLayout) {
  Start();
  NewScore();
  ASSERT_EQ(ReadOldScoreFile(CopyFixture("rows.mus")), OldReadResult::Complete);
  EXPECT_EQ(ColumnsPerRow, 81);
  EXPECT_EQ(Cells.Read(30, 45, 0).符号类别, 40);  // old row 35: the bar-line row
  EXPECT_EQ(Cells.Read(40, 34, 0).符号类别, 4);   // old rows 33 and 34 both in 34
  EXPECT_EQ(Cells.Read(42, 34, 0).符号类别, 4);
  EXPECT_EQ(Cells.Read(80, 21, 0).符号类别, 0);
  EXPECT_EQ(Cells.Read(FirstColumn, 5, 0).符号类别, 19);  // written when line 1 begins
  EXPECT_EQ(Cells.Read(FirstColumn, 46, 0).符号类别, 1);
  EXPECT_EQ(Cells.Read(FirstColumn, 5, 1).符号类别, 0);   // none for the last line read
}

// The recent-file menu makes the converted name current too; the new name
// comes from the extension in any letter case.
TEST_F(OldScoreWindowTest, RecentFileMenuMakesTheConvertedNameCurrent) {
  MainWindow& w = Start();
  const std::string old = CopyFixture("b.MUS");
  MainWindowTexts.MenuCaptions["KSLQM(0)"] = old;
  w.MenuAction("KSLQM(0)")->trigger();
  EXPECT_EQ(CurrentPath, folder + "bTvcv.mus");
  EXPECT_EQ(Cells.Read(10, 21, 0).符号类别, 5);
  EXPECT_EQ(w.MenuAction("KSLQM(0)")->text().toStdString(), folder + "bTvcv.mus");
}

TEST_F(OldScoreWindowTest, ConvertedNames) {
  struct Case {
    const char* path;
    const char* converted;
  } cases[] = {
      {"/d/a.mus", "/d/aTvcv.mus"}, {"/d/a.MUS", "/d/aTvcv.mus"}, {"/d/a.b.mus", "/d/a.bTvcv.mus"},
      {"/d/a", "/d/aTvcv.mus"},     {"/d/a.txt", "/d/a.txtTvcv.mus"}, {"/d/.mus", "/d/.musTvcv.mus"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertedScorePath(c.path), c.converted) << c.path;
}

// A damaged file, a score longer than the conversion holds and a declined
// overwrite are reported; nothing is written and the score open before stays,
// with its own column count, and draws without a fault.
TEST_F(OldScoreWindowTest, FailuresAreReportedAndWriteNothing) {
  MainWindow& w = Start();
  const QByteArray good = Bytes(std::string(TONVALE_FIXTURES) + "/old_format.mus");
  struct Case {
    const char* name;
    QByteArray bytes;
    bool convertedExists;
  } cases[] = {
      {"cut.mus", good.left(good.indexOf("64,64")), false},
      {"bad.mus", QByteArray(good).replace("10,20,60,4,1,0", "10,20,x,4,1,0"), false},
      {"long.mus",
       QByteArray(good)
           .replace("1,0,100,0,4,4,1,", "1,0,100,0,4,4,1500,")
           .replace("\r\n3,10,0,0,14,0", QByteArray(",\"\"").repeated(1499) + "\r\n3,10,0,0,14,0"),
       false},
      {"exists.mus", good, true},
  };
  for (const Case& c : cases) {
    const std::string old = folder + c.name;
    Write(old, c.bytes);
    const std::string converted = ConvertedScorePath(old);
    if (c.convertedExists) Write(converted, "keep");
    CurrentPath = folder + "before.mus";
    ScoreTitle = "之前";
    Boxes().shown.clear();
    Boxes().answers = {kNo};
    Dialogs().answers = {old};
    const int64_t faults = DrawingFaultCount();
    w.MenuAction("m12")->trigger();
    EXPECT_EQ(ColumnsPerRow, 57) << c.name;
    EXPECT_EQ(DrawingFaultCount(), faults) << c.name;
    EXPECT_EQ(CurrentPath, folder + "before.mus") << c.name;
    EXPECT_EQ(ScoreTitle, "之前") << c.name;
    EXPECT_EQ(Bytes(old), c.bytes) << c.name;
    if (c.convertedExists)
      EXPECT_EQ(Bytes(converted), QByteArray("keep")) << c.name;
    else
      EXPECT_FALSE(QFile::exists(QString::fromStdString(converted))) << c.name;
    ASSERT_FALSE(Boxes().shown.empty()) << c.name;
    EXPECT_NE(Boxes().shown.back().prompt.rfind(kHandCheckStart, 0), 0u) << c.name;
  }
}

}  // namespace
