// The other buttons and gestures of the page in the window that main builds:
// middle and right buttons, the cell's context menu, double clicks, dragging,
// and slurs, ties and hairpins with the curve dialog.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "editing/cell_popup_menu.h"
#include "editing/hover_sprite.h"
#include "editing/tool_state.h"
#include "model/editor_modes.h"
#include "model/option_settings.h"
#include "model/undo_rings.h"
#include "mainwindow/control_state.h"
#include "model/message_texts.h"
#include "mainwindow/window_controls.h"
#include "model/arc_labels.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_tables.h"
#include "model/score_grid.h"
#include "notation/curve_dialog.h"
#include "page_input_fixture.h"
#include "drawn_ink.h"
#include "ink_collisions.h"
#include "platform/recording_surface.h"
#include "model/line_map.h"
#include "scripted_prompter.h"
#include "app_test_state.h"
#include "scripted_file_dialogs.h"

namespace {

using MouseGestureTest = PageInputTest;

// Runs `with` on the popup menu or modal dialog that the next action opens.
void WhenOpen(std::function<void(QWidget*)> with, bool* opened = nullptr) {
  QTimer::singleShot(0, [with = std::move(with), opened] {
    QWidget* open = QApplication::activePopupWidget();
    if (!open) open = QApplication::activeModalWidget();
    if (opened) *opened = open != nullptr;
    if (open) with(open);
  });
}

// Chooses the popup menu's item by its control name.
void Choose(const char* item) {
  WhenOpen([item](QWidget* popup) {
    QAction* action = popup->findChild<QAction*>(item);
    if (!action)
      for (QMenu* sub : popup->findChildren<QMenu*>())
        if (QAction* a = sub->findChild<QAction*>(item)) action = a;
    popup->close();
    if (action) action->trigger();
  });
}

// Closes the curve dialog with "关闭窗口", after `first` has run on it.
void CloseCurveDialog(std::function<void(QDialog*)> first = {}, bool* opened = nullptr) {
  WhenOpen(
      [first = std::move(first)](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog) return;
        if (first) first(dialog);
        for (QAction* a : dialog->findChildren<QAction*>())
          if (a->objectName() == "gbck") a->trigger();
      },
      opened);
}

TEST_F(MouseGestureTest, MiddleClicksStepTheDegreeAndRightClicksTheNoteValue) {
  const int bits[] = {2, 4, 8, 16, 32, 64, 1};
  for (int bit : bits) {
    Click(30, 30, 1, Qt::MiddleButton);
    EXPECT_EQ(DegreeBit, bit);
    EXPECT_EQ(CurrentTool, 1);
  }
  EXPECT_TRUE(w->ButtonAction("a31")->isChecked());

  const int values[] = {6, 12, 24, 48, 6};
  const char* keys[] = {"a-2", "a-3", "a-4", "a-5", "a-2"};
  for (int i = 0; i < 5; ++i) {
    Click(30 + i, 30, 1, Qt::RightButton);
    EXPECT_EQ(CurrentTool, 5);
    EXPECT_EQ(NoteValueCode, values[i]) << i;
    EXPECT_TRUE(w->ButtonAction(keys[i])->isChecked()) << i;
  }
  for (int c = 30; c <= 35; ++c) EXPECT_EQ(Cell(c, 30, 1).符号类别, 0);
}

