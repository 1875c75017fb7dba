// The file menu: the save-changes question, save, save as, open, the recent
// files and new score, with scripted questions and file dialogs.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "app_test_state.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/main_window_texts.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "platform/message_box.h"
#include "platform/user_paths.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

// Opening with WriteOnly creates the file or empties an existing one, but does not create its
// folder. The text is written up to its terminating zero, so the bytes given here cannot contain a
// zero byte.
bool WriteBytes(const std::string& path, const char* bytes) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::WriteOnly) && f.write(bytes) >= 0;
}

constexpr const char* kSaveQuestion = "文件已经修改，是否需要存盘?";

// The commands work on global state: the score tables, CurrentPath, the modified flag Sz(793), and
// the scripted answers with the lists of boxes and dialogs shown. Each test therefore starts from
// ResetAppState and queues its answers before it runs a command.
class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    folder = TestFolder();
  }

  // A score that can be told apart from an empty one.
  void MarkCurrentScore(const std::string& title, const std::string& path, int modified) {
    ScoreTitle = title;
    Cells(3, 23, 0).符号类别 = 5;
    CurrentPath = path;
    Sz(793) = static_cast<Single>(modified);
  }

  // Counterpart of MarkCurrentScore: it checks the same four things, so a command that replaced
  // only the path or only the grid is noticed too.
  void ExpectScoreKept(const std::string& title, const std::string& path, int modified) {
    EXPECT_EQ(ScoreTitle, title);
    EXPECT_EQ(Cells(3, 23, 0).符号类别, 5);
    EXPECT_EQ(CurrentPath, path);
    EXPECT_EQ(Sz(793), modified);
  }

  std::string folder;
};

TEST_F(FileCommandsTest, NoQuestionWhileTheScoreIsUnmodified) {
  Sz(793) = 0;
  // 0 means that nothing was asked. No answer is queued here because no box may appear.
  EXPECT_EQ(YesNoCancel(), 0);
  EXPECT_TRUE(Boxes().shown.empty());
}

TEST_F(FileCommandsTest, QuestionOfAModifiedScoreHasYesNoCancelWithCancelDefault) {
  Sz(793) = 1;
  Boxes().answers = {kNo};
  EXPECT_EQ(YesNoCancel(), kNo);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, kSaveQuestion);
  EXPECT_EQ(Boxes().shown[0].title, "保存文件信息");
  // The sum is 3 + 48 + 512: the buttons, the icon and the third button, Cancel, as the default.
  EXPECT_EQ(Boxes().shown[0].style, kYesNoCancel + kExclamation + kDefaultButton3);  // 563
}

// Cancel in the save question abandons every command that would discard the score.
TEST_F(FileCommandsTest, CancelAbandonsNewOpenAndRecent) {
  WriteTestScore(folder + "other.mus", "Other");
  // The list counts from 1 and the menu items from 0, so RecentFiles(1) belongs to KSLQM(0). List
  // and caption are set together to keep them in step.
  RecentFiles(1) = folder + "other.mus";
  MainWindowTexts.MenuCaptions["KSLQM(0)"] = folder + "other.mus";
  const std::vector<std::function<void()>> commands = {opennew_Click, m12_Click, [] { KSLQM_Click(0); }};
  for (const auto& command : commands) {
    MarkCurrentScore("Mine", folder + "mine.mus", 1);
    Boxes().answers = {kCancel};
    // This answer must stay unused. A command that went on after Cancel would take it and load
    // other.mus, which ExpectScoreKept would show.
    Dialogs().answers = {folder + "other.mus"};
    command();
    ExpectScoreKept("Mine", folder + "mine.mus", 1);
    EXPECT_TRUE(Dialogs().shown.empty());
    // Drops the unused answer so that it cannot reach a dialog of the next command.
    Dialogs().answers.clear();
  }
}

TEST_F(FileCommandsTest, SaveAsPresetsTheNameFromPathTitleOrDefault) {
  // The path wins if it is more than the bare ".mus"; otherwise the title is used, and the default
  // name if the title is empty too. A title already ending in the extension, in either case, gets
  // no second one: "旧.MUS" stays as it is, "My Song" becomes "My Song.mus".
  struct Case {
    std::string path, title, preset;
  } cases[] = {
      {"", "", DocumentsDir() + "曲名没有设置.mus"},
      {".mus", "", DocumentsDir() + "曲名没有设置.mus"},
      {"", "My Song", DocumentsDir() + "My Song.mus"},
      {"", "旧.MUS", DocumentsDir() + "旧.MUS"},
      {"/scores/a.mus", "My Song", "/scores/a.mus"},
  };
  for (const Case& c : cases) {
    CurrentPath = c.path;
    ScoreTitle = c.title;
    // Only this case's request may be in the list, since shown[0] is examined below.
    Dialogs().shown.clear();
    EXPECT_FALSE(CXWJ_Click());  // cancelled
    ASSERT_EQ(Dialogs().shown.size(), 1u);
    const FileDialogRequest& r = Dialogs().shown[0];
    EXPECT_TRUE(r.Save);
    EXPECT_EQ(r.FileName, c.preset);
    EXPECT_EQ(r.Title, "存 新 文 件");
    EXPECT_EQ(r.Filter, "music Files (*.mus)|*.mus");
    EXPECT_EQ(CurrentPath, c.path);
  }
}

