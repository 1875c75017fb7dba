// The file commands in the window that main builds: menu items, their
// shortcuts and the toolbar's save and open buttons, with scripted questions
// and file dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/undo_rings.h"
#include "dialog_controls.h"
#include "editor_fixture.h"
#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/window_lifecycle.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "model/arc_labels.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "platform/message_box.h"
#include "platform/text_box_guard.h"
#include "platform/user_paths.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

constexpr const char* kSaveQuestion = "文件已经修改，是否需要存盘?";
// A read-only file: what to do here, as every writer says it (no mouse
// gesture of another system).
constexpr const char* kSaveFailed = "保存文件失败,这个文件是只读的，请先去掉它的只读属性，或者另取一个文件名。";

std::string ReadAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

bool Shown(const std::string& text) {
  for (const ShownBox& b : Boxes().shown)
    if (b.prompt == text) return true;
  return false;
}

class FileCommandsWindowTest : public EditorTest {
 protected:
  MainWindow& StartActive(const std::string& commandLine = "") {
    MainWindow& w = Start(commandLine);
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    folder = TestFolder();
    return w;
  }
  // A score that can be told apart from an empty one.
  void MarkScore(const std::string& title, const std::string& path) {
    ScoreTitle = title;
    Cells(5, 23, 0).符号类别 = 5;
    CurrentPath = path;
    Sz(793) = 1;
  }
  void ClickButton(MainWindow& w, const std::string& key) {
    QAction* action = w.ButtonAction(key);
    QWidget* button = w.Toolbar(0)->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  std::string folder;
};

TEST_F(FileCommandsWindowTest, CtrlSWithAPathWritesTheFileAndClearsTheFlag) {
  MainWindow& w = StartActive();
  MarkScore("存", folder + "a.mus");
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Exists(folder + "a.mus"));
  EXPECT_EQ(Sz(793), 0);
  EXPECT_TRUE(Dialogs().shown.empty());
}

TEST_F(FileCommandsWindowTest, SaveButtonSavesAndOpenButtonOpens) {
  MainWindow& w = StartActive();
  MarkScore("按钮", folder + "b.mus");
  ClickButton(w, "a1");
  ASSERT_TRUE(Exists(folder + "b.mus"));
  EXPECT_EQ(Sz(793), 0);

  MarkScore("别的", "");
  Sz(793) = 0;
  Dialogs().answers = {folder + "b.mus"};
  ClickButton(w, "a2");
  EXPECT_EQ(ScoreTitle, "按钮");
  EXPECT_EQ(CurrentPath, folder + "b.mus");
}

// A score whose lyric is far longer than a page could show opens at once
// with the lyric cut, and says so.
TEST_F(FileCommandsWindowTest, AScoreWithAHugeLyricOpensWithItCut) {
  MainWindow& w = StartActive();
  MarkScore("长歌", folder + "long.mus");
  LineTexts(0) = std::string(3 << 20, 'a');
  ClickButton(w, "a1");
  ASSERT_EQ(Sz(793), 0);
  Boxes().answers = {kNo};
  w.MenuAction("opennew")->trigger();
  ASSERT_EQ(ScoreTitle, "");
  Boxes().shown.clear();
  Dialogs().answers = {folder + "long.mus"};
  ClickButton(w, "a2");
  EXPECT_EQ(ScoreTitle, "长歌");
  EXPECT_EQ(LineTexts(0), std::string(64 * 1024, 'a'));
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "乐谱中有的文字太长，超过了页面能显示的长度，已经截短。");
}

