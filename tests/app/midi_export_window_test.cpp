// The MIDI export in the window that main builds: "转换MIDI" opens the export
// texts dialog, "确 定" goes on to the file dialog and the file; the stereo
// dialog from the texts dialog; the fine-tuning dialog from its four menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "dialogs/export_dialogs.h"
#include "dialog_controls.h"
#include "editor_fixture.h"
#include "mainwindow/file_commands.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

using namespace std::string_literals;

namespace {

// One click on the scroll bar's right arrow: one step up.
void StepUp(QScrollBar* bar) {
  if (bar) QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
}

std::string Text(QWidget& d, const QString& box) {
  auto* b = Child<QPlainTextEdit>(d, box);
  return b ? b->toPlainText().toStdString() : std::string();
}

std::string ReadAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class MidiExportWindowTest : public EditorTest {
 protected:
  MainWindow& StartPlain() {
    MainWindow& w = Start();
    DialogsRun().clear();
    folder = TestFolder();
    return w;
  }
  // A staff note on line 0, counted in its column.
  void Note(int column, int row) {
    ScoreCell& cell = Cells(column, row, 0);
    if (cell.符号类别 == 0) Cells(column, 46, 0).符号类别 += 1;
    cell.符号类别 = 5;
    cell.增减时线 = 12;
    cell.共旋律号 = 0;
  }
  std::string folder;
};

// The whole road: menu, texts typed, "确 定", the file dialog, the file.
TEST_F(MidiExportWindowTest, MenuTextsOkAndFile) {
  MainWindow& w = StartPlain();
  Note(FirstNoteColumn, 29);
  const std::string target = folder + "song.mid";
  Dialogs().answers = {target};
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "转换MIDI");
    EXPECT_EQ(Child<QLabel>(d, "Label1(1)")->text().toStdString(), "请为您的作品取名");
    EXPECT_EQ(Child<QLabel>(d, "Label1(0)")->text().toStdString(), "请输入您的版权信息");
    EXPECT_EQ(Child<QLabel>(d, "Label1(2)")->text().toStdString(), "请输入附加信息");
    EXPECT_EQ(Child<QPushButton>(d, "Command3")->text().toStdString(), "设置立体声");
    EXPECT_EQ(Child<QPushButton>(d, "Command2")->text().toStdString(), "取 消");
    Type(Child<QPlainTextEdit>(d, "txtNote(1)"), "春天");
    Type(Child<QPlainTextEdit>(d, "txtNote(0)"), "(c) 2026");
    Click(d, "Command1");
  });
  w.MenuAction("zhmidi")->trigger();
  EXPECT_EQ(DialogsRun(), std::vector<std::string>{"Formbanquan"});
  ASSERT_EQ(Dialogs().shown.size(), 1u);
  const FileDialogRequest& r = Dialogs().shown[0];
  EXPECT_TRUE(r.Save);
  EXPECT_EQ(r.Title, "转换MIDI文件");
  EXPECT_EQ(r.Filter, "MIDI Files (*.mid)|*.mid");
  EXPECT_EQ(QFileInfo(QString::fromStdString(r.FileName)).fileName().toStdString(), "Example.mid");
  EXPECT_EQ(MidiTitle, "春天");
  EXPECT_EQ(MidiNotice, "(c) 2026");
  const std::string file = ReadAll(target);
  ASSERT_GT(file.size(), 14u);
  EXPECT_EQ(file.substr(0, 4), "MThd");
  EXPECT_NE(file.find("\xFF\x03\x04" + Utf8ToGbk("春天")), std::string::npos);
  EXPECT_NE(file.find("\x90\x3C"), std::string::npos);
}

TEST_F(MidiExportWindowTest, CancelKeepsTheTextsAndWritesNothing) {
  MainWindow& w = StartPlain();
  MidiTitle = "旧";
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(Text(d, "txtNote(1)"), "旧");
    Type(Child<QPlainTextEdit>(d, "txtNote(1)"), "新");
    Click(d, "Command2");
  });
  w.MenuAction("zhmidi")->trigger();
  EXPECT_EQ(MidiTitle, "旧");
  EXPECT_TRUE(Dialogs().shown.empty());
}

// Each box takes text below its byte limit; the character that reaches the
// limit puts the box back to its last accepted text.
TEST_F(MidiExportWindowTest, TextLimits) {
  struct Case {
    const char* box;
    int acceptedCharacters;  // Chinese characters, two bytes each
  } cases[] = {{"txtNote(0)", 50}, {"txtNote(1)", 62}, {"txtNote(2)", 62}};
  MainWindow& w = StartPlain();
  for (const Case& k : cases) {
    QueueDialogScript([&k](QDialog& d) {
      auto* box = Child<QPlainTextEdit>(d, k.box);
      Type(box, QString::fromStdString(Repeat("乐", k.acceptedCharacters)));
      EXPECT_EQ(Text(d, k.box), Repeat("乐", k.acceptedCharacters)) << k.box;
      Type(box, "谱");
      EXPECT_EQ(Text(d, k.box), Repeat("乐", k.acceptedCharacters)) << k.box << " reverts";
      // ASCII counts one byte: one more fits below a limit of 126.
      if (std::string(k.box) != "txtNote(0)") {
        Type(box, "a");
        EXPECT_EQ(Text(d, k.box), Repeat("乐", k.acceptedCharacters) + "a") << k.box;
      }
      Click(d, "Command2");
    });
    w.MenuAction("zhmidi")->trigger();
  }
}

