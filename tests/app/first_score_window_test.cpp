// The score a new user starts with, in the window that main builds: the
// wizard's score at start and after "开始新曲", its bar lines, the heading the
// wizard sets, and a melody typed in numbered notation kept whole.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <string>
#include <vector>

#include "dialog_controls.h"
#include "editing/bar_check.h"
#include "editing/entry_cursor.h"
#include "mainwindow/control_state.h"
#include "mainwindow/window_controls.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_tables.h"
#include "page_input_fixture.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

std::vector<int> BarColumns(int line) {
  std::vector<int> out;
  for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
    if (Cells.Read(c, 45, line).符号类别 != 0) out.push_back(c);
  return out;
}

// The numbered degrees of the notes of lines first..last in reading order
// (1 do .. 7 ti).
std::vector<int> Degrees(int first, int last) {
  std::vector<int> out;
  for (int line = first; line <= last; ++line)
    for (int c = FirstColumn; c <= ColumnsPerRow + 2; ++c) {
      const ScoreCell& cell = Cells.Read(c, 23, line);
      if (cell.符号类别 != -1) continue;
      int degree = 1;
      for (int bit = cell.音符头; bit > 1; bit >>= 1) ++degree;
      out.push_back(degree);
    }
  return out;
}

int DarkPixels(const QImage& image, const QRect& area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128) ++dark;
  return dark;
}

// The wizard's "确定" after the script has filled in its boxes.
std::function<void(QDialog&)> AcceptWizard(const QString& title = "乐曲名:春",
                                           std::function<void(QDialog&)> fill = nullptr) {
  return [title, fill](QDialog& d) {
    if (fill) fill(d);
    auto* box = Child<QLineEdit>(d, "Text4");
    box->selectAll();
    Type(box, title);
    Click(d, "OKButton");
  };
}

class FirstScoreTest : public PageInputTest {
 protected:
  // The wizard of the start is accepted with a title.
  void BeforeStart() override { QueueDialogScript(AcceptWizard()); }
  void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == w ? focus : w, key, modifiers);
  }
  void NumberedModeOn() {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
  }
};

TEST_F(FirstScoreTest, TheWizardsScoreHasBarLinesAndItsHeadingAtOnce) {
  EXPECT_EQ(ScoreTitle, "春");
  for (int line = 0; line <= 15; ++line) EXPECT_EQ(BarColumns(line), (std::vector<int>{20, 38, 56})) << line;
  // The title stands over the first line without any edit since the wizard.
  const int titleTop = static_cast<int>((Sz(1196) + PageOriginY + 1120) / 15);
  const QRect heading(0, titleTop, w->Page()->width(), 30);
  EXPECT_GT(DarkPixels(MainWindowPicture(), heading), 50);
}

// Four quarters clicked into a bar of the new 4/4 score fill it exactly; a
// fifth is too many.
TEST_F(FirstScoreTest, AFourFourBarHoldsFourQuartersEnteredWithTheMouse) {
  ASSERT_EQ(Sz(412), 4);
  ASSERT_EQ(Sz(413), 4);
  for (int c : {22, 26, 30}) Click(c, 23, 0);
  EXPECT_EQ(Controls.StatusPanels[1], kBarTooShort);
  Click(34, 23, 0);
  EXPECT_EQ(Controls.StatusPanels[1], kBarExact);
  Click(36, 23, 0);
  EXPECT_EQ(Controls.StatusPanels[1], kBarTooLong);
}

// The verdict "本小节的时值可能超标" goes once the bar is put right, by an
// undo or by deleting the extra note, and comes back with a redo; a bar left
// without notes shows no verdict.
TEST_F(FirstScoreTest, TheBarVerdictFollowsTheBarItJudged) {
  for (int c : {22, 26, 30, 34, 36}) Click(c, 23, 0);
  ASSERT_EQ(Controls.StatusPanels[1], kBarTooLong);
  KeyToFocus(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(36, 23, 0).符号类别, 0);
  EXPECT_EQ(Controls.StatusPanels[1], kBarExact);
  KeyToFocus(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Controls.StatusPanels[1], kBarTooLong);
  DoubleClick(36, 23, 0);
  EXPECT_EQ(Cell(36, 23, 0).符号类别, 0);
  EXPECT_EQ(Controls.StatusPanels[1], kBarExact);
  DoubleClick(34, 23, 0);
  EXPECT_EQ(Controls.StatusPanels[1], kBarTooShort);
  for (int c : {22, 26, 30}) DoubleClick(c, 23, 0);
  EXPECT_EQ(Controls.StatusPanels[1], "系统信息：欢迎使用。");
}