TEST_F(MouseGestureTest, ContextMenuOfANoteShowsItsItemsAndActs) {
  Click(22, 21, 1);
  Choose("xiansix");
  Click(22, 21, 1, Qt::RightButton);
  EXPECT_EQ(Cell(22, 21, 1).CrossLineMark, 101);
  EXPECT_TRUE(Controls.MenuVisible["yfsx"]);
  EXPECT_FALSE(Controls.MenuVisible["huxianshang"]);
  EXPECT_FALSE(Controls.MenuVisible["paihaofg"]);

  // While the menu's flag stands, a right press opens nothing.
  bool opened = true;
  WhenOpen([](QWidget* open) { open->close(); }, &opened);
  Click(22, 21, 1, Qt::RightButton);
  QApplication::processEvents();
  EXPECT_FALSE(opened);

  // A left press clears the flag; "向上" twice lowers the beam offset by two.
  QTest::mousePress(w->Page(), Qt::LeftButton, {}, At(40, 30, 1));
  for (int i = 0; i < 2; ++i) {
    Choose("zuheshang");
    Click(22, 21, 1, Qt::RightButton);
    CellPopupMenu().弹出标志MOUSEUP = 0;
  }
  EXPECT_EQ(Cell(22, 21, 1).BeamShift, -2);
  Choose("caoxia");
  Click(22, 21, 1, Qt::RightButton);
  EXPECT_EQ(Cell(22, 21, 1).共颠倒标, 1);
}

TEST_F(MouseGestureTest, DoubleClickOnADigitClearsItsMarks) {
  Press("a35");
  Press("a7");
  Press("a21");
  Click(10, 23, 1);
  ASSERT_EQ(Cell(10, 22, 1).符号类别, 60);
  ASSERT_EQ(Cell(10, 24, 1).符号类别, 64);
  Press("a18");  // a tool that leaves the digit as it is
  DoubleClick(10, 23, 1);
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(Cell(10, r, 1).符号类别, 0) << r;
}

// A double click on a digit's octave dot or duration line takes that mark
// away; the digit stays on the page, on the window and on paper, as the
// score opened again from its file shows it.
TEST_F(MouseGestureTest, DoubleClickOnADigitsMarkLeavesTheDigitOnThePage) {
  struct Case {
    std::vector<const char*> keys;  // the octave and value buttons pressed for the digit
    const char* what;
  };
  const Case cases[] = {
      {{"a7"}, "octave dot above"},
      {{"a9"}, "octave dot below"},
      {{"a21"}, "duration line"},
      {{"a10", "a21"}, "two octave dots below and a duration line"},
  };
  int column = 10;
  for (const Case& k : cases) {
    Press("a35");
    for (const char* key : k.keys) Press(key);
    Click(column, 23, 1);
    for (const char* key : k.keys)
      if (Sz(kOctaveShift) != 0 && std::string(key) != "a21") Press(key);  // the octave back to the middle
    ASSERT_EQ(Sz(kOctaveShift), 0) << k.what;
    ASSERT_NE(Cell(column, 23, 1).符号类别, 0) << k.what;
    std::vector<int> marks;
    for (int r = 19; r <= 27; ++r)
      if (r != 23 && Cell(column, r, 1).符号类别 != 0) marks.push_back(r);
    ASSERT_FALSE(marks.empty()) << k.what;
    Press("a18");  // a tool that leaves the digit as it is
    for (int r : marks) {
      DoubleClick(column, r, 1);
      EXPECT_EQ(Cell(column, r, 1).符号类别, 0) << k.what << ", row " << r;
      RecordingSurface window(15.0), paper(1440.0 / 600, true, 600);
      DrawShownOnWindowAndPaper(window, paper);
      const std::string digit = "digit @" + std::to_string(LineMapInverse(1)) + " c" + std::to_string(column) + " r23";
      for (const RecordingSurface* s : {&window, &paper}) {
        int found = 0;
        for (const Drawn& d : WhatWasDrawn(*s))
          if (!d.white && !d.ink.isEmpty() && InkItemName(d) == digit) ++found;
        EXPECT_EQ(found, 1) << k.what << ", row " << r << (s == &window ? ", window" : ", paper");
      }
    }
    column += 6;
  }
}

