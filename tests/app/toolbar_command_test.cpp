// The toolbar buttons of the window that main builds choose the entry tool
// and act through the toolbar dispatcher.
#include <gtest/gtest.h>

#include <QAction>
#include <string>
#include <vector>

#include "editing/tool_state.h"
#include "editor_fixture.h"
#include "mainwindow/control_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "drawing/pass_cell.h"

namespace {

// Presses the main window's toolbar actions by key and reads back the score values in Sz, the
// current and remembered tool, and which buttons stay down. SetUp fetches the window into w, Click
// triggers an action only if it exists and is enabled, and Down reads its checked state. Within a
// test the clicks build on each other, so each expectation depends on the order of the clicks
// before it.
class ToolbarCommandTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    w = &Start();
  }
  // Clicks the button as a user would.
  void Click(const std::string& key) {
    // A failed ASSERT leaves Click alone, not the calling test, which runs on with the old state.
    QAction* action = w->ButtonAction(key);
    ASSERT_NE(action, nullptr) << key;
    ASSERT_TRUE(action->isEnabled()) << key;
    action->trigger();
  }
  // There is no null check here, so the key must name an existing button.
  bool Down(const std::string& key) { return w->ButtonAction(key)->isChecked(); }
  MainWindow* w = nullptr;
};

const char* const kOctaveKeys[] = {"a7", "a8", "a9", "a10", "a55", "a56"};

TEST_F(ToolbarCommandTest, OctaveButtonsAreARadioGroupThatTurnsOff) {
  // Gives the tool checks further down a known start that the octave clicks must not disturb.
  Click("a-2");
  Click("a7");
  EXPECT_EQ(Sz(kOctaveShift), 1);
  // The comparison through std::string is by content, so one loop proves that a7 is down and the
  // other five are up.
  for (const char* k : kOctaveKeys) EXPECT_EQ(Down(k), std::string(k) == "a7") << k;
  Click("a55");
  EXPECT_EQ(Sz(kOctaveShift), 5);
  for (const char* k : kOctaveKeys) EXPECT_EQ(Down(k), std::string(k) == "a55") << k;
  Click("a55");
  EXPECT_EQ(Sz(kOctaveShift), 0);
  for (const char* k : kOctaveKeys) EXPECT_FALSE(Down(k)) << k;
  // The group leaves the tool, its button and the remembered tool alone.
  EXPECT_EQ(CurrentTool, 5);
  EXPECT_TRUE(Down("a-2"));
  EXPECT_EQ(LastTool.Key, "a-2");

  // The duration lines form a group of their own: 6 replaces 2 and is not added to it.
  Click("a22");
  EXPECT_EQ(Sz(kDurationLines), 2);
  Click("a68");
  EXPECT_EQ(Sz(kDurationLines), 6);
  EXPECT_FALSE(Down("a22"));
  EXPECT_TRUE(Down("a68"));
}

TEST_F(ToolbarCommandTest, NoteValueButtonsChooseTheStaffNote) {
  // Each code doubles the one before; button a-5, for example, gives values[4], which is 48.
  const int values[] = {3, 6, 12, 24, 48, 96, 192};
  for (int n = 1; n <= 7; ++n) {
    Click("a-" + std::to_string(n));
    EXPECT_EQ(CurrentTool, 5);
    EXPECT_EQ(NoteValueCode, values[n - 1]) << n;
    EXPECT_EQ(CurrentGlyph, 120);
    EXPECT_EQ(LastTool.Key, "a-" + std::to_string(n));
  }
}

TEST_F(ToolbarCommandTest, ToolButtonsFormOneRadioGroupAcrossToolbars) {
  Click("a45");  // sharp, on the second toolbar
  EXPECT_EQ(CurrentTool, 200);
  EXPECT_EQ(CurrentGlyph, 51);
  // a-3 is the tool remembered at the start, as the metre test shows without choosing it.
  EXPECT_FALSE(Down("a-3"));
  Click("a61");  // repeat start, on the third
  EXPECT_EQ(CurrentTool, 141);
  EXPECT_EQ(CurrentGlyph, 114);
  EXPECT_EQ(CursorSprite.SourceX, 115);
  EXPECT_FALSE(Down("a45"));
  EXPECT_TRUE(Down("a61"));
  Click("a105");  // a palette symbol
  EXPECT_EQ(CurrentTool, 1005);
  EXPECT_EQ(LastTool.Key, "a105");
  EXPECT_FALSE(Down("a61"));
}

TEST_F(ToolbarCommandTest, DegreeButtonsAndTheRest) {
  Click("a30");
  EXPECT_EQ(LastTool.Key, "a30");
  EXPECT_EQ(LastTool.Tool, 1);
  EXPECT_EQ(LastTool.Glyph, 41);
  EXPECT_EQ(LastTool.EntryMode, 0);
  EXPECT_EQ(DegreeBit, 64);

  // A shift is set first, so that the zero after a37 proves a reset by the degree button.
  Click("a8");
  ASSERT_EQ(Sz(kOctaveShift), 2);
  Click("a37");
  // The bit is replaced, not combined: 64 followed by a37 gives 128, not 192.
  EXPECT_EQ(DegreeBit, 128);
  EXPECT_EQ(Sz(kOctaveShift), 0);
  for (const char* k : kOctaveKeys) EXPECT_FALSE(Down(k)) << k;
  EXPECT_EQ(LastTool.Key, "a37");
  EXPECT_TRUE(Down("a37"));
}