TEST_F(FileCommandsTest, SaveWithDotMusPathRunsSaveAs) {
  // A bare ".mus" counts as no file name, so the plain save has to ask for one just as for an
  // untitled score.
  CurrentPath = ".mus";
  Sz(793) = 1;
  Dialogs().answers = {folder + "new.mus"};
  ScoreTitle = "T";
  EXPECT_TRUE(m14_Click());
  EXPECT_EQ(Dialogs().shown.size(), 1u);
  EXPECT_EQ(CurrentPath, folder + "new.mus");
  EXPECT_EQ(Sz(793), 0);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "new.mus")));
}

TEST_F(FileCommandsTest, RecentMenuShowsFiveNewestFirst) {
  ScoreTitle = "T";
  for (int k = 1; k <= 6; ++k) {
    Dialogs().answers = {folder + "s" + std::to_string(k) + ".mus"};
    ASSERT_TRUE(CXWJ_Click());
  }
  // Six saves meet five places: item 0 shows s6 and item 4 shows s2, so s1 has dropped off the
  // end.
  for (int k = 0; k <= 4; ++k)
    EXPECT_EQ(RecentItemCaption(k), folder + "s" + std::to_string(6 - k) + ".mus");
}

TEST_F(FileCommandsTest, SaveAsOfThePathAlreadyFirstLeavesTheRecentList) {
  ScoreTitle = "T";
  // Each dialog takes the next answer in turn: the first save goes to a.mus, the second to b.mus.
  Dialogs().answers = {folder + "a.mus", folder + "b.mus"};
  ASSERT_TRUE(CXWJ_Click());
  ASSERT_TRUE(CXWJ_Click());
  Boxes().answers = {kYes};  // overwrite b.mus
  Dialogs().answers = {folder + "b.mus"};
  ASSERT_TRUE(CXWJ_Click());
  EXPECT_EQ(RecentItemCaption(0), folder + "b.mus");
  // Had the third save entered b.mus again, it would stand here as well and a.mus would be one
  // place lower.
  EXPECT_EQ(RecentItemCaption(1), folder + "a.mus");
}

// A failed save is not a save: the score stays modified and a command that
// would discard it does not run.
TEST_F(FileCommandsTest, FailedSaveKeepsTheModifiedFlagAndTheScore) {
  // The missing folder makes the write fail whatever rights the user running the tests has. The
  // path is not empty, so m14_Click tries it directly without a dialog.
  const std::string unwritable = folder + "no-such-folder/x.mus";
  MarkCurrentScore("Mine", unwritable, 1);
  EXPECT_FALSE(m14_Click());
  EXPECT_EQ(Sz(793), 1);
  ASSERT_FALSE(Boxes().shown.empty());
  EXPECT_EQ(Boxes().shown.back().prompt, "保存文件失败,这个文件夹不存在或者不能写入，请另选一个文件夹。");

  WriteTestScore(folder + "other.mus", "Other");
  RecentFiles(1) = folder + "other.mus";
  MainWindowTexts.MenuCaptions["KSLQM(0)"] = folder + "other.mus";
  const std::vector<std::function<void()>> commands = {opennew_Click, m12_Click, [] { KSLQM_Click(0); }};
  for (const auto& command : commands) {
    // Yes leads to the same failing save in each round. The command must stop there, before the
    // open dialog, so the dialog answer queued next stays unused.
    Boxes().answers = {kYes};
    Dialogs().answers = {folder + "other.mus"};
    command();
    ExpectScoreKept("Mine", unwritable, 1);
    EXPECT_TRUE(Dialogs().shown.empty());
    Dialogs().answers.clear();
  }
}

TEST_F(FileCommandsTest, CancelledSaveAsAfterYesAbandonsTheCommand) {
  WriteTestScore(folder + "other.mus", "Other");
  MarkCurrentScore("Mine", "", 1);
  Boxes().answers = {kYes};
  // The score has no path, so Yes opens the save dialog first, and nullopt cancels it. The second
  // answer would be taken only if the command went on to open a file.
  Dialogs().answers = {std::nullopt, folder + "other.mus"};  // save as cancelled, then the open dialog
  m12_Click();
  ExpectScoreKept("Mine", "", 1);
  EXPECT_EQ(Dialogs().shown.size(), 1u);  // only the save dialog was shown
  EXPECT_TRUE(Dialogs().shown[0].Save);
}