TEST_F(MouseGestureTest, DragModeMovesABarLineToRow45AndADropOffTheRowsChangesNothing) {
  Sz(451) = 1;
  Press("a13");
  Click(24, 23, 1);
  ASSERT_EQ(Cell(24, 45, 1).符号类别, 4);
  Press("a85");
  QTest::mousePress(w->Page(), Qt::LeftButton, {}, At(24, 30, 1));
  QTest::mouseMove(w->Page(), At(26, 20, 1));
  QTest::mouseRelease(w->Page(), Qt::LeftButton, {}, At(26, 20, 1));
  EXPECT_EQ(Cell(26, 45, 1).符号类别, 4);
  EXPECT_EQ(Cell(24, 45, 1).符号类别, 0);
  EXPECT_EQ(Sz(kDragMode), 0);

  // Off the page: nothing moves, and the drag ends too.
  Press("a85");
  QTest::mousePress(w->Page(), Qt::LeftButton, {}, At(26, 30, 1));
  QTest::mouseRelease(w->Page(), Qt::LeftButton, {}, QPoint(2, At(26, 20, 1).y()));
  EXPECT_EQ(Cell(26, 45, 1).符号类别, 4);
  EXPECT_EQ(Sz(kDragMode), 0);
}

// After a drop the window is back with the tool in use: menus and buttons
// usable, the tool's button down, and Ctrl+Z takes the move back.
TEST_F(MouseGestureTest, AfterADropTheWindowReturnsToTheToolInUse) {
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  Click(22, 23, 1);
  ASSERT_EQ(Cell(22, 23, 1).符号类别, 5);
  Press("a85");
  ASSERT_EQ(Sz(kDragMode), 1);
  EXPECT_FALSE(w->MenuAction("m1")->isEnabled());  // locked while the mode waits for a drag
  QTest::mousePress(w->Page(), Qt::LeftButton, {}, At(22, 23, 1));
  QTest::mouseMove(w->Page(), At(26, 21, 1));
  QTest::mouseRelease(w->Page(), Qt::LeftButton, {}, At(26, 21, 1));
  EXPECT_EQ(Cell(26, 21, 1).符号类别, 5);
  EXPECT_EQ(Cell(22, 23, 1).符号类别, 0);

  EXPECT_EQ(Sz(kDragMode), 0);
  EXPECT_EQ(Sz(kDragMarker), 0);
  for (const char* menu : {"m1", "M4", "opennew", "undofh"})
    EXPECT_TRUE(w->MenuAction(menu)->isEnabled()) << menu;
  for (const char* button : {"a1", "a2", "a-3", "a53", "a13"})
    EXPECT_TRUE(w->ButtonAction(button)->isEnabled()) << button;
  EXPECT_TRUE(w->ButtonAction("a-3")->isChecked());
  EXPECT_EQ(CurrentTool, 5);

  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(22, 23, 1).符号类别, 5);
  EXPECT_EQ(Cell(26, 21, 1).符号类别, 0);

  // The next click enters the tool's note again.
  Click(30, 23, 1);
  EXPECT_EQ(Cell(30, 23, 1).符号类别, 5);
}