TEST_F(ToolbarCommandTest, MelodyOneAndTwoCombine) {
  Click("a-15");
  EXPECT_EQ(MelodyNumber, 2);
  // With melody 2 chosen, a-14 gives 5, the code for both, and both buttons stay down.
  Click("a-14");
  EXPECT_EQ(MelodyNumber, 5);
  EXPECT_TRUE(Down("a-14"));
  EXPECT_TRUE(Down("a-15"));
  // From the combined state the clicked button wins alone: 5 becomes 1 and a-15 comes up.
  Click("a-14");
  EXPECT_EQ(MelodyNumber, 1);
  EXPECT_TRUE(Down("a-14"));
  EXPECT_FALSE(Down("a-15"));
  Click("a-16");
  EXPECT_EQ(MelodyNumber, 3);
  EXPECT_FALSE(Down("a-14"));
}

TEST_F(ToolbarCommandTest, MetreButtonsSetTheScoreStart) {
  struct Case {
    const char* key;
    int numerator;
    std::vector<int> strengths;
  } cases[] = {{"a48", 3, {120, 105, 90}}, {"a72", 4, {120, 100, 110, 90}}};
  // Both metres run in one window, so the second must overwrite the first: beat 1 goes from 105 to
  // 100 in both Sz and the change mark.
  for (const Case& c : cases) {
    Click(c.key);
    EXPECT_EQ(Sz(412), c.numerator) << c.key;
    EXPECT_EQ(Sz(413), 4);
    EXPECT_EQ(ChangeMarkTable(0).MetreNum, c.numerator);
    EXPECT_EQ(ChangeMarkTable(0).MetreDen, 4);
    for (size_t k = 0; k < c.strengths.size(); ++k) {
      EXPECT_EQ(Sz(320 + static_cast<int>(k)), c.strengths[k]) << c.key << " beat " << k;
      EXPECT_EQ(ChangeMarkTable(0).BeatStrength[k], c.strengths[k]) << c.key << " beat " << k;
    }
    EXPECT_EQ(LastTool.Key, "a-3");  // an action is never remembered
  }
}

TEST_F(ToolbarCommandTest, TwoClickAndBlockToolsAreNotRemembered) {
  // Moves the remembered tool off its starting value, so that a-4 below can only come from this
  // click.
  Click("a-4");
  for (const char* key : {"a11", "a39", "a12", "a73", "a74", "a47", "a25", "a49", "a27", "a51"}) {
    Click(key);
    EXPECT_EQ(Sz(kEntryMode), 9) << key;
    EXPECT_EQ(LastTool.Key, "a-4") << key;
    EXPECT_TRUE(Down(key)) << key;
  }
  Click("a11");
  EXPECT_EQ(Sz(kSlurTool), 2);
  EXPECT_EQ(CurrentTool, 0);
  // Slur and tie exclude each other, and choosing a note value afterwards drops the tie as well.
  Click("a39");
  EXPECT_EQ(Sz(kSlurTool), 0);
  EXPECT_EQ(Sz(kTieTool), 2);
  Click("a-4");
  EXPECT_EQ(Sz(kTieTool), 0);
}

TEST_F(ToolbarCommandTest, InsertModeEndsWithABlockTool) {
  Click("a57");
  EXPECT_EQ(Sz(kInsertMode), 1);
  EXPECT_TRUE(Down("a57"));
  Click("a57");
  EXPECT_EQ(Sz(kInsertMode), 0);
  EXPECT_FALSE(Down("a57"));
  // Switched on again so that the block tool a25 has a mode to end.
  Click("a57");
  Click("a25");
  EXPECT_EQ(Sz(kInsertMode), 0);
  EXPECT_FALSE(Down("a57"));
  EXPECT_EQ(Sz(kCopyClicks), 2);

  // A copy by value, so the comparison after a27 is with the old offset.
  const CursorSpriteRecord before = CursorSprite;
  Click("a27");
  EXPECT_EQ(CursorSprite.OffsetX, before.OffsetX);
  Click("a28");
  EXPECT_EQ(CursorSprite.OffsetX, 3);
  EXPECT_EQ(CursorSprite.OffsetY, 5);
  EXPECT_EQ(Sz(kInsertInBar), 1);
  EXPECT_EQ(Sz(kInsertAllVoices), 0);
}

TEST_F(ToolbarCommandTest, AutomaticGroupingAndDragModeToggle) {
  Click("a83");
  EXPECT_EQ(Sz(kAutoGroupSwitch), 1);
  EXPECT_TRUE(Down("a83"));
  Click("a83");
  EXPECT_EQ(Sz(kAutoGroupSwitch), 0);
  EXPECT_FALSE(Down("a83"));

  // Drag mode lifts the sharp's button and shows glyph 120; leaving it must bring back glyph 51.
  Click("a45");
  Click("a85");
  EXPECT_EQ(Sz(kDragMode), 1);
  EXPECT_EQ(Sz(kDragMarker), 89);
  EXPECT_EQ(CurrentGlyph, 120);
  EXPECT_FALSE(Down("a45"));
  Click("a85");
  EXPECT_EQ(Sz(kDragMode), 0);
  EXPECT_EQ(Sz(kDragMarker), 0);
  EXPECT_EQ(CurrentGlyph, 51);
}

}  // namespace