// Typed quarters fill the bars of the new score four by four, the first of a
// bar two columns after its bar line, and the line's last bar line sends the
// next digit to the next line.
TEST_F(FirstScoreTest, TypedQuartersFillTheBarsFourByFour) {
  NumberedModeOn();
  for (int i = 0; i < 13; ++i) KeyToFocus(Qt::Key_1);
  std::vector<int> columns;
  for (int c = FirstColumn; c <= ColumnsPerRow; ++c)
    if (Cell(c, 23, 0).符号类别 == -1) columns.push_back(c);
  EXPECT_EQ(columns, (std::vector<int>{4, 8, 12, 16, 22, 26, 30, 34, 40, 44, 48, 52}));
  EXPECT_EQ(Cell(FirstNoteColumn + 1, 23, 1).符号类别, -1);
}

// "开始新曲" gives the same score: bar lines, heading; a bar-line rule chosen
// in the wizard of the start lays the lines by it.
TEST_F(FirstScoreTest, TheNewScoreCommandAndTheWizardsRuleGiveTheSameBars) {
  Sz(793) = 0;
  QueueDialogScript(AcceptWizard("乐曲名:秋"));
  KeyToFocus(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(ScoreTitle, "秋");
  for (int line = 0; line <= 15; ++line) EXPECT_EQ(BarColumns(line), (std::vector<int>{20, 38, 56})) << line;
}

// Keys typed after the lyric input ends reach the page at once, though the
// pointer never crossed the page since: digits in numbered entry (right
// away, and after "开始新曲" too) and the value keys of staff entry.
TEST_F(FirstScoreTest, KeysReachThePageAsSoonAsTheLyricInputEnds) {
  struct Case {
    const char* what;
    bool newScore;  // "开始新曲" between the lyric input and the keys
    bool numbered;  // numbered entry, else a value key of staff entry
  } const cases[] = {
      {"numbered entry right after the lyric input", false, true},
      {"numbered entry after a new score", true, true},
      {"a value key of staff entry", false, false},
  };
  for (const Case& c : cases) {
    Sz(793) = 0;
    QueueDialogScript(AcceptWizard());
    KeyToFocus(Qt::Key_N, Qt::ControlModifier);
    Press("a59");
    QPlainTextEdit* box = w->LyricBox(0);
    box->setFocus();
    QTest::keyClicks(box, "abc");
    Press("a59");
    if (c.newScore) {
      Sz(793) = 0;
      QueueDialogScript(AcceptWizard());
      KeyToFocus(Qt::Key_N, Qt::ControlModifier);
    }
    if (c.numbered) {
      NumberedModeOn();
      KeyToFocus(Qt::Key_3);
      EXPECT_EQ(Cell(FirstNoteColumn + 1, 23, 0).符号类别, -1) << c.what;
      EXPECT_EQ(Degrees(0, 0), std::vector<int>{3}) << c.what;
      KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
      Press("a-5");
      KeyToFocus(Qt::Key_3);
      EXPECT_TRUE(w->ButtonAction("a-3")->isChecked()) << c.what;
      EXPECT_FALSE(w->ButtonAction("a-5")->isChecked()) << c.what;
    }
  }
}

using FirstScoreRuleTest = EditorTest;

TEST_F(FirstScoreRuleTest, ARuleChosenInTheWizardOfTheStartLaysTheBars) {
  QueueDialogScript(AcceptWizard("春", [](QDialog& d) {
    auto* rule = Child<QComboBox>(d, "Combo1");
    rule->setCurrentIndex(2);
    emit rule->activated(2);  // "一行四小节(3/4)"
  }));
  Start();
  EXPECT_EQ(Sz(1136), 1);
  for (int line = 0; line <= 15; ++line) EXPECT_EQ(BarColumns(line), (std::vector<int>{15, 28, 42, 56})) << line;
  for (int line = 0; line <= 15; ++line)
    for (int c : {20, 38}) EXPECT_EQ(Cells.Read(c, 46, line).符号类别, 0) << c << " " << line;
}

// The melody of sixteen digits typed from the first line of "开始新曲" is
// saved whole and comes back in its order.
TEST_F(FirstScoreTest, SixteenTypedDigitsAreAllSaved) {
  Sz(793) = 0;
  QueueDialogScript(AcceptWizard());
  KeyToFocus(Qt::Key_N, Qt::ControlModifier);
  NumberedModeOn();
  const std::vector<int> melody = {1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1, 2};
  for (int d : melody) KeyToFocus(static_cast<Qt::Key>(Qt::Key_0 + d));
  EXPECT_EQ(Degrees(0, 3), melody);

  const std::string path = TestFolder() + "melody.mus";
  Dialogs().answers = {path};
  KeyToFocus(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(CurrentPath, path);
  NewScore();
  ASSERT_TRUE(Degrees(0, 3).empty());
  ASSERT_TRUE(LoadScoreFile(path));
  EXPECT_EQ(Degrees(0, 3), melody);
}

// A digit typed with the cursor on the line's last column, which the page
// does not show, goes to the start of the next line of its voice.
TEST_F(FirstScoreTest, ADigitAtTheLastColumnGoesToTheNextLine) {
  NumberedModeOn();
  struct Case {
    int column;
    const char* what;
  } const cases[] = {{ColumnsPerRow, "the hidden column"}, {56, "the line's last bar line"}};
  int line = 0;
  for (const Case& c : cases) {
    CursorColumn = c.column;
    CursorLine = line;
    KeyToFocus(Qt::Key_5);
    EXPECT_EQ(Cell(ColumnsPerRow, 23, line).符号类别, 0) << c.what;
    EXPECT_EQ(Cell(FirstNoteColumn + 1, 23, line + 1).符号类别, -1) << c.what;
    EXPECT_EQ(CursorLine, line + 1) << c.what;
    line += 2;
  }
}

// Sixteenths typed one after another stand a column apart, closer than a
// digit is wide: each is narrowed so that a clear gap of white stays between
// any two (at least a pixel), and "1 2 3 4 5" reads as five digits.
TEST_F(FirstScoreTest, TypedSixteenthsStandApart) {
  NumberedModeOn();
  for (int d = 1; d <= 5; ++d) {
    KeyToFocus(Qt::Key_Z);
    KeyToFocus(static_cast<Qt::Key>(Qt::Key_0 + d));
  }
  std::vector<int> columns;
  for (int c = FirstColumn; c <= ColumnsPerRow; ++c)
    if (Cell(c, 23, 0).符号类别 == -1) columns.push_back(c);
  ASSERT_EQ(columns.size(), 5u);
  ASSERT_EQ(columns.back() - columns.front(), 4);  // a column apart
  const QImage& p = MainWindowPicture();
  const double ratio = p.devicePixelRatio();
  const QPoint first = At(columns.front(), 23, 0), last = At(columns.back(), 23, 0);
  // The digits' band, inside the height of their ink (the middle staff line
  // is kept clear of them).
  const int y = static_cast<int>(first.y() * ratio);
  auto inkIn = [&](int x, int top, int bottom) {
    for (int yy = top; yy <= bottom; ++yy)
      if (qGray(p.pixel(x, yy)) < 160) return true;
    return false;
  };
  const int top = y - static_cast<int>(DigitHalfHeight / 15 * 0.45 * ratio);
  const int bottom = y + static_cast<int>(DigitHalfHeight / 15 * 0.45 * ratio);
  int runs = 0;
  bool inside = false;
  // From the left edge of the first digit to the right edge of the last.
  const double half = DigitHalfWidth / 15 + 1;
  for (int x = static_cast<int>((first.x() - half) * ratio); x <= static_cast<int>((last.x() + half) * ratio); ++x) {
    const bool ink = inkIn(x, top, bottom);
    if (ink && !inside) ++runs;
    inside = ink;
  }
  EXPECT_EQ(runs, 5) << "digits that touch read as one";
}

TEST_F(FirstScoreTest, WizardBoxesGiveTheNamesAlone) {
  Sz(793) = 0;
  QueueDialogScript(AcceptWizard("乐曲名:春", [](QDialog& d) {
    auto* music = Child<QLineEdit>(d, "Text1");
    EXPECT_EQ(music->text().toStdString(), "作曲:");
    music->end(false);
    Type(music, "张三");
    auto* words = Child<QLineEdit>(d, "Text2");
    words->end(false);
    Type(words, "李四");
  }));
  KeyToFocus(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(MusicBy, "张三");
  EXPECT_EQ(WordsBy, "李四");
}

}  // namespace