TEST_F(FileCommandsWindowTest, SaveAsWritesTheNewNameWithItsExtensionInTheDocumentsFolder) {
  MainWindow& w = StartActive();
  MarkScore("My Song", "");
  Dialogs().answers = {folder + "typed"};
  w.MenuAction("CXWJ")->trigger();
  ASSERT_EQ(Dialogs().shown.size(), 1u);
  EXPECT_EQ(Dialogs().shown[0].FileName, DocumentsDir() + "My Song.mus");
  EXPECT_TRUE(Exists(folder + "typed.mus"));
  EXPECT_FALSE(Exists(folder + "typed"));
  EXPECT_EQ(CurrentPath, folder + "typed.mus");
  EXPECT_EQ(Sz(793), 0);
  EXPECT_EQ(w.MenuAction("KSLQM(0)")->text().toStdString(), folder + "typed.mus");

  // A score with a path proposes that path, its folder included.
  Dialogs().shown.clear();
  Dialogs().answers = {folder + "second.MUS"};
  w.MenuAction("CXWJ")->trigger();
  EXPECT_EQ(Dialogs().shown[0].FileName, folder + "typed.mus");
  EXPECT_TRUE(Exists(folder + "second.MUS"));
  EXPECT_EQ(CurrentPath, folder + "second.MUS");
}

TEST_F(FileCommandsWindowTest, NewScoreWithChangesAsksAndCancelKeepsEverything) {
  MainWindow& w = StartActive();
  MarkScore("留下", folder + "keep.mus");
  Boxes().answers = {kCancel};
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, kSaveQuestion);
  EXPECT_EQ(ScoreTitle, "留下");
  EXPECT_EQ(Cells(5, 23, 0).符号类别, 5);
  EXPECT_EQ(CurrentPath, folder + "keep.mus");
  EXPECT_EQ(Sz(793), 1);

  Boxes().answers = {kNo};
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(ScoreTitle, "");
  EXPECT_EQ(CurrentPath, "");
  EXPECT_EQ(Sz(793), 0);
}

TEST_F(FileCommandsWindowTest, RecentFileOpensFromItsMenuItem) {
  MainWindow& w = StartActive();
  WriteTestScore(folder + "r.mus", "最近");
  Dialogs().answers = {folder + "r.mus"};
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(ScoreTitle, "最近");
  Boxes().answers = {kNo};
  w.MenuAction("opennew")->trigger();
  ASSERT_EQ(ScoreTitle, "");
  EXPECT_EQ(w.MenuAction("KSLQM(0)")->text().toStdString(), folder + "r.mus");
  w.MenuAction("KSLQM(0)")->trigger();
  EXPECT_EQ(ScoreTitle, "最近");
  EXPECT_EQ(CurrentPath, folder + "r.mus");
  EXPECT_EQ(Sz(793), 0);
}

// An empty entry does nothing, whichever of its two captions it shows: the
// menu's own before a list is read, or the one the list writes for a gap.
TEST_F(FileCommandsWindowTest, EmptyRecentEntriesOpenNothing) {
  MainWindow& w = StartActive();
  WriteTestScore(folder + "only.mus", "唯一");
  struct Case {
    const char* item;
    const char* caption;  // as the item reads
    bool listed;          // after a list with one path was read
  } cases[] = {
      {"KSLQM(0)", "空白", false}, {"KSLQM(4)", "空白", false},
      {"KSLQM(1)", "空 白", true}, {"KSLQM(4)", "空 白", true},
  };
  for (const Case& c : cases) {
    if (c.listed) {
      Dialogs().answers = {folder + "only.mus"};
      QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
      ASSERT_EQ(ScoreTitle, "唯一");
    }
    ASSERT_EQ(w.MenuAction(c.item)->text().toStdString(), c.caption) << c.item;
    MarkScore("留着", folder + "kept.mus");
    Sz(793) = 0;
    Boxes().shown.clear();
    w.MenuAction(c.item)->trigger();
    EXPECT_TRUE(Boxes().shown.empty()) << c.item << " " << c.caption << ": " << Boxes().shown[0].prompt;
    EXPECT_EQ(ScoreTitle, "留着") << c.item;
    EXPECT_EQ(CurrentPath, folder + "kept.mus") << c.item;
  }
}

