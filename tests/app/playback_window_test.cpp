// Playing the score from the window main builds: the play, pause, run-back
// and stop buttons, the speed slider, with a fake clock and a recording
// MIDI output.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "mainwindow/control_state.h"
#include "mainwindow/window_controls.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/midi_out.h"
#include "platform/monotonic_clock.h"
#include "playback/midi_output.h"
#include "playback/note_sender.h"
#include "playback/player.h"

namespace {

// The regions of the paint events a widget gets.
class PaintWatch : public QObject {
 public:
  QRegion painted;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

class PlaybackWindowTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    now_ = 10000;
    SetMonotonicMs([this] { return now_; });
    ClockSpeed = 0;
    ClockBaseTime = 0;
    ClockBasePosition = 0;
    rec_ = UseRecordingMidiOut();
    rec_->SetClock([this] { return static_cast<uint32_t>(now_); });
  }
  void TearDown() override {
    NoteSenderStop();
    rec_->SetClock(nullptr);  // the output outlives this fixture
    EditorTest::TearDown();
    SetMonotonicMs(nullptr);
  }

  MainWindow& StartWithQuarters(int count) {
    MainWindow& w = Start();
    OpenMidiOut();
    // Quarters alone: the bar lines of the new score go.
    for (int line = 0; line <= 1; ++line)
      for (int column = FirstNoteColumn; column < ColumnsPerRow; ++column)
        if (Cells(column, 45, line).符号类别 == 4) {
          Cells(column, 45, line).符号类别 = 0;
          Cells(column, 46, line).符号类别 -= 1;
        }
    for (int i = 0; i < count; ++i) {
      const int column = 3 + i % 50;
      const int line = i / 50;
      ScoreCell& note = Cells(column, 29 - i % 10, line);
      note.符号类别 = 5;
      note.增减时线 = 12;
      Cells(column, 46, line).符号类别 += 1;
    }
    return w;
  }