// A note dragged into a chord, beside a head of it or to the other side of
// the middle line, or out of a chord, leaves the chord as clicking its notes
// gives it: every head's stem as entry sets it (a head of a second stands
// aside by its chord's stem; with mixed stems the two are drawn over each
// other).
TEST_F(MouseGestureTest, ANoteDraggedIntoOrOutOfAChordLeavesItAsIfClicked) {
  struct Case {
    std::vector<int> chord;  // rows clicked at the chord's column
    int fromOffset, fromRow;  // the dragged note, columns right of the chord
    int toOffset, toRow;      // where it is dropped
    const char* what;
  };
  const Case cases[] = {
      {{14, 16}, 0, 16, 0, 15, "a second under a high chord (stem down)"},
      {{16}, 3, 34, 0, 34, "a low note joining a high one (the stem turns up)"},
      {{30}, 3, 12, 0, 12, "a high note joining a low one (the stem turns down)"},
      {{14, 30}, 0, 14, 3, 14, "the high note leaving a chord (the stem left turns up)"},
  };
  auto stems = [this](int column) {
    std::map<int, int> flips;
    for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r)
      if (Cell(column, r, 1).符号类别 == 5) flips[r] = Cell(column, r, 1).共颠倒标;
    return flips;
  };
  int column = 5;
  auto bar = [this](int c) { return Cell(c, kBarRow, 1).符号类别 != 0; };
  for (const Case& k : cases) {
    while (bar(column) || bar(column + 3) || bar(column + 7)) ++column;
    const int from = column + k.fromOffset, to = column + k.toOffset, clicked = column + 7;
    for (int r : k.chord) Click(column, r, 1);
    if (from != column) Click(from, k.fromRow, 1);
    ASSERT_EQ(Cell(from, k.fromRow, 1).符号类别, 5) << k.what;
    Press("a85");
    QTest::mousePress(w->Page(), Qt::LeftButton, {}, At(from, k.fromRow, 1));
    QTest::mouseMove(w->Page(), At(to, k.toRow, 1));
    QTest::mouseRelease(w->Page(), Qt::LeftButton, {}, At(to, k.toRow, 1));
    ASSERT_EQ(Cell(to, k.toRow, 1).符号类别, 5) << k.what;
    // The chord the drag left, clicked beside it.
    for (int r : k.chord)
      if (r != k.fromRow || from != column) Click(clicked, r, 1);
    if (to == column) Click(clicked, k.toRow, 1);
    EXPECT_EQ(stems(column), stems(clicked)) << k.what;
    column += 11;
  }
}

TEST_F(MouseGestureTest, ASlurBetweenTwoNotesIsShapedInTheCurveDialog) {
  Sz(kArcToolRepeat) = 0;  // "处理一次"
  Click(5, 21, 1);
  Click(9, 21, 1);
  Press("a11");
  Click(5, 21, 1);
  bool opened = false;
  float a1 = 0, r1 = 0, a2 = 0, r2 = 0;
  CloseCurveDialog(
      [&](QDialog*) {
        a1 = CurveDialog.a1;
        EXPECT_EQ(CurveDialog.MeanRow, 21);
      },
      &opened);
  Boxes().shown.clear();
  Click(9, 21, 1);
  EXPECT_TRUE(opened);
  (void)a1;
  a1 = CurveDialog.a1;
  r1 = CurveDialog.r1;
  a2 = CurveDialog.a2;
  r2 = CurveDialog.r2;
  EXPECT_NEAR(a1, 5.95, 0.03);
  EXPECT_NEAR(r1, 0.38, 0.02);
  EXPECT_NEAR(a2, 0.33, 0.03);
  EXPECT_NEAR(r2, 0.38, 0.02);

  int32_t startId = 0, endId = 0;
  std::string dir;
  double x1 = 0, x2 = 0, x3 = 0, x4 = 0;
  EXPECT_TRUE(ParseArcLabel(Cell(5, 21, 1).文本串, kSlurStartMark, startId, dir, x1, x2, x3, x4));
  EXPECT_TRUE(ParseArcLabel(Cell(9, 21, 1).文本串, kSlurEndMark, endId, dir, x1, x2, x3, x4));
  EXPECT_EQ(startId, endId);
  EXPECT_GT(startId, 0);
  EXPECT_EQ(Cell(5, 21, 1).符号类别, 5);
  EXPECT_EQ(Cell(9, 21, 1).符号类别, 5);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, MessageTexts(2));
  EXPECT_TRUE(w->ButtonAction("a-3")->isChecked());  // back to the tool before
  EXPECT_FALSE(w->ButtonAction("a11")->isChecked());
}

TEST_F(MouseGestureTest, TiesAndTupletsNeverOpenTheDialogAndKeepDigits) {
  Press("a31");
  Click(10, 23, 1);
  Click(14, 23, 1);
  for (const char* tool : {"a39", "a12"}) {
    Press(tool);
    Click(10, 23, 1);
    bool opened = false;
    WhenOpen([](QWidget* open) { open->close(); }, &opened);
    Click(14, 23, 1);
    QApplication::processEvents();
    EXPECT_FALSE(opened) << tool;
    EXPECT_EQ(Cell(10, 23, 1).符号类别, -1) << tool;
    EXPECT_EQ(Cell(14, 23, 1).符号类别, -1) << tool;
  }
  EXPECT_NE(Cell(14, 23, 1).文本串.find("~连音尾"), std::string::npos);
}

