// The editor as main starts it, with helpers that press buttons and click
// grid cells of the page as a user does, and a recording MIDI output.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <memory>
#include <string>

#include "editing/tool_state.h"
#include "editor_fixture.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "playback/midi_output.h"

class PageInputTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    midi = UseRecordingMidiOut();
    midi->SetClock([this] { return now; });
    TimeGetTime = [this] { return now; };
    BeforeStart();
    w = &Start();
    w->resize(1400, 1000);
    QApplication::processEvents();
  }
  // Runs after the fresh state is made and before the editor starts (the
  // place to script the wizard of the start).
  virtual void BeforeStart() {}
  void TearDown() override {
    TimeGetTime = [] { return 0u; };
    if (midi) midi->SetClock(nullptr);  // the output outlives this fixture
    EditorTest::TearDown();
  }

  void Press(const std::string& key) {
    QAction* action = w->ButtonAction(key);
    ASSERT_NE(action, nullptr) << key;
    action->trigger();
  }
  // The pixel of the page at a cell of a shown line.
  QPoint At(int column, int row, int line) {
    const int position = LineMapInverse(line);
    return QPoint(static_cast<int>(XFromColumn(column, line) / 15), static_cast<int>(YFromRowLine(row, position) / 15));
  }
  void Click(int column, int row, int line, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(w->Page(), button, {}, At(column, row, line));
  }
  void DoubleClick(int column, int row, int line) {
    const QPoint p = At(column, row, line);
    QTest::mouseClick(w->Page(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(w->Page(), Qt::LeftButton, {}, p);
  }
  void Move(int column, int row, int line) { QTest::mouseMove(w->Page(), At(column, row, line)); }
  // One tick of the main window's timer, as it runs every 56 ms.
  void Tick() {
    ASSERT_TRUE(w->Timer()->isActive());
    QTimerEvent tick(w->Timer()->timerId());
    QCoreApplication::sendEvent(w->Timer(), &tick);
  }
  const ScoreCell& Cell(int column, int row, int line) { return Cells(column, row, line); }

  std::shared_ptr<RecordingMidiOut> midi;
  uint32_t now = 1000;
  MainWindow* w = nullptr;
};