TEST_F(FileCommandsWindowTest, ExitWithChangesAsksAndYesSaves) {
  MainWindow& w = StartActive();
  MarkScore("走前存", folder + "exit.mus");
  Boxes().answers = {kYes};
  w.MenuAction("m16")->trigger();
  ASSERT_FALSE(Boxes().shown.empty());
  EXPECT_EQ(Boxes().shown[0].prompt, kSaveQuestion);
  EXPECT_TRUE(Exists(folder + "exit.mus"));
  EXPECT_TRUE(ProgramEnding);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(IniItem(24), "0");
}

// Every close request is answered: Cancel keeps the window, the next request
// closes it.
TEST_F(FileCommandsWindowTest, EveryCloseRequestIsAnswered) {
  MainWindow& w = StartActive();
  MarkScore("关", folder + "close.mus");
  Boxes().answers = {kCancel};
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(ProgramEnding);
  Boxes().answers = {kNo};
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(ProgramEnding);
  EXPECT_EQ(Boxes().shown.size(), 2u);
}

// Closing the main window unloads the settings, preview and page set-up
// windows with it, in this order.
TEST_F(FileCommandsWindowTest, ClosingUnloadsTheOtherWindows) {
  MainWindow& w = StartActive();
  std::vector<std::string> routes;
  SetCommandWatch([&](const std::string& name, const std::string&, int, bool) { routes.push_back(name); });
  EXPECT_TRUE(w.close());
  SetCommandWatch(nullptr);
  EXPECT_EQ(routes, (std::vector<std::string>{"OpenDlg.Unload", "printshow.Unload", "SeZiWindow.Unload"}));
  EXPECT_TRUE(ProgramEnding);
}