// A text typed on two lines with Return keeps its line break as the score
// keeps the breaks of its other texts, CR LF: so it is stored, written into
// the exported file and shown again on two lines, and the break counts two
// bytes towards the box's limit. The boxes once stored a bare line feed.
TEST_F(MidiExportWindowTest, TextsTypedOnTwoLinesKeepTheirLineBreak) {
  struct Case {
    const char* box;
    std::string* text;
    std::string filling;  // with the break, one byte below the box's limit
  } cases[] = {{"txtNote(0)", &MidiNotice, Repeat("乐", 49)},
               {"txtNote(1)", &MidiTitle, Repeat("乐", 61) + "x"},
               {"txtNote(2)", &MidiExtraText, Repeat("乐", 61) + "x"}};
  MainWindow& w = StartPlain();
  Note(FirstNoteColumn, 29);
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.box);
    const std::string target = folder + "lines" + std::to_string(n++) + ".mid";
    Dialogs().answers = {target};
    QueueDialogScript([&k](QDialog& d) {
      auto* box = Child<QPlainTextEdit>(d, k.box);
      Type(box, "春天");
      QTest::keyClick(box, Qt::Key_Return);
      Type(box, "spring");
      Click(d, "Command1");
    });
    w.MenuAction("zhmidi")->trigger();
    EXPECT_EQ(*k.text, "春天\r\nspring");
    EXPECT_NE(ReadAll(target).find(Utf8ToGbk("春天\r\nspring")), std::string::npos);

    // Shown again on two lines; the break takes two bytes of the limit.
    QueueDialogScript([&k](QDialog& d) {
      auto* box = Child<QPlainTextEdit>(d, k.box);
      EXPECT_EQ(box->toPlainText().toStdString(), "春天\nspring");
      EXPECT_EQ(box->blockCount(), 2);
      box->clear();
      Type(box, QString::fromStdString(k.filling));
      QTest::keyClick(box, Qt::Key_Return);
      EXPECT_EQ(Text(d, k.box), k.filling + "\n");
      Type(box, "a");
      EXPECT_EQ(Text(d, k.box), k.filling + "\n") << "past the limit";
      Click(d, "Command2");
    });
    w.MenuAction("zhmidi")->trigger();
  }
}

// A text that a score brought in at or past its limit is cut on load, and
// the box stays usable.
TEST_F(MidiExportWindowTest, OverlongLoadedTextIsCut) {
  MainWindow& w = StartPlain();
  MidiNotice = Repeat("权", 60);  // 120 bytes
  MidiTitle = Repeat("名", 70);   // 140 bytes
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(Text(d, "txtNote(0)"), Repeat("权", 50));
    EXPECT_EQ(Text(d, "txtNote(1)"), Repeat("名", 62));
    Type(Child<QPlainTextEdit>(d, "txtNote(0)"), "x");
    EXPECT_EQ(Text(d, "txtNote(0)"), Repeat("权", 50));
    auto* title = Child<QPlainTextEdit>(d, "txtNote(1)");
    QTest::keyClick(title, Qt::Key_End, Qt::ControlModifier);
    Type(title, "x");
    EXPECT_EQ(Text(d, "txtNote(1)"), Repeat("名", 62) + "x");
    Click(d, "Command1");
  });
  w.MenuAction("zhmidi")->trigger();
  EXPECT_EQ(MidiNotice, Repeat("权", 50));
  EXPECT_EQ(MidiTitle, Repeat("名", 62) + "x");
}

// The stereo dialog from the texts dialog: with four voices only the rows
// "声部 1".."声部 4" are enabled; "确 定" stores their pans, which the export
// writes into the track prefixes.
TEST_F(MidiExportWindowTest, StereoDialogPansReachTheFile) {
  MainWindow& w = StartPlain();
  Sz(451) = 4;
  Sz(1071) = 20;
  const std::string target = folder + "pan.mid";
  Dialogs().answers = {target};
  QueueDialogScript([](QDialog& d) { Click(d, "Command3"); Click(d, "Command1"); });
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "设置立体声");
    for (int i = 0; i <= 15; ++i) {
      EXPECT_EQ(Child<QLabel>(d, QString("Label1(%1)").arg(i))->text().toStdString(), "声部 " + std::to_string(i + 1));
      auto* bar = Child<QScrollBar>(d, QString("HScroll1(%1)").arg(i));
      EXPECT_EQ(bar->isEnabled(), i < 4) << i;
    }
    EXPECT_EQ(Child<QScrollBar>(d, "HScroll1(1)")->value(), 20);
    EXPECT_EQ(Child<QLabel>(d, "Label1(5)")->text().toStdString(), "声部 6");
    EXPECT_EQ(Child<QLabel>(d, "Label1(21)")->text().toStdString(), "64");
    StepUp(Child<QScrollBar>(d, "HScroll1(2)"));
    EXPECT_EQ(Child<QLabel>(d, "Label1(18)")->text().toStdString(), "65");
    Click(d, "Command1");
  });
  w.MenuAction("zhmidi")->trigger();
  EXPECT_EQ(DialogsRun(), (std::vector<std::string>{"Formbanquan", "Form3"}));
  EXPECT_EQ(Sz(1072), 65);
  EXPECT_EQ(Sz(1071), 20);
  const std::string file = ReadAll(target);
  EXPECT_NE(file.find("\x00\xB1\x0A\x14"s), std::string::npos);
  EXPECT_NE(file.find("\x00\xB2\x0A\x41"s), std::string::npos);
  EXPECT_NE(file.find("\x00\xB3\x0A\x40"s), std::string::npos);
}