// Every arc label of the score as (mark, ID) -> the cells that carry it.
std::map<std::pair<std::string, int>, std::vector<std::tuple<int, int, int>>> ArcLabels(int lastLine) {
  std::map<std::pair<std::string, int>, std::vector<std::tuple<int, int, int>>> labels;
  const std::string_view marks[] = {kSlurStartMark, kSlurEndMark, kTieStartMark,
                                    kTieEndMark,    kTupletStartMark, kTupletEndMark};
  for (int line = 0; line <= lastLine; ++line)
    for (int c = FirstColumn; c <= ColumnsPerRow; ++c)
      for (int r = -3; r <= 44; ++r) {
        const std::string* text = ArcLabelText(c, r, line);
        if (!text) continue;
        for (std::string_view mark : marks) {
          int32_t id = 0;
          std::string dir;
          double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
          if (ParseArcLabel(*text, mark, id, dir, a1, r1, a2, r2))
            labels[{std::string(mark), id}].push_back({line, c, r});
        }
      }
  return labels;
}

// Each start has exactly one end of its kind and ID after it, and each end
// one start before it.
void ExpectEveryLabelPaired(int lastLine, const std::string& when) {
  const auto labels = ArcLabels(lastLine);
  const std::pair<std::string_view, std::string_view> kinds[] = {
      {kSlurStartMark, kSlurEndMark}, {kTieStartMark, kTieEndMark}, {kTupletStartMark, kTupletEndMark}};
  for (const auto& [key, places] : labels) {
    EXPECT_EQ(places.size(), 1u) << when << " " << key.first << " " << key.second;
    for (const auto& [start, end] : kinds) {
      const bool isStart = key.first == start;
      if (!isStart && key.first != end) continue;
      const auto other = labels.find({std::string(isStart ? end : start), key.second});
      ASSERT_NE(other, labels.end()) << when << ": " << key.first << " " << key.second << " has no other end";
      const auto from = isStart ? places.front() : other->second.front();
      const auto to = isStart ? other->second.front() : places.front();
      EXPECT_LT(from, to) << when << " " << key.first << " " << key.second;
    }
  }
}

