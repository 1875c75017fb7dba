// The settings dialogs as the window that main builds opens them: from their
// menu items, tool buttons and the start of a new score, driven with clicks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>

#include "dialogs/dialog_windows.h"
#include "dialogs/line_dialogs.h"
#include "dialogs/playback_settings_state.h"
#include "editing/tool_state.h"
#include "editing/voice_clef.h"
#include "dialog_controls.h"
#include "editor_fixture.h"
#include "model/bar_number_style.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "platform/midi_out.h"
#include "playback/midi_output.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"

namespace {

class DialogsWindowTest : public EditorTest {
 protected:
  // Starts the window, insists that the new score's wizard was the one dialog run, then empties
  // the record. Later comparisons of DialogsRun() with a single name therefore count just what the
  // test itself opened.
  MainWindow& StartPlain() {
    MainWindow& w = Start();
    EXPECT_EQ(DialogsRun(), std::vector<std::string>{"向导"});  // the wizard of the new score
    DialogsRun().clear();
    return w;
  }
};

TEST_F(DialogsWindowTest, WizardAtStartAppliesTheTemplateAndTitle) {
  // The wizard runs inside Start(), so its script has to be queued first; this is why the test
  // cannot use StartPlain, which returns after the wizard has closed.
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Tonvale向导");
    EXPECT_TRUE(Child<QRadioButton>(d, "Option1(0)")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(d, "Option3")->isChecked());
    Click(d, "Option1(4)");
    Click(d, "Option4");
    Type(Child<QLineEdit>(d, "Text4"), "春");
    Click(d, "OKButton");
  });
  Start();
  EXPECT_EQ(Sz(451), 4);
  EXPECT_EQ(Sz(703), 1);
  EXPECT_EQ(Sz(363), 35);
  EXPECT_EQ(Cells(FirstColumn, 5, 3).音符头, 3);
  EXPECT_EQ(Cells(FirstColumn, 5, 7).音符头, 3);
  EXPECT_EQ(RowSpacing, 45);
  EXPECT_FLOAT_EQ(Zoom, 0.8f);
  EXPECT_EQ(ScoreTitle, "春");
}

TEST_F(DialogsWindowTest, NewScoreCommandShowsTheWizard) {
  MainWindow& w = StartPlain();
  QueueDialogScript([](QDialog& d) {
    Click(d, "Option1(1)");
    Click(d, "OKButton");
  });
  w.MenuAction("opennew")->trigger();
  EXPECT_EQ(DialogsRun(), std::vector<std::string>{"向导"});
  EXPECT_EQ(Sz(1148), 3);
  EXPECT_EQ(Cells(FirstColumn, 5, 1).音符头, 2);
  EXPECT_EQ(ScoreTitle, "曲名没有设置");
}

// The voice setup opens the settings over a hidden main window; an
// instrument chosen sounds; "返回主系统" stores entry 0 and brings the main
// window back.
TEST_F(DialogsWindowTest, PlaybackSettingsFromTheVoiceMenu) {
  MainWindow& w = StartPlain();
  // The recorder has to be in place before OpenMidiOut, so that what the dialog sends ends up in
  // rec->messages.
  auto rec = UseRecordingMidiOut();
  OpenMidiOut();
  Boxes().answers = {kYes};
  w.MenuAction("DSBECZ")->trigger();
  // This dialog is not driven by a queued script: the trigger returns while it is still open, so
  // the test takes its window and clicks in it directly.
  QWidget* dialog = PlaybackSettingsWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(Child<QListWidget>(*dialog, "List1")->count(), 128);
  EXPECT_EQ(Child<QListWidget>(*dialog, "List2")->count(), 47);
  EXPECT_TRUE(Child<QPushButton>(*dialog, "SSPanel1(1)")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(*dialog, "SSPanel1(2)")->isEnabled());
  // Drops whatever was sent while opening, so that the count of 2 below covers the click on the
  // instrument alone.
  rec->messages.clear();
  ClickItem(*dialog, "List1", 40);
  ASSERT_EQ(rec->messages.size(), 2u);
  // The low byte is the MIDI status. 0x28C1 is a program change (0xC1) to 0x28 = 40, the row
  // clicked; 0x6E3C91 is a note-on (0x91) on the same channel, key 0x3C = 60 at velocity 0x6E =
  // 110.
  EXPECT_EQ(rec->messages[0].message, 0x28C1u);
  EXPECT_EQ(rec->messages[1].message, 0x6E3C91u);
  Child<QScrollBar>(*dialog, "VScroll3")->setValue(120);
  EXPECT_EQ(Child<QLabel>(*dialog, "Label11")->text().toStdString(), "120");
  Click(*dialog, "Command1");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(ChangeMarkTable(0).Tempo, 120);
  EXPECT_EQ(ChangeMarkTable(0).Instrument[0], 40);
}