  // Clicks a button of the command toolbar as the user does.
  void Click(MainWindow& w, const char* key) {
    QAction* action = w.ButtonAction(key);
    ASSERT_NE(action, nullptr) << key;
    QWidget* button = w.Toolbar(0)->widgetForAction(action);
    ASSERT_NE(button, nullptr) << key;
    ASSERT_TRUE(button->isEnabled()) << key << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // The picture a toolbar button shows once the window has caught up (as
  // its poll timer makes it do).
  static QImage Face(MainWindow& w, const char* key) {
    w.Refresh();
    return w.ButtonAction(key)->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  }

  void RunFor(int64_t ms) {
    const int64_t end = now_ + ms;
    while (now_ < end && PlayerRunning()) {
      ++now_;
      PlayerCycle();
    }
  }

  // Keys of the note-ons with a velocity, in order.
  std::vector<int> Keys() const {
    std::vector<int> keys;
    for (const auto& e : rec_->messages)
      if ((e.message & 0xF0) == 0x90 && (e.message >> 16) != 0) keys.push_back((e.message >> 8) & 0x7F);
    return keys;
  }

  int64_t now_ = 10000;
  std::shared_ptr<RecordingMidiOut> rec_;
};

TEST_F(PlaybackWindowTest, PlayPauseResumeAndTheEnd) {
  MainWindow& w = StartWithQuarters(6);
  const QImage playFace = Face(w, "a3");
  Click(w, "a3");
  EXPECT_TRUE(PlayerRunning());
  EXPECT_NE(Face(w, "a3"), playFace);  // the stop face is shown
  EXPECT_EQ(Controls.StatusPanels[1], "系统信息：正在演奏");
  EXPECT_EQ(Controls.Button("a3").ToolTip, "停止演奏");
  EXPECT_EQ(Controls.Button("a3").Picture, 73);
  EXPECT_EQ(Sz(978), 1);
  EXPECT_EQ(Sz(1002), 2);
  EXPECT_FALSE(Controls.Button("a1").Enabled);
  EXPECT_FALSE(Controls.Button("a4").Enabled);
  EXPECT_FALSE(Form1.Timer1Enabled);
  EXPECT_TRUE(Form1.Line1[0].Visible);

  RunFor(700);
  Click(w, "a5");
  EXPECT_FALSE(PlayerRunning());
  EXPECT_EQ(Sz(981), 5);
  EXPECT_EQ(Controls.StatusPanels[1], "系统信息：演奏暂停");
  EXPECT_EQ(Controls.Button("a5").ToolTip, "继续演奏");
  EXPECT_TRUE(Controls.Button("a6").Enabled);
  EXPECT_FALSE(Controls.Button("a20").Enabled);
  EXPECT_TRUE(Controls.Button("a30").Enabled);  // the score can be edited while paused
  EXPECT_FALSE(Controls.MenuEnabled["m1"]);
  const size_t soundedBeforePause = Keys().size();

  now_ += 3000;
  Click(w, "a5");
  EXPECT_TRUE(PlayerRunning());
  EXPECT_EQ(Controls.StatusPanels[1], "系统信息：正在演奏");
  EXPECT_EQ(Controls.Button("a5").ToolTip, "暂停演奏");
  RunFor(60000);
  EXPECT_EQ(Keys().size(), 6u);
  EXPECT_GT(Keys().size(), soundedBeforePause);

  // The end of the music: the buttons come back.
  EXPECT_FALSE(PlayerRunning());
  EXPECT_EQ(Sz(978), 0);
  EXPECT_EQ(Sz(1002), 0);
  EXPECT_EQ(Controls.Button("a3").ToolTip, "演奏乐曲");
  EXPECT_EQ(Controls.Button("a3").Picture, 3);
  EXPECT_EQ(Face(w, "a3"), playFace);
  EXPECT_TRUE(Controls.Button("a4").Enabled);
  EXPECT_FALSE(Controls.Button("a5").Enabled);
  EXPECT_FALSE(Controls.Button("a6").Enabled);
  EXPECT_TRUE(Controls.Button("a1").Enabled);
  EXPECT_TRUE(Controls.MenuEnabled["m1"]);
  EXPECT_TRUE(Form1.Timer1Enabled);
  for (const CursorLineState& line : Form1.Line1) EXPECT_FALSE(line.Visible);
}

TEST_F(PlaybackWindowTest, StopGoesBackToIdle) {
  MainWindow& w = StartWithQuarters(8);
  const QImage playFace = Face(w, "a3");
  Click(w, "a3");
  RunFor(1200);
  Click(w, "a3");
  EXPECT_FALSE(PlayerRunning());
  EXPECT_EQ(Sz(978), 0);
  EXPECT_EQ(Sz(981), 5);
  EXPECT_EQ(Sz(1002), 0);
  EXPECT_EQ(Controls.Button("a3").ToolTip, "演奏乐曲");
  EXPECT_EQ(Controls.Button("a3").Picture, 3);
  EXPECT_EQ(Face(w, "a3"), playFace);
  EXPECT_TRUE(Controls.Button("a4").Enabled);
  EXPECT_FALSE(Controls.Button("a5").Enabled);
  EXPECT_FALSE(Controls.Button("a6").Enabled);
  for (const CursorLineState& line : Form1.Line1) EXPECT_FALSE(line.Visible);
  EXPECT_EQ(Sz(61), 0);
  EXPECT_EQ(Controls.ScrollValue, 0);
  const size_t sounded = Keys().size();
  now_ += 5000;
  EXPECT_EQ(Keys().size(), sounded);
  // The next play starts from the beginning.
  Click(w, "a3");
  RunFor(100000);
  EXPECT_EQ(Keys().size(), sounded + 8);
}

// With the interval 15, after 20 chords of part 1 the bookmarks hold the
// 16th and the 1st chord: a run-back shows the 16th, a second one the 1st,
// and the resume goes on from the 1st. The 1st chord is that of the bar
// numbering's start mark in column 2; the notes follow in columns 3, 4, ...
// (a new score plays at tempo 100: 600 ms a quarter).
TEST_F(PlaybackWindowTest, RunBackToTheBookmarks) {
  MainWindow& w = StartWithQuarters(30);
  Sz(1105) = 15;
  Click(w, "a3");
  RunFor(10900);  // the start mark and 19 notes
  Click(w, "a5");
  ASSERT_EQ(Sz(973), 20);
  ASSERT_EQ(Sz(8), 2);

  Click(w, "a6");
  EXPECT_EQ(PlayParts(1).Slot(-1).Column, 17);
  EXPECT_EQ(Form1.Line1[0].X2, static_cast<int>(std::lround(XFromColumn(17, 0))));
  Click(w, "a6");
  EXPECT_EQ(PlayParts(1).Slot(-1).Column, 2);
  EXPECT_EQ(Form1.Line1[0].X2, static_cast<int>(std::lround(XFromColumn(2, 0))));

  const std::vector<int> before = Keys();
  Click(w, "a5");
  RunFor(700);
  const std::vector<int> after = Keys();
  ASSERT_EQ(after.size(), before.size() + 2);
  EXPECT_EQ(after[before.size()], before[0]);  // the first note again
  EXPECT_EQ(after[before.size() + 1], before[1]);
}

// A resize lays the window out (the cursor lines go back to the line starts)
// and draws the page anew: the page pass brings the cursor line to the chord
// the player takes next, while it plays and while it is paused.
TEST_F(PlaybackWindowTest, AFreshPageKeepsTheCursorOnTheMusic) {
  MainWindow& w = StartWithQuarters(12);
  Click(w, "a3");
  RunFor(2500);
  for (int wider : {-40, 40}) {
    const int column = PlayParts(1).Slot(0).Column;
    ASSERT_GT(column, FirstNoteColumn + 2);
    w.resize(w.width() + wider, w.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(Form1.Line1[0].X2, static_cast<int>(std::lround(XFromColumn(column, 0))));
    Click(w, "a5");  // paused for the second resize
  }
  Click(w, "a3");
}

TEST_F(PlaybackWindowTest, RunBackWaitsForABookmark) {
  MainWindow& w = StartWithQuarters(4);
  Click(w, "a4");  // the page follows: no cursor lines, no bookmarks
  Click(w, "a3");
  RunFor(700);
  Click(w, "a5");
  Click(w, "a6");
  EXPECT_EQ(Sz(977), 0);
  EXPECT_GT(PlayParts(1).Slot(-1).Column, 3);
  Click(w, "a3");
}

TEST_F(PlaybackWindowTest, SpeedSliderActsDuringPlay) {
  MainWindow& w = StartWithQuarters(6);
  Click(w, "a3");
  RunFor(700);
  w.SpeedSlider()->setValue(8);
  RunFor(5000);
  std::vector<uint32_t> starts;
  for (const auto& e : rec_->messages)
    if ((e.message & 0xF0) == 0x90 && (e.message >> 16) != 0) starts.push_back(e.timeMs);
  ASSERT_EQ(starts.size(), 6u);
  EXPECT_EQ(starts[1] - starts[0], 600u);  // tempo 100
  EXPECT_EQ(starts[3] - starts[2], 300u);
  EXPECT_EQ(starts[5] - starts[4], 300u);
}

// While the score plays, the controls that lay the page out anew or drop
// lines are refused.
// Two quarters on each of ten lines, more than the page shows: when the
// music reaches the first line below the page, the page scrolls to it and
// the first cursor line runs along it.
TEST_F(PlaybackWindowTest, ThePageScrollsToTheMusic) {
  MainWindow& w = Start();
  OpenMidiOut();
  for (int line = 0; line < 10; ++line)
    for (int column : {FirstNoteColumn, FirstNoteColumn + 2}) {
      ScoreCell& note = Cells(column, 25, line);
      note.符号类别 = 5;
      note.增减时线 = 12;
      Cells(column, 46, line).符号类别 += 1;
    }
  const int shown = VisibleLineCount();
  ASSERT_LT(shown, 10);
  ASSERT_EQ(Sz(61), 0);
  Click(w, "a3");
  while (PlayerRunning() && PlayParts(1).Slot(-1).Line < shown - 1 && now_ < 60000) {
    now_ += 5;
    PlayerCycle();
  }
  EXPECT_EQ(Sz(61), 0);  // the last shown line plays on the first page
  while (PlayerRunning() && PlayParts(1).Slot(-1).Line < shown && now_ < 60000) {
    now_ += 5;
    PlayerCycle();
  }
  ASSERT_EQ(PlayParts(1).Slot(-1).Line, shown);
  EXPECT_EQ(Sz(61), shown);
  EXPECT_EQ(Controls.ScrollValue, shown);
  EXPECT_EQ(Form1.Line1[0].X2, static_cast<int>(std::lround(XFromColumn(FirstNoteColumn, shown))));
  Click(w, "a3");
  EXPECT_FALSE(PlayerRunning());
}

TEST_F(PlaybackWindowTest, PrintingAndShrinkingWaitUntilTheMusicStops) {
  MainWindow& w = StartWithQuarters(4);
  Click(w, "a3");
  int reached = 0;
  SetCommandWatch([&reached](const std::string&, const std::string&, int, bool) { ++reached; });
  for (int t = 0; t < w.Tabs()->count(); ++t)
    QTest::mouseClick(w.Tabs(), Qt::LeftButton, {}, w.Tabs()->tabRect(t).center());
  SetCommandWatch(nullptr);
  EXPECT_EQ(reached, 0);
  reached = 0;
  SetCommandWatch([&reached](const std::string&, const std::string&, int, bool) { ++reached; });
  for (const char* item : {"dysz", "dyyp", "精密打印"}) w.MenuAction(item)->trigger();
  SetCommandWatch(nullptr);
  EXPECT_EQ(reached, 0);
  const int lines = Controls.ScrollMax;
  QTest::mouseClick(w.StatusPanel(6), Qt::LeftButton);
  EXPECT_EQ(Controls.ScrollMax, lines);
  Click(w, "a3");
}

// While the music plays, the window repaints the stretch of the page that a
// moving cursor line leaves and reaches, not the page: each paint the page
// gets is a cursor line's height, and the picture shows the line where it
// went.
TEST_F(PlaybackWindowTest, AMovingCursorLineRepaintsItsOwnStretch) {
  MainWindow& w = StartWithQuarters(12);
  QWidget* page = w.Page();
  ASSERT_NE(page, nullptr);
  Click(w, "a3");
  RunFor(100);
  w.Refresh();
  QApplication::processEvents();
  PaintWatch watch;
  page->installEventFilter(&watch);
  const int before = Form1.Line1[0].X2;
  RunFor(1300);  // two notes more
  ASSERT_GT(Form1.Line1[0].X2, before);
  w.Refresh();
  QApplication::processEvents();
  page->removeEventFilter(&watch);
  ASSERT_FALSE(watch.painted.isEmpty());
  for (const QRect& r : watch.painted) EXPECT_LE(r.height(), 6) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  const QImage shown = page->grab().toImage();
  const CursorLineState& line = Form1.Line1[0];
  EXPECT_EQ(QColor(shown.pixel(line.X2 / 15 - 1, line.Y1 / 15)), QColor(0, 0, 255));
  Click(w, "a3");
}

// Two parts of quarters, the second as each case has it, played to the end
// from the play button twice: with a cycle every millisecond, and as the
// cycle timer plays it (each cycle once the wait the last one asked for has
// passed). The second run sends the same messages at the same times, and
// wakes for the music's events, never again and again at one moment while
// a part that has finished waits for the others.
TEST_F(PlaybackWindowTest, TheRunWakesForTheMusicsEventsAlone) {
  struct Case {
    const char* name;
    int secondNotes;  // of the first part's 12
    int secondStyle;  // the second part's playing style
  };
  const Case cases[] = {
      {"both parts play to the end", 12, 0},
      {"the second part has no notes", 0, 0},
      {"the second part ends halfway", 6, 0},
      {"the second part ends halfway, played in the second style", 6, 1},
  };
  MainWindow& w = Start();
  OpenMidiOut();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sz(451) = 2;
    Sz(740 + 1) = static_cast<Single>(c.secondStyle);
    for (int line = 0; line <= 1; ++line) {
      for (int column = FirstNoteColumn; column < ColumnsPerRow; ++column)
        for (int row = 0; row <= 45; ++row) {
          ScoreCell& cell = Cells(column, row, line);
          if (cell.符号类别 == 0) continue;
          cell.符号类别 = 0;
          Cells(column, 46, line).符号类别 -= 1;
        }
      for (int i = 0; i < (line == 0 ? 12 : c.secondNotes); ++i) {
        ScoreCell& note = Cells(FirstNoteColumn + i, 25 + line * 2 - i % 3, line);
        note.符号类别 = 5;
        note.增减时线 = 12;
        Cells(FirstNoteColumn + i, 46, line).符号类别 += 1;
      }
    }
    // The messages of a run, each with its time from the run's first.
    auto played = [this] {
      std::vector<std::pair<uint32_t, int64_t>> log;
      for (const auto& e : rec_->messages)
        log.emplace_back(e.message, static_cast<int64_t>(e.timeMs) - static_cast<int64_t>(rec_->messages.front().timeMs));
      return log;
    };
    rec_->messages.clear();
    Click(w, "a3");
    RunFor(60000);
    ASSERT_FALSE(PlayerRunning());
    const auto everyMillisecond = played();
    const int64_t length = everyMillisecond.back().second;

    rec_->messages.clear();
    Click(w, "a3");
    int cycles = 0;
    while (PlayerRunning() && cycles < 5000) {
      now_ += PlayerNextCycleMs();
      PlayerCycle();
      ++cycles;
    }
    ASSERT_FALSE(PlayerRunning()) << "still playing after " << cycles << " cycles, at " << now_;
    EXPECT_EQ(played(), everyMillisecond);
    // A cycle for each chord's start and its sound's end, and one at least
    // every tenth of a second.
    EXPECT_LE(cycles, 2 * 13 + length / 100 + 4);
  }
}

}  // namespace