// A slur and a tie meeting on one note keep both their labels, through a
// save and a load; an end that would take the place of another arc's end of
// the same kind, or fall on its own start, is refused with a message.
TEST_F(MouseGestureTest, ArcsMeetingOnANoteKeepEveryLabelPairedThroughSaveAndLoad) {
  Sz(kArcToolRepeat) = 0;
  struct Arc {
    const char* tool;
    int from, to;  // columns of the line, row 23
  };
  struct Case {
    const char* what;
    std::vector<Arc> arcs;
  } const cases[] = {
      {"a slur ending where a tie starts", {{"a39", 26, 30}, {"a11", 22, 26}}},
      {"a slur starting where a tie ends", {{"a39", 22, 26}, {"a11", 26, 30}}},
      {"a tie ending where a slur starts", {{"a11", 26, 30}, {"a39", 22, 26}}},
      {"a slur clicked end first onto a tie's start", {{"a39", 26, 30}, {"a11", 26, 22}}},
      {"a tuplet over a tie", {{"a39", 22, 26}, {"a12", 22, 26}}},
  };
  int line = 0;
  size_t placed = 0;
  for (const Case& c : cases) {
    for (int col : {22, 26, 30}) Click(col, 23, line);
    for (const Arc& arc : c.arcs) {
      Press(arc.tool);
      Click(arc.from, 23, line);
      if (std::string(arc.tool) == "a11") CloseCurveDialog();
      Click(arc.to, 23, line);
    }
    ExpectEveryLabelPaired(Sz(62), c.what);
    placed += 2 * c.arcs.size();
    EXPECT_EQ(ArcLabels(Sz(62)).size(), placed) << c.what;
    Press("a-3");
    ++line;
  }

  // Refused: a second slur ending on the note that ends a slur, and a tie
  // ending on its own start.
  for (int col : {22, 26, 30}) Click(col, 23, line);
  Press("a11");
  Click(22, 23, line);
  CloseCurveDialog();
  Click(30, 23, line);
  const auto before = ArcLabels(Sz(62));
  Press("a11");
  Click(26, 23, line);
  Boxes().shown.clear();
  Click(30, 23, line);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "这个音符已是另一条同类连线的一端，请点击别的音符。");
  EXPECT_EQ(ArcLabels(Sz(62)).size(), before.size() + 1);  // its start waits for another end
  Press("a-3");
  Press("a39");
  Click(22, 23, line);
  Boxes().shown.clear();
  Click(22, 23, line);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt, "连线的两端不能在同一个音符上，请点击别的音符。");
  Press("a-3");
  ExpectEveryLabelPaired(Sz(62), "after the refusals");

  const auto saved = ArcLabels(Sz(62));
  const std::string path = TestFolder() + "arcs.mus";
  Dialogs().answers = {path};
  Press("a1");  // "保存文件"
  ASSERT_EQ(CurrentPath, path);
  NewScore();
  ASSERT_TRUE(ArcLabels(Sz(62)).empty());
  ASSERT_TRUE(LoadScoreFile(path));
  EXPECT_EQ(ArcLabels(Sz(62)), saved);
  ExpectEveryLabelPaired(Sz(62), "after the load");
  // A new arc after the load takes an ID no label carries yet.
  int largest = 0;
  for (const auto& [key, places] : saved) largest = std::max(largest, key.second);
  EXPECT_GE(ArcIdCounter, largest);
}

// Three eighths entered one after the other are grouped by the beat, two and
// one; made a triplet with the tuplet tool they count as one beat and become
// one beam group, and an undo takes the triplet and its grouping back.
TEST_F(MouseGestureTest, ATripletOfEighthsBecomesOneBeamGroup) {
  Press("a-4");
  const int columns[] = {10, 12, 14}, rows[] = {22, 23, 24};
  for (int i = 0; i < 3; ++i) Click(columns[i], rows[i], 0);
  auto marks = [&] {
    std::vector<int> m;
    for (int i = 0; i < 3; ++i) m.push_back(Cell(columns[i], rows[i], 0).共组合标);
    return m;
  };
  ASSERT_EQ(marks(), (std::vector<int>{1, 3, 0}));
  Press("a12");
  Click(10, 22, 0);
  Click(14, 24, 0);
  // The tool keeps to the row of its first click.
  ASSERT_NE(Cell(14, 22, 0).文本串.find("~连音尾"), std::string::npos);
  EXPECT_EQ(marks(), (std::vector<int>{1, 2, 3}));
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(14, 22, 0).文本串.find("~连音尾"), std::string::npos);
  EXPECT_EQ(marks(), (std::vector<int>{1, 3, 0}));
}

TEST_F(MouseGestureTest, TheCurveDialogOpensWithItsNumbersAndRightClicksTurnIt) {
  进入时初始化各点(24, 100, 200, 180, 200, 0);
  返回给主程序();
  EXPECT_NEAR(CurveDialog.a1, 0.33, 0.03);  // below: drawn like -5.95
  EXPECT_NEAR(CurveDialog.a2, -0.33, 0.03);

  CurveDialog.CurveSide = 0;
  进入时初始化各点(24, 100, 200, 180, 200, 0);
  QDialog* seen = nullptr;
  std::vector<bool> above;
  WhenOpen([&](QWidget* w) {
    seen = qobject_cast<QDialog*>(w);
    QWidget* picture = w->findChild<QWidget*>("Out");
    for (int i = 0; i < 3; ++i) {
      QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(50, 50));
      above.push_back(CurveDialog.CurvePoints[1].y < CurveDialog.CurvePoints[0].y);
    }
    for (QAction* a : w->findChildren<QAction*>())
      if (a->objectName() == "gbck") a->trigger();
  });
  ShowCurveDialog();
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(above, (std::vector<bool>{true, false, true}));
}