TEST_F(DialogsWindowTest, KeyDialogFromItsButtonThenTheClickOfTheTool) {
  MainWindow& w = StartPlain();
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "五线谱调号");
    EXPECT_TRUE(Child<QCheckBox>(d, "Check1")->isChecked());
    EXPECT_EQ(Child<QListWidget>(d, "List1")->count(), 15);
    EXPECT_FALSE(Child<QPushButton>(d, "Command1(2)")->icon().isNull());
    Click(d, "Command1(2)");
    // The script ends with this click and presses no confirming button; row 8 must arrive as -1 in
    // the count of sharps and flats below.
    ClickItem(d, "List1", 8);  // one flat
  });
  w.ButtonAction("a42")->trigger();
  EXPECT_EQ(DialogsRun(), std::vector<std::string>{"五线谱调号"});
  EXPECT_EQ(CurrentTool, 210);
  EXPECT_EQ(五线谱谱号, 2);
  EXPECT_EQ(五线谱升降数, -1);
}

TEST_F(DialogsWindowTest, ScoreTextsFromTheMenu) {
  MainWindow& w = StartPlain();
  // The three texts are emptied so that the dialog has to show its fallbacks: a caption for the
  // composer and the lyricist, nothing for the title.
  MusicBy.clear();
  WordsBy.clear();
  ScoreTitle.clear();
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "设置作曲、作词");
    EXPECT_EQ(Child<QLineEdit>(d, "Text1")->text().toStdString(), "作曲：");
    EXPECT_EQ(Child<QLineEdit>(d, "Text2")->text().toStdString(), "作词：");
    EXPECT_EQ(Child<QLineEdit>(d, "Text3")->text().toStdString(), "");
    Type(Child<QLineEdit>(d, "Text3"), "夏");
    Click(d, "Command1");
  });
  w.MenuAction("SZZCZQ")->trigger();
  EXPECT_EQ(ScoreTitle, "夏");
  // The composer box was not touched, yet the text is no longer empty: confirming stores the
  // fallback that the box showed.
  EXPECT_EQ(MusicBy, "作曲：");
}

TEST_F(DialogsWindowTest, BarNumberStyleFromTheMenu) {
  MainWindow& w = StartPlain();
  // The check box shows the inverse of this value: 0 appears as checked, and the click that clears
  // it must give 1.
  BarNumberUnboxed = 0;
  QueueDialogScript([](QDialog& d) {
    EXPECT_TRUE(Child<QCheckBox>(d, "Check1")->isChecked());
    Click(d, "Check1");
    auto* combo = Child<QComboBox>(d, "Combo1");
    combo->setFocus();
    combo->setCurrentIndex(7);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand.
    emit combo->activated(7);
  });
  w.MenuAction("xjxh")->trigger();
  EXPECT_EQ(BarNumberUnboxed, 1);
  EXPECT_EQ(BarNumberInterval, 7);
}

TEST_F(DialogsWindowTest, PartLabelsFromTheMenuKeepTheirCaption) {
  MainWindow& w = StartPlain();
  // With two parts the boxes 0 and 1 can be used and Text1(2) is the first one disabled. Captions
  // count from 1 but indices from 0, so Text1(1) fills PartNames(1), the second part.
  Sz(451) = 2;
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "设置音色标记");
    EXPECT_EQ(Child<QLabel>(d, "Label1(0)")->text().toStdString(), "声部 1");
    EXPECT_FALSE(Child<QLineEdit>(d, "Text1(2)")->isEnabled());
    Type(Child<QLineEdit>(d, "Text1(1)"), "笛");
    Click(d, "Command1");
  });
  w.MenuAction("szysbj")->trigger();
  EXPECT_EQ(PartNames(1), "笛");
}

