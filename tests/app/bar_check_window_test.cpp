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
};

// A melody typed in numbered notation and exported with "转换MIDI": each
// digit sounds from where the values before it end, for seven eighths of
// its own value, as midicsv reads the file; a rest sounds nothing.
TEST_F(BarCheckWindowTest, TypedDigitsSoundAsLongAsTheirMarksShow) {
  NewScoreWithMetre(4, 4);
  Activate();
  KeyToFocus(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);  // numbered entry
  // 1 x2 x3 v4 | b5 k | n6: a quarter, two eighths, a half, three quarters, a
  // quarter rest, a whole.
  for (Qt::Key key : {Qt::Key_1, Qt::Key_X, Qt::Key_2, Qt::Key_X, Qt::Key_3, Qt::Key_V, Qt::Key_4, Qt::Key_B,
                      Qt::Key_5, Qt::Key_K, Qt::Key_N, Qt::Key_6})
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
  const double quarters[] = {1, 0.5, 0.5, 2, 3, 4};
  const double onsets[] = {0, 1, 1.5, 2, 4, 8};
  ASSERT_EQ(notes.size(), std::size(quarters));
  const double d = static_cast<double>(file->division);
  for (size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE("note " + std::to_string(i + 1));
    EXPECT_EQ(notes[i].onset, static_cast<int64_t>(onsets[i] * d));
    EXPECT_NEAR(static_cast<double>(notes[i].length), quarters[i] * d * 7 / 8, 1.0);
  }
}

}  // namespace