TEST_F(MouseGestureTest, HairpinAndSwappedSlurUndoWithoutOrphans) {
  Press("a73");
  Click(30, 30, 1);
  Click(22, 30, 1);  // right to left
  EXPECT_EQ(Cell(30, 30, 1).符号类别, 39);
  EXPECT_EQ(Cell(22, 30, 1).符号类别, 38);
  Press("a53");
  EXPECT_EQ(Cell(30, 30, 1).符号类别, 36);
  EXPECT_EQ(Cell(22, 30, 1).符号类别, 0);

  Press("a-3");
  Click(5, 21, 2);
  Click(9, 23, 2);
  Press("a11");
  Click(9, 23, 2);
  CloseCurveDialog();
  Click(5, 21, 2);  // the end clicked before the start
  EXPECT_NE(Cell(5, 21, 2).文本串.find("~圆滑头"), std::string::npos);
  EXPECT_NE(Cell(9, 23, 2).文本串.find("~圆滑尾"), std::string::npos);
  Press("a53");
  EXPECT_NE(Cell(9, 23, 2).文本串.find("~圆滑头"), std::string::npos);
  EXPECT_TRUE(Cell(5, 21, 2).文本串.empty());
}

TEST_F(MouseGestureTest, ChoosingAnotherToolTakesAPlacedStartOutForGood) {
  Click(5, 21, 1);
  Click(9, 21, 1);
  Press("a11");
  Click(5, 21, 1);
  ASSERT_NE(Cell(5, 21, 1).文本串.find("~圆滑头"), std::string::npos);
  Press("a-4");
  EXPECT_TRUE(Cell(5, 21, 1).文本串.empty());
  EXPECT_EQ(Cell(5, 21, 1).符号类别, 5);
  EXPECT_FALSE(w->ButtonAction("a54")->isEnabled());
  Press("a54");
  EXPECT_TRUE(Cell(5, 21, 1).文本串.empty());

  // A start already undone: the tool change undoes nothing else.
  Press("a11");
  Click(9, 21, 1);
  Press("a53");
  ASSERT_TRUE(Cell(9, 21, 1).文本串.empty());
  Press("a-4");
  EXPECT_EQ(Cell(9, 21, 1).符号类别, 5);
  EXPECT_EQ(Cell(5, 21, 1).符号类别, 5);
}

TEST_F(MouseGestureTest, TheDispatcherWaitsForItsModalDialog) {
  Click(5, 21, 1);
  Click(9, 21, 1);
  Press("a11");
  Click(5, 21, 1);
  CloseCurveDialog([this](QDialog*) { Click(15, 25, 1); });
  Click(9, 21, 1);
  EXPECT_EQ(Cell(15, 25, 1).符号类别, 0);
  EXPECT_NE(Cell(9, 21, 1).文本串.find("~圆滑尾"), std::string::npos);
}

TEST_F(MouseGestureTest, TheHoverSpriteShowsTheToolAndIsNotDrawnOverAPlacedSymbol) {
  Move(20, 21, 1);
  Move(21, 21, 1);
  Move(22, 21, 1);
  EXPECT_FALSE(HoverPatch.Empty());
  EXPECT_EQ(Sz(kHoverStale), 0);
  Click(22, 21, 1);
  EXPECT_EQ(Sz(kHoverStale), 1);
  Move(23, 21, 1);
  EXPECT_TRUE(HoverPatch.Empty());
  Press("a11");
  Move(24, 21, 1);
  EXPECT_FALSE(HoverPatch.Empty());
  EXPECT_EQ(HoverToolCaption(), "圆滑线");
}

}  // namespace