TEST_F(DialogsWindowTest, LineButtonOpensTheLineDialog) {
  MainWindow& w = StartPlain();
  // A default style makes the box show its placeholder text; confirming it unchanged must leave
  // HasSettings at 0.
  LineStyleTable(0) = LineStyle{};
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "行属性设置");
    EXPECT_EQ(Child<QLineEdit>(d, "Text1")->text().toStdString(), "声部文本");
    Click(d, "Command2");
  });
  w.LineButtonWidget(0)->click();
  EXPECT_EQ(DialogsRun(), std::vector<std::string>{"行设置Dialog"});
  EXPECT_EQ(LineStyleTable(0).HasSettings, 0);
}

// A line break pasted into a one-line box (the title, the composer and the
// lyricist, a part label, a line's voice text, the new-score wizard's title)
// becomes a blank, in the box
// and in the text the score keeps, which the page draws on one line. The
// boxes once kept the pasted CR LF, which the page cannot draw as a break.
TEST_F(DialogsWindowTest, ALineBreakPastedIntoAOneLineBoxBecomesABlank) {
  struct Case {
    const char* menu;  // empty: the first line's "行设置" button
    const char* box;
    const char* ok;
    // A function rather than a string, because the value must be read after the dialog has closed,
    // not when the table is built.
    std::function<std::string()> kept;
  } const cases[] = {
      {"SZZCZQ", "Text3", "Command1", [] { return ScoreTitle; }},
      {"SZZCZQ", "Text1", "Command1", [] { return MusicBy; }},
      {"SZZCZQ", "Text2", "Command1", [] { return WordsBy; }},
      {"szysbj", "Text1(0)", "Command1", [] { return PartNames(0); }},
      {"", "Text1", "Command2", [] { return LineStyleTable(0).VoiceText; }},
      {"opennew", "Text4", "OKButton", [] { return ScoreTitle; }},
  };
  MainWindow& w = StartPlain();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " " + c.box);
    QApplication::clipboard()->setText(QString::fromUtf8("春\r\n天\n好"));
    // Capturing c by reference is enough, since the script runs during the trigger or click below,
    // within the same pass of the loop.
    QueueDialogScript([&c](QDialog& d) {
      auto* box = Child<QLineEdit>(d, c.box);
      box->setFocus();
      // The window is shared by all cases, so a box may already hold text; selecting it makes the
      // paste replace it instead of adding to it.
      box->selectAll();
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      // CR LF counts as one break: "春\r\n天\n好" gets one blank at each of its two breaks, not two
      // at the first.
      EXPECT_EQ(box->text().toStdString(), "春 天 好");
      Click(d, c.ok);
    });
    if (*c.menu) w.MenuAction(c.menu)->trigger();
    else w.LineButtonWidget(0)->click();
    EXPECT_EQ(c.kept(), "春 天 好");
  }
}

TEST_F(DialogsWindowTest, VoltaToolShowsItsDialogWithoutWaiting) {
  MainWindow& w = StartPlain();
  w.ButtonAction("a74")->trigger();
  QWidget* jump = ShownWindow("设置跳转");
  ASSERT_NE(jump, nullptr);
  // ShownWindow matches the object name alone, so visibility needs its own check.
  EXPECT_TRUE(jump->isVisible());
  Click(*jump, "Command1(1)");
  Click(*jump, "Command1(11)");
  Click(*jump, "Command2");
  // The two choices add up instead of the second replacing the first.
  EXPECT_EQ(WindowHooks.VoltaLabel(), "1.2.");
}

TEST_F(DialogsWindowTest, GraceDialogThroughItsHook) {
  StartPlain();
  Sz(1146) = 10;
  Sz(1147) = 0;
  QueueDialogScript([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "添加倚音");
    Click(d, "Command7(0)");
    Click(d, "Command8(0)");
    Click(d, "Command9(0)");
    Click(d, "Command1");
    Click(d, "Command5");
  });
  // Calls the hook directly instead of clicking on the page. The script must already be queued,
  // and the cells checked next lie in column 10, the value put in Sz(1146), and in column 9 to its
  // left.
  WindowHooks.GraceNotesDue();
  EXPECT_EQ(Cells(9, 21, 0).符号类别, -1);
  EXPECT_EQ(Cells(9, 20, 0).符号类别, 60);
  EXPECT_EQ(Cells(10, 21, 0).符号类别, 64);
}

}  // namespace