// A refused open gives back the whole open score: its arc IDs go on where
// they were, its change marks stand and undo still restores its steps.
TEST_F(FileCommandsWindowTest, RefusedOpenKeepsTheArcCounterAndTheUndoSteps) {
  MainWindow& w = StartActive();
  MarkScore("原来", folder + "mine.mus");
  ArcIdCounter = 7;
  ChangeMarkTable(4999).Used = 1;
  ChangeMarkTable(4999).Tempo = 88;
  ChangeMarkTable(4999).Drum[47][20] = 3;
  ChangeMarkTable(5000).MarkInForce = 4999;
  const ChangeMarkStore marks = ChangeMarkTable;
  BeginUndoStep();
  SaveCellForUndo(9, 23, 0);
  Cells(9, 23, 0).符号类别 = 5;
  Sz(793) = 0;
  QFile bad(QString::fromStdString(folder + "bad.mus"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("\"raroriZod#5.1\"\r\nbroken");
  bad.close();
  for (const std::string& chosen : {folder + "bad.mus", folder + "missing.mus"}) {
    Dialogs().answers = {chosen};
    w.MenuAction("m12")->trigger();
    EXPECT_EQ(ScoreTitle, "原来");
    EXPECT_EQ(CurrentPath, folder + "mine.mus");
    EXPECT_EQ(ArcIdCounter, 7);
    EXPECT_TRUE(ChangeMarkTable == marks);
    EXPECT_TRUE(w.ButtonAction("a53")->isEnabled());
  }
  EXPECT_TRUE(Shown(std::string("无法读入乐谱：找不到这个文件，或者没有读它的权限。\n") + folder + "missing.mus"));
  EXPECT_EQ(NewArcId(), 8);
  UndoStep();
  EXPECT_EQ(Cells(9, 23, 0).符号类别, 0);
}

TEST_F(FileCommandsWindowTest, ReadOnlyFileIsNeverReplacedAndPermissionsStay) {
  StartActive();
  const QString readOnly = QString::fromStdString(folder + "ro.mus");
  {
    QFile f(readOnly);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("OLD");
  }
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  MarkScore("只读", folder + "ro.mus");
  EXPECT_FALSE(m14_Click());
  EXPECT_TRUE(Shown(kSaveFailed));
  EXPECT_EQ(ReadAll(folder + "ro.mus"), "OLD");
  EXPECT_EQ(Sz(793), 1);

  const QString shared = QString::fromStdString(folder + "shared.mus");
  {
    QFile f(shared);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::WriteGroup | QFileDevice::ReadOther;
  QFile::setPermissions(shared, permissions);
  MarkScore("共享", folder + "shared.mus");
  EXPECT_TRUE(m14_Click());
  EXPECT_EQ(QFile::permissions(shared) & 0x7077, permissions & 0x7077);
  EXPECT_NE(ReadAll(folder + "shared.mus"), "");

  // A new file gets the ordinary permissions, and saving it again keeps them.
  MarkScore("新", folder + "fresh.mus");
  ASSERT_TRUE(m14_Click());
  ASSERT_TRUE(m14_Click());
  const auto fresh = QFile::permissions(QString::fromStdString(folder + "fresh.mus"));
  EXPECT_TRUE(fresh & QFileDevice::ReadOwner);
  EXPECT_TRUE(fresh & QFileDevice::WriteOwner);
}

TEST_F(FileCommandsWindowTest, TextGbkCannotHoldIsNeverDroppedSilently) {
  MainWindow& w = StartActive();
  // A save that would turn characters into "?" asks first; No saves nothing.
  MarkScore("歌😀", folder + "emoji.mus");
  Boxes().answers = {kNo};
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_NE(Boxes().shown[0].prompt.find("?"), std::string::npos);
  EXPECT_FALSE(Exists(folder + "emoji.mus"));
  EXPECT_EQ(Sz(793), 1);
  Boxes().answers = {kYes};
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Exists(folder + "emoji.mus"));

  // A lyric box refuses such characters with a message.
  Boxes().shown.clear();
  Form1.Text1[0].Visible = Form1.Text1[0].Enabled = true;
  Form1.Changed();
  w.Refresh(true);
  QPlainTextEdit* box = w.LyricBox(0);
  box->setFocus();
  QTest::keyClicks(box, "la");
  box->insertPlainText(QString::fromUtf8("词한😀"));  // as a paste puts it in
  EXPECT_EQ(box->toPlainText().toStdString(), "la词");
  EXPECT_EQ(Form1.Text1[0].Text, "la词");
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, kRefusedCharactersMessage);

  // A recent path that GBK cannot hold still opens from its menu item.
  const std::string hangul = folder + "한국.mus";
  WriteTestScore(hangul, "韩");
  Savefilechange(hangul);
  RecentFiles(1).clear();
  Savefilelist();
  EXPECT_EQ(RecentFiles(1), hangul);
  Sz(793) = 0;
  w.MenuAction("KSLQM(0)")->trigger();
  EXPECT_EQ(ScoreTitle, "韩");
  EXPECT_EQ(CurrentPath, hangul);
}

// What a write cut short left in the per-user folder goes at the next start:
// only the temporary files of the program's own files there; look-alikes of
// other temporary names may be the user's (a copy "musj.ini.backup") and stay.
TEST_F(FileCommandsWindowTest, LeftoverTempFilesAreRemovedAtStart) {
  const char* removed[] = {"temp.mus.tonvale-save-Ab12Cd", "musj.ini.tonvale-save-x9y8z7",
                           "savefilew.ini.tonvale-save-000000"};
  const char* kept[] = {"temp.mus.keep", "temp.mus.Ab12Cd", "musj.ini.backup", "other.mus.tonvale-save-Ab12Cd"};
  for (const char* name : removed) WriteAll(UserFile(name), "left");
  for (const char* name : kept) WriteAll(UserFile(name), "mine");
  StartActive();
  for (const char* name : removed) EXPECT_FALSE(Exists(UserFile(name))) << name;
  for (const char* name : kept) {
    EXPECT_EQ(ReadAll(UserFile(name)), "mine") << name;
    QFile::remove(QString::fromStdString(UserFile(name)));
  }
}

// Beside "a.mus" stand a user's own files that look like temporary files,
// another score's leftover, a link and a folder of the temporary name, and
// one real leftover of a save of "a.mus" cut short. Opening or saving
// "a.mus", in each way the window offers, removes that leftover alone.
TEST_F(FileCommandsWindowTest, OpeningOrSavingAScoreRemovesItsOwnLeftoverAlone) {
  struct Case {
    const char* name;
    bool open;  // opens the score (its title then comes from the file)
    std::function<void(MainWindow&, const std::string& path)> act;
  } cases[] = {
      {"open button", true,
       [this](MainWindow& w, const std::string& path) {
         Dialogs().answers = {path};
         ClickButton(w, "a2");
       }},
      {"recent file", true,
       [](MainWindow& w, const std::string& path) {
         Savefilechange(path);  // as an earlier opening of it did
         w.Refresh();
         ASSERT_EQ(w.MenuAction("KSLQM(0)")->text().toStdString(), path);
         w.MenuAction("KSLQM(0)")->trigger();
       }},
      {"command line", true, nullptr},
      {"save button", false,
       [this](MainWindow& w, const std::string& path) {
         MarkScore("存", path);
         ClickButton(w, "a1");
       }},
      {"save as", false,
       [this](MainWindow& w, const std::string& path) {
         MarkScore("存", "");
         Dialogs().answers = {path};
         Boxes().answers = {kYes};  // replace the file
         w.MenuAction("CXWJ")->trigger();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = TestFolder();
    const std::string path = dir + "a.mus";
    WriteTestScore(path, "旧的");
    const std::string old = ReadAll(path);
    const char* mine[] = {"a.mus.backup", "a.mus.old123", "a.mus.ABC123", "b.mus.tonvale-save-Xy12Ab"};
    for (const char* name : mine) WriteAll(dir + name, name);
    ASSERT_TRUE(QFile::link(QString::fromStdString(dir + "a.mus.backup"),
                            QString::fromStdString(dir + "a.mus.tonvale-save-Lnk123")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir + "a.mus.tonvale-save-Dir123")));
    WriteAll(dir + "a.mus.tonvale-save-Dir123/inside", "inside");
    WriteAll(dir + "a.mus.tonvale-save-Ab12Cd", "left by a save cut short");

    MainWindow& w = StartActive(c.act ? "" : path);
    if (c.act) c.act(w, path);
    EXPECT_EQ(CurrentPath, path);
    EXPECT_EQ(Sz(793), 0);
    if (c.open) {
      EXPECT_EQ(ScoreTitle, "旧的");
    } else {
      EXPECT_NE(ReadAll(path), old);
    }
    EXPECT_FALSE(Exists(dir + "a.mus.tonvale-save-Ab12Cd"));
    for (const char* name : mine) EXPECT_EQ(ReadAll(dir + name), name) << name;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dir + "a.mus.tonvale-save-Lnk123")).isSymLink());
    EXPECT_EQ(ReadAll(dir + "a.mus.tonvale-save-Dir123/inside"), "inside");
    QStringList names = QDir(QString::fromStdString(dir)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                                    QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(names, (QStringList{"a.mus", "a.mus.ABC123", "a.mus.backup", "a.mus.old123",
                                  "a.mus.tonvale-save-Dir123", "a.mus.tonvale-save-Lnk123",
                                  "b.mus.tonvale-save-Xy12Ab"}));
    CloseEditor();
    ResetAppState();
  }
}

