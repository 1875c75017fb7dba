// The duration check of the window that main builds: bars entered into a new
// score of 3/4 or 4/4, as staff notes clicked on the page or numbered digits
// typed, then the toolbar's "检测时值错误" button pressed. Exactly the bars
// whose notes do not add up to the metre get a red bar line, and the verdict
// that the entry shows after a bar's last note says the same. Typed digits
// last what their underlines and dashes show, also in the exported file.
#include <QImage>
#include <string>
#include <utility>
#include <vector>

#include "editing/bar_check.h"
#include "mainwindow/control_state.h"
#include "metre_score_fixture.h"
#include "midicsv_file.h"
#include "scripted_file_dialogs.h"

namespace {

class BarCheckWindowTest : public MetreBarsTest {
 protected:
  // The toolbar's duration check: on, the bars compiled and drawn.
  void PressCheck() {
    ClickButton("a24");
    ASSERT_EQ(Sz(1126), 1);
  }
  void ReleaseCheck() {
    ClickButton("a24");
    ASSERT_EQ(Sz(1126), 0);
  }
  // The bar lines of line 0 drawn red on the page.
  std::vector<int> RedBarLines() {
    const QImage page = w->Page()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<int> red;
    for (int bar : BarColumns(0)) {
      const QPoint top = At(bar, 19, 0), bottom = At(bar, 27, 0);
      bool found = false;
      for (int y = top.y(); y <= bottom.y() && !found; ++y)
        for (int x = top.x() - 3; x <= top.x() + 3 && !found; ++x) {
          if (!page.rect().contains(x, y)) continue;
          const QColor c = page.pixelColor(x, y);
          found = c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
      if (found) red.push_back(bar);
    }
    return red;
  }
  // The bar lines of line 0 the check marked.
  std::vector<int> FlaggedBarLines() {
    std::vector<int> flagged;
    for (int bar : BarColumns(0))
      if (Cells.Read(bar, 45, 0).Velocity == 1) flagged.push_back(bar);
    return flagged;
  }
  // With the tie tool armed: a tie from the note of line 0's melody row at
  // column `from` to the one at `to`, clicked on the page.
  void ClickTie(int from, int to) {
    Click(from, 23, 0);
    Click(to, 23, 0);
    ASSERT_NE(Cell(to, 23, 0).文本串.find("~延音尾"), std::string::npos) << from << " to " << to;
  }
  // The check marks exactly the bar lines `wrong` of line 0, in the cells
  // and red on the page; released, it leaves none red.
  void ExpectCheckMarks(const std::vector<int>& wrong) {
    PressCheck();
    EXPECT_EQ(FlaggedBarLines(), wrong);
    EXPECT_EQ(RedBarLines(), wrong);
    ReleaseCheck();
    EXPECT_TRUE(RedBarLines().empty());
  }
};

const char* VerdictOf(char v) { return v == 'e' ? kBarExact : v == 'l' ? kBarTooLong : kBarTooShort; }

// A staff note: its value button, a dot, a rest, a tie to the next note.
struct StaffNote {
  const char* value;
  bool dot = false, rest = false, tie = false;
};
constexpr StaffNote w1{"a-1"}, h{"a-2"}, q{"a-3"}, e{"a-4"};
constexpr StaffNote hd{"a-2", true}, qd{"a-3", true};
constexpr StaffNote qr{"a-3", false, true}, er{"a-4", false, true}, hr{"a-2", false, true};
constexpr StaffNote qt{"a-3", false, false, true};

// A staff bar: its notes and the verdict ('s' short, 'e' exact, 'l' long)
// after its last one.
struct StaffBar {
  std::vector<StaffNote> notes;
  char verdict;
};

// Staff notes clicked two columns apart from each bar's start: the bars of
// the first line, from right to too long or short by an eighth, dotted,
// tied over the bar line, with rests, of twice the metre; a short first bar
// is an upbeat, a long one is not.
TEST_F(BarCheckWindowTest, StaffBarsThatDoNotFitTheMetreAndNoOthersAreMarked) {
  struct Case {
    const char* name;
    int numerator;
    std::vector<StaffBar> bars;  // every bar of line 0
    std::vector<int> wrong;      // their bar lines
  } const cases[] = {
      {"3/4: right, an eighth long, an eighth short, right",
       3,
       {{{q, q, q}, 'e'}, {{q, q, q, e}, 'l'}, {{q, q, e}, 's'}, {{q, q, q}, 'e'}},
       {28, 42}},
      {"3/4: a first bar an eighth long is no upbeat",
       3,
       {{{q, q, q, e}, 'l'}, {{q, q, q}, 'e'}, {{hd}, 'e'}, {{q, h}, 'e'}},
       {15}},
      {"3/4: a short first bar is an upbeat",
       3,
       {{{q}, 's'}, {{q, q, q}, 'e'}, {{qd, e, q}, 'e'}, {{h, q}, 'e'}},
       {}},
      {"3/4: a bar of twice the metre",
       3,
       {{{q, q, q}, 'e'}, {{q, q, q, q, q, q}, 'l'}, {{q, h}, 'e'}, {{hd}, 'e'}},
       {28}},
      {"3/4: dotted notes, one a half beat long",
       3,
       {{{hd}, 'e'}, {{qd, e, q}, 'e'}, {{hd, e}, 'l'}, {{q, qd, e}, 'e'}},
       {42}},
      {"3/4: ties over the bar lines, rests",
       3,
       {{{q, q, qt}, 'e'}, {{q, qr, qt}, 'e'}, {{e, er, qr, q}, 'e'}, {{hr, q}, 'e'}},
       {}},
      {"4/4: right, an eighth long, an eighth short",
       4,
       {{{q, q, q, q}, 'e'}, {{q, q, q, q, e}, 'l'}, {{h, q, e}, 's'}},
       {38, 56}},
      {"4/4: a first bar an eighth long, a bar of two whole notes",
       4,
       {{{h, q, q, e}, 'l'}, {{w1, w1}, 'l'}, {{hd, q}, 'e'}},
       {20, 38}},
      {"4/4: ties over the bar lines, dotted notes, rests",
       4,
       {{{hd, qt}, 'e'}, {{qd, e, qr, qt}, 'e'}, {{e, er, hr, q}, 'e'}},
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewScoreWithMetre(k.numerator, 4);
    const std::vector<int> bars = BarColumns(0);
    ASSERT_EQ(bars.size(), k.bars.size());
    std::vector<std::pair<int, int>> ties;  // columns of a tie's two notes
    int start = FirstNoteColumn + 1;
    for (size_t b = 0; b < bars.size(); ++b) {
      int column = start;
      for (const StaffNote& n : k.bars[b].notes) {
        ASSERT_LT(column + (n.dot ? 1 : 0), bars[b]) << "bar " << b;
        w->NoteHeadAction(n.rest ? 2 : 1)->trigger();
        ClickButton(n.value);
        Click(column, 23, 0);
        ASSERT_EQ(Cell(column, 23, 0).符号类别, 5);
        if (n.dot) {
          ClickButton("a15");
          Click(column + 1, 23, 0);
          ASSERT_EQ(Cell(column, 23, 0).附点音符, 1);
        }
        if (n.tie) ties.push_back({column, -1});
        else if (!ties.empty() && ties.back().second < 0) ties.back().second = column;
        column += 2;
      }
      EXPECT_EQ(Controls.StatusPanels[1], VerdictOf(k.bars[b].verdict)) << "after bar " << b;
      start = bars[b] + 2;
    }
    w->NoteHeadAction(1)->trigger();
    if (!ties.empty()) ClickButton("a39");  // stays armed for the next pair
    for (const auto& [from, to] : ties) {
      ASSERT_GT(to, 0);
      ASSERT_NO_FATAL_FAILURE(ClickTie(from, to));
    }
    ExpectCheckMarks(k.wrong);
  }
}

// Numbered digits typed into a new score: each key a degree, with "x" an
// eighth, "v" a half, "b" three quarters, "k" a rest in place of a degree;
// "|" marks where the melody meant its bar to end and is not typed. The
// digits fill the bar lines laid for the metre, so an eighth too many stands
// after the bar line and makes the bar it stands in long, and an eighth too
// few lets the next note into the bar. The check marks the bars as the page
// holds them.
TEST_F(BarCheckWindowTest, TypedDigitsAreCheckedByTheirValuesInTheBarsThatHoldThem) {
  struct Case {
    const char* name;
    int numerator;
    std::string melody;
    std::string verdicts;     // after each digit
    std::vector<int> columns;  // where the digits of line 0 stand
    std::vector<std::pair<int, int>> ties;
    std::vector<int> wrong;
  } const cases[] = {
      {"3/4: quarters, eighths, a half, three quarters",
       3,
       "1 2 x3 x4 | x5 x6 7 1 | v2 3 | b4",
       "sssesssesee",
       {4, 8, 12, 14, 16, 18, 20, 24, 30, 38, 44},
       {},
       {}},
      {"3/4: an eighth too many stands in the next bar",
       3,
       "1 2 3 x4 | 5 6 7 | 1 2 3 | 4 5 6",
       "ssessslssesse",
       {4, 8, 12, 16, 18, 22, 26, 30, 34, 38, 44, 48, 52},
       {},
       {28}},
      {"3/4: an eighth too few lets the next note in",
       3,
       "1 2 x3 | 4 5 6 | 7 1 2 | 3 4",
       "ssslssesses",
       {4, 8, 12, 14, 18, 22, 26, 30, 34, 38, 44},
       {},
       {15, 56}},
      {"4/4: rests, a tie over the bar line",
       4,
       "1 2 3 4 | 5 xk x6 v7 | v7 2 3",
       "sssesssesse",
       {4, 8, 12, 16, 22, 26, 28, 30, 40, 48, 52},
       {{30, 40}},
       {}},
      {"4/4: an eighth too many stands in the next bar",
       4,
       "1 2 3 4 x5 | 6 7 1 2 | 3 4 5 6",
       "sssessssl" "ssse",
       {4, 8, 12, 16, 22, 24, 28, 32, 36, 40, 44, 48, 52},
       {},
       {38}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NewScoreWithMetre(k.numerator, 4);
    Activate();
    KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);  // numbered entry
    size_t typed = 0;
    for (char ch : k.melody) {
      if (ch == ' ' || ch == '|') continue;
      if (ch >= '1' && ch <= '7') {
        KeyToFocus(static_cast<Qt::Key>(Qt::Key_1 + (ch - '1')));
      } else {
        KeyToFocus(static_cast<Qt::Key>(Qt::Key_A + (ch - 'a')));
        if (ch != 'k') continue;  // a value key; the degree follows
      }
      ASSERT_LT(typed, k.verdicts.size());
      EXPECT_EQ(Controls.StatusPanels[1], VerdictOf(k.verdicts[typed])) << "digit " << typed + 1;
      ++typed;
    }
    EXPECT_EQ(typed, k.verdicts.size());
    std::vector<int> columns;
    for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c)
      if (Cells.Read(c, 23, 0).符号类别 != 0) columns.push_back(c);
    EXPECT_EQ(columns, k.columns);
    for (const auto& [from, to] : k.ties) {
      KeyToFocus(Qt::Key_L);  // the tie tool
      ASSERT_NO_FATAL_FAILURE(ClickTie(from, to));
    }
    ExpectCheckMarks(k.wrong);
    KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);  // numbered entry off
  }
}

// A melody typed in numbered notation and exported with "转换MIDI": each
// digit sounds from where the values before it end, for seven eighths of
// its own value, as midicsv reads the file; a rest sounds nothing.
TEST_F(BarCheckWindowTest, TypedDigitsSoundAsLongAsTheirMarksShow) {
  NewScoreWithMetre(4, 4);
  Activate();
  KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);  // numbered entry
  // 1 x2 x3 v4 | b5 k | n6 | z7 z1 m2 m3: a quarter, two eighths, a half,
  // three quarters, a quarter rest, a whole, two sixteenths, two
  // thirty-seconds.
  for (Qt::Key key : {Qt::Key_1, Qt::Key_X, Qt::Key_2, Qt::Key_X, Qt::Key_3, Qt::Key_V, Qt::Key_4, Qt::Key_B,
                      Qt::Key_5, Qt::Key_K, Qt::Key_N, Qt::Key_6, Qt::Key_Z, Qt::Key_7, Qt::Key_Z, Qt::Key_1,
                      Qt::Key_M, Qt::Key_2, Qt::Key_M, Qt::Key_3})
    KeyToFocus(key);
  KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);

  const std::string target = TestFolder() + "typed.mid";
  Dialogs().answers = {target};
  QueueDialogScript([](QDialog& d) { ::Click(d, "Command1"); });  // "确 定"
  emit w->TopMenu("m1")->aboutToShow();
  w->MenuAction("zhmidi")->trigger();
  const std::optional<CsvFile> file = ReadWithMidicsv(target);
  ASSERT_TRUE(file) << "midicsv could not read " << target;
  ASSERT_EQ(file->tracks.size(), 1u);
  const std::vector<CsvNote>& notes = file->tracks[0].notes;
  const double quarters[] = {1, 0.5, 0.5, 2, 3, 4, 0.25, 0.25, 0.125, 0.125};
  const double onsets[] = {0, 1, 1.5, 2, 4, 8, 12, 12.25, 12.5, 12.625};
  ASSERT_EQ(notes.size(), std::size(quarters));
  const double d = static_cast<double>(file->division);
  for (size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE("note " + std::to_string(i + 1));
    EXPECT_EQ(notes[i].onset, static_cast<int64_t>(onsets[i] * d));
    EXPECT_NEAR(static_cast<double>(notes[i].length), quarters[i] * d * 7 / 8, 1.0);
  }
}

}  // namespace