TEST_F(FileCommandsTest, YesSavesThenOpens) {
  WriteTestScore(folder + "other.mus", "Other");
  // mine.mus does not exist yet, so finding it afterwards proves that Yes saved the score. As the
  // path is set, that save shows no dialog, and shown[0] below is the open dialog.
  MarkCurrentScore("Mine", folder + "mine.mus", 1);
  Boxes().answers = {kYes};
  Dialogs().answers = {folder + "other.mus"};
  m12_Click();
  EXPECT_EQ(ScoreTitle, "Other");
  EXPECT_EQ(CurrentPath, folder + "other.mus");
  EXPECT_EQ(Sz(793), 0);
  EXPECT_EQ(RecentItemCaption(0), folder + "other.mus");
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "mine.mus")));
  EXPECT_EQ(Dialogs().shown[0].Title, "调入旧曲");
  EXPECT_EQ(Dialogs().shown[0].FileName, "*.mus");
  EXPECT_FALSE(Dialogs().shown[0].Save);
}

// A file no reader accepts, or one that is gone, leaves the open score alone.
TEST_F(FileCommandsTest, FailedOpenLeavesTheScoreAndItsPath) {
  const std::string bad = folder + "bad.mus";
  ASSERT_TRUE(WriteBytes(bad, "not a score\r\n"));
  for (const std::string& chosen : {bad, folder + "missing.mus"}) {
    MarkCurrentScore("Mine", folder + "mine.mus", 1);
    Boxes().answers = {kNo};
    Dialogs().answers = {chosen};
    m12_Click();
    ExpectScoreKept("Mine", folder + "mine.mus", 1);
  }
}

// A refused file gives back everything the load had emptied: the grid and
// the large tables (change marks, line settings, part names, lyrics) come
// back as they were, also when the file before was refused or taken.
TEST_F(FileCommandsTest, RefusedOpenGivesBackEveryTableOfTheScore) {
  const std::string bad = folder + "bad.mus";
  // Unlike a file whose first line is already wrong, this one begins with a score's header line
  // and breaks off in the data after it.
  ASSERT_TRUE(WriteBytes(bad, "\"raroriZod#5.1\"\r\n1,2,"));
  auto refuse = [&] {
    // An unmodified score raises no question, and an answer queued for it would be left over for a
    // later box. This matters for the last call, made just after good.mus was opened.
    if (Sz(793) == 1) Boxes().answers = {kNo};
    Dialogs().answers = {bad};
    m12_Click();
  };

  MarkCurrentScore("Mine", folder + "mine.mus", 1);
  // The entries lie well inside their tables, not only at the start, so that a table given back
  // only in part is noticed.
  ChangeMark& m = ChangeMarkTable(4321);
  m.Used = 1;
  m.Tempo = 77;
  m.Volume[3] = 55;
  LineStyleTable(2).HasSettings = 1;
  LineStyleTable(2).ExtraSpacing = 240;
  PartNames(1) = "长笛";
  LineTexts(5) = "春 天 来 了";
  Cells(9, 20, 5).符号类别 = 5;
  // Row 46 counts the symbols of a column; the one note put in column 9 makes it 1.
  Cells(9, 46, 5).符号类别 = 1;
  refuse();
  ExpectScoreKept("Mine", folder + "mine.mus", 1);
  EXPECT_EQ(ChangeMarkTable(4321).Used, 1);
  EXPECT_EQ(ChangeMarkTable(4321).Tempo, 77);
  EXPECT_EQ(ChangeMarkTable(4321).Volume[3], 55);
  EXPECT_EQ(LineStyleTable(2).HasSettings, 1);
  EXPECT_EQ(LineStyleTable(2).ExtraSpacing, 240);
  EXPECT_EQ(PartNames(1), "长笛");
  EXPECT_EQ(LineTexts(5), "春 天 来 了");
  EXPECT_EQ(Cells(9, 20, 5).符号类别, 5);
  // The page drawn after the first refusal completed the line starts; from
  // then on every refusal leaves the very bytes a save writes.
  const std::string mine = ScoreFileBytes();
  // The second round starts from what the first refusal gave back, so a loss that builds up over
  // repeated refusals shows as well.
  for (int attempt = 0; attempt < 2; ++attempt) {
    refuse();
    EXPECT_EQ(ScoreFileBytes(), mine) << "refusal " << attempt;
  }

  NewScore();
  PartNames(0) = "单簧管";
  WriteTestScore(folder + "good.mus", "Good");
  MarkCurrentScore("Mine", folder + "mine.mus", 1);
  Boxes().answers = {kNo};
  Dialogs().answers = {folder + "good.mus"};
  m12_Click();
  // The comparisons below mean something only if good.mus really was opened, so the test stops
  // here otherwise.
  ASSERT_EQ(CurrentPath, folder + "good.mus");
  const std::string good = ScoreFileBytes();
  EXPECT_EQ(PartNames(0), "单簧管");
  refuse();
  EXPECT_EQ(ScoreFileBytes(), good);
  EXPECT_EQ(CurrentPath, folder + "good.mus");
}