TEST_F(FileCommandsWindowTest, UnreadableCommandLineScoreIsReportedAndTheUntitledScoreStays) {
  const std::string missing = TestFolder() + "none.mus";
  Start(missing);
  EXPECT_TRUE(Shown(std::string("无法读入乐谱：找不到这个文件，或者没有读它的权限。\n") + missing));
  EXPECT_EQ(CurrentPath, "");
  EXPECT_EQ(ScoreTitle, "");
  // The start's own score with its bar lines, as the page showed it behind
  // the message.
  int bars = 0;
  for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c) bars += Cells(c, 45, 0).符号类别 == 4;
  EXPECT_GT(bars, 0);
}

// The lines a page shows, as the page pass keeps their map between redraws:
// after each way the line settings change in the window (a line hidden in
// its dialog, a part deleted from it, a new score, a score opened, an open
// refused and the score before it given back) the page is drawn with the
// map, run numbers and picture a map built afresh gives.
TEST_F(FileCommandsWindowTest, ThePageShowsTheLinesOfTheSettingsAfterEveryChange) {
  MainWindow& w = StartActive();
  MarkScore("行", folder + "lines.mus");
  Sz(451) = 2;
  Sz(793) = 0;
  QFile bad(QString::fromStdString(folder + "bad.mus"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("\"raroriZod#5.1\"\r\nbroken");
  bad.close();
  auto hideInDialog = [&w](int slot) {
    QueueDialogScript([](QDialog& d) {
      Click(d, "Option1(1)");
      Click(d, "Command2");
    });
    w.LineButtonWidget(slot)->click();
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    int shownSecond;  // the grid line shown second on the page after it
  };
  const Step steps[] = {
      {"the page as it starts", [] {}, 1},
      {"the second line hidden in its dialog", [&] { hideInDialog(1); }, 2},
      {"saved", [&] { QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier); }, 2},
      {"a new score",
       [&] {
         QueueDialogScript([](QDialog& d) { Click(d, "OKButton"); });
         w.MenuAction("opennew")->trigger();
       },
       1},
      {"the saved score opened",
       [&] {
         Dialogs().answers = {folder + "lines.mus"};
         ClickButton(w, "a2");
       },
       2},
      {"an open refused",
       [&] {
         Dialogs().answers = {folder + "bad.mus"};
         ClickButton(w, "a2");
       },
       2},
      {"the third line hidden too", [&] { hideInDialog(1); }, 3},
      {"the first part deleted",
       [&] {
         Boxes().answers = {kYes};
         QueueDialogScript([](QDialog& d) {
           Click(d, "Command1");
           Click(d, "Command2");
         });
         w.LineButtonWidget(0)->click();
       },
       1},
      // The lead-and-chorus template hides the first system's second
      // staff, and the score keeps it hidden once saved and opened again.
      {"a new lead-and-chorus score",
       [&] {
         Boxes().answers = {kNo};
         QueueDialogScript([](QDialog& d) {
           Click(d, "Option1(3)");
           Click(d, "OKButton");
         });
         w.MenuAction("opennew")->trigger();
       },
       2},
      {"saved under a name",
       [&] {
         Dialogs().answers = {folder + "chorus.mus"};
         w.MenuAction("CXWJ")->trigger();
       },
       2},
      {"a new score again",
       [&] {
         QueueDialogScript([](QDialog& d) { Click(d, "OKButton"); });
         w.MenuAction("opennew")->trigger();
       },
       1},
      {"the lead-and-chorus score opened",
       [&] {
         Dialogs().answers = {folder + "chorus.mus"};
         ClickButton(w, "a2");
       },
       2},
  };
  auto runs = [] {
    std::vector<int32_t> v;
    for (int l = 0; l <= LineMap.Upper; ++l)
      v.insert(v.end(), {LineStyleTable.Read(l).SystemLineCount, LineStyleTable.Read(l).SystemLineIndex,
                         LineStyleTable.Read(l).RunEnd});
    return v;
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    RedrawWholePage();
    const std::vector<int32_t> map(LineMap.begin(), LineMap.end()), inverse(LineMapInverse.begin(), LineMapInverse.end());
    const std::vector<int32_t> kept = runs();
    const QImage page = MainWindowPicture().copy();
    EXPECT_EQ(LineMap(1), step.shownSecond);
    BuildLineMap();
    ComputeLineHeights();
    RedrawWholePage();
    EXPECT_EQ(map, std::vector<int32_t>(LineMap.begin(), LineMap.end()));
    EXPECT_EQ(inverse, std::vector<int32_t>(LineMapInverse.begin(), LineMapInverse.end()));
    EXPECT_EQ(kept, runs());
    EXPECT_TRUE(page == MainWindowPicture());
  }
}

}  // namespace