TEST_F(MidiExportWindowTest, StereoCancelKeepsThePans) {
  MainWindow& w = StartPlain();
  Sz(451) = 2;
  QueueDialogScript([](QDialog& d) { Click(d, "Command3"); Click(d, "Command2"); });
  QueueDialogScript([](QDialog& d) {
    StepUp(Child<QScrollBar>(d, "HScroll1(0)"));
    EXPECT_EQ(Sz(1086), 65);
    Click(d, "Command2");
  });
  w.MenuAction("zhmidi")->trigger();
  EXPECT_EQ(Sz(1070), 64);
}

// The four menus of the fine-tuning dialog, each in its mode.
TEST_F(MidiExportWindowTest, FineTuneMenus) {
  struct Case {
    const char* menu;
    const char* title;
    int value, min, max;
    const char* label;
  } cases[] = {
      {"zytj", "重音记号调整", 11, 10, 20, " 1.1"},
      {"YCTZ", "延长记号调整", 15, 10, 20, " 1.5"},
      {"DZJH", "断音记号调整", 3, 1, 8, " 3/8"},
      {"PTYFSJ", "普通音符演奏时间", 7, 1, 8, " 7/8"},
  };
  MainWindow& w = StartPlain();
  for (const Case& k : cases) {
    QueueDialogScript([&k](QDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "精心调节");
      EXPECT_EQ(Child<QPushButton>(d, "Command1")->text().toStdString(), k.title);
      auto* bar = Child<QScrollBar>(d, "HScroll1");
      EXPECT_EQ(bar->value(), k.value) << k.menu;
      EXPECT_EQ(bar->minimum(), k.min);
      EXPECT_EQ(bar->maximum(), k.max);
      EXPECT_EQ(Child<QLabel>(d, "Label1")->text().toStdString(), k.label) << k.menu;
      StepUp(bar);
    });
    w.MenuAction(k.menu)->trigger();
  }
  EXPECT_FLOAT_EQ(Sz(782), 1.2f);
  EXPECT_FLOAT_EQ(Sz(783), 1.6f);
  EXPECT_EQ(Sz(925), 4);
  EXPECT_FLOAT_EQ(Sz(926), 0.5f);
  EXPECT_EQ(Sz(923), 8);
  EXPECT_FLOAT_EQ(Sz(924), 1.0f);
}

TEST_F(MidiExportWindowTest, ProposedNames) {
  StartPlain();
  struct Case {
    const char* current;
    const char* proposed;
  } cases[] = {
      {"/home/u/a.mus", "/home/u/a.mid"},
      {"/home/u/my.songs/a.mus", "/home/u/my.songs/a.mid"},
      {"/home/u/my.songs/noext", "/home/u/my.songs/noext.mid"},
  };
  for (const Case& k : cases) {
    CurrentPath = k.current;
    EXPECT_EQ(MidiExportPath(), k.proposed);
  }
  CurrentPath = ".mus";
  EXPECT_EQ(QFileInfo(QString::fromStdString(MidiExportPath())).fileName().toStdString(), "Example.mid");
}

// An existing file is replaced only after Yes; No writes nothing.
TEST_F(MidiExportWindowTest, ExistingFileAsksFirst) {
  MainWindow& w = StartPlain();
  const std::string target = folder + "a.mid";
  {
    QFile f(QString::fromStdString(target));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
  }
  CurrentPath = folder + "a.mus";
  for (int answer : {kNo, kYes}) {
    Boxes().shown.clear();
    Boxes().answers = {answer};
    Dialogs().answers = {target};
    QueueDialogScript([](QDialog& d) { Click(d, "Command1"); });
    w.MenuAction("zhmidi")->trigger();
    EXPECT_EQ(Dialogs().shown.back().FileName, target);
    ASSERT_EQ(Boxes().shown.size(), 1u);
    EXPECT_EQ(Boxes().shown[0].prompt, "同名文件已经存在，是否需要覆盖之");
    EXPECT_EQ(Boxes().shown[0].title, "储存文件信息");
    EXPECT_EQ(Boxes().shown[0].style, kYesNo + kQuestion + kDefaultButton2);
    if (answer == kNo) EXPECT_EQ(ReadAll(target), "keep");
    else EXPECT_EQ(ReadAll(target).substr(0, 4), "MThd");
  }
}

}  // namespace