TEST_F(FileCommandsTest, UnreadableRecentFileLeavesTheScoreAndItsPath) {
  RecentFiles(1) = folder + "gone.mus";
  MainWindowTexts.MenuCaptions["KSLQM(0)"] = folder + "gone.mus";
  // With the flag at 0 no question comes up, so the command goes straight to the missing file.
  MarkCurrentScore("Mine", folder + "mine.mus", 0);
  KSLQM_Click(0);
  ExpectScoreKept("Mine", folder + "mine.mus", 0);
  // The entry keeps its place although its file could not be read.
  EXPECT_EQ(RecentItemCaption(0), folder + "gone.mus");
}

TEST_F(FileCommandsTest, RecentFileOpensAndMovesToTheTop) {
  WriteTestScore(folder + "r1.mus", "R1");
  WriteTestScore(folder + "r2.mus", "R2");
  std::string p2 = folder + "r2.mus", p1 = folder + "r1.mus";
  // Each call puts its path at the top. After p2 and then p1 the menu reads r1, r2, so item 1 is
  // r2; opening it swaps the two.
  Savefilechange(p2);
  Savefilechange(p1);
  KSLQM_Click(1);
  EXPECT_EQ(ScoreTitle, "R2");
  EXPECT_EQ(CurrentPath, p2);
  EXPECT_EQ(Sz(793), 0);
  EXPECT_EQ(RecentItemCaption(0), p2);
  EXPECT_EQ(RecentItemCaption(1), p1);
}

TEST_F(FileCommandsTest, EmptyRecentSlotDoesNothingAfterTheQuestion) {
  // This caption marks a place without a file. The question is asked before the place is looked
  // at, so one box appears even though nothing is opened.
  MainWindowTexts.MenuCaptions["KSLQM(2)"] = "空 白";
  MarkCurrentScore("Mine", folder + "mine.mus", 1);
  Boxes().answers = {kNo};
  KSLQM_Click(2);
  EXPECT_EQ(Boxes().shown.size(), 1u);
  ExpectScoreKept("Mine", folder + "mine.mus", 1);
}

// Refusing to overwrite keeps the old path, so a later plain save cannot
// write over the refused file.
TEST_F(FileCommandsTest, RefusedOverwriteKeepsTheOldPath) {
  WriteTestScore(folder + "theirs.mus", "Theirs");
  // Run once for an untitled score and once for one with a path, since either must keep the path
  // it had.
  for (const std::string& start : {std::string(), folder + "mine.mus"}) {
    MarkCurrentScore("Mine", start, 1);
    Boxes().answers = {kNo};
    Dialogs().answers = {folder + "theirs.mus"};
    EXPECT_FALSE(CXWJ_Click());
    ASSERT_FALSE(Boxes().shown.empty());
    EXPECT_EQ(Boxes().shown.back().prompt, "同名文件已经存在，是否需要覆盖之");
    EXPECT_EQ(Boxes().shown.back().title, "储存文件信息");
    EXPECT_EQ(Boxes().shown.back().style, kYesNo + kExclamation + kDefaultButton2);  // 308
    EXPECT_EQ(CurrentPath, start);
    EXPECT_EQ(Sz(793), 1);
  }
  // The plain save of the untitled score asks for a name again.
  CurrentPath.clear();
  Dialogs().shown.clear();
  // No dialog answer is left, so this save is cancelled; what counts is that it asked at all.
  m14_Click();
  EXPECT_EQ(Dialogs().shown.size(), 1u);
  std::string theirs = folder + "theirs.mus";
  // The score is emptied first, so the title checked below can come only from the file, which
  // shows that theirs.mus was not overwritten.
  NewScore();
  ASSERT_TRUE(LoadScoreFile(theirs));
  EXPECT_EQ(ScoreTitle, "Theirs");
}

TEST_F(FileCommandsTest, NewScoreClearsPathTitleAndFlag) {
  MarkCurrentScore("Mine", folder + "mine.mus", 1);
  Boxes().answers = {kNo};
  opennew_Click();
  EXPECT_EQ(CurrentPath, "");
  EXPECT_EQ(ScoreTitle, "");
  EXPECT_EQ(Cells(3, 23, 0).符号类别, 0);
  // With the flag back at 0, the next command that discards the score asks nothing.
  EXPECT_EQ(Sz(793), 0);
}

}  // namespace
