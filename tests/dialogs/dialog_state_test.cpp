// The smaller dialogs on their plain state: texts, the wizard's templates and
// heading texts, grace notes, line properties, voltas, bar numbers and part
// labels.
#include <gtest/gtest.h>

#include "../editing/block_test_state.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/grace_dialog.h"
#include "dialogs/line_dialogs.h"
#include "dialogs/new_score_wizard.h"
#include "model/bar_number_style.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/line_settings_state.h"

namespace {

// Every text routine, against the texts the windows must show, with their
// irregular blanks.
TEST(DialogTextsTest, EachRoutineSetsItsTextsInOrder) {
  // Pairs a routine with its whole expected list. The vectors are compared as they are, so the
  // order, the number of entries and every blank matter.
  struct Case {
    const char* name;
    std::vector<ControlText> (*routine)();
    std::vector<ControlText> expected;
  };
  std::vector<ControlText> voiceMarks;
  for (int i = 0; i <= 15; ++i)
    voiceMarks.push_back({"Label1(" + std::to_string(i) + ")", "声部 " + std::to_string(i + 1)});
  // Goes in after the sixteen labels because the comparison depends on order.
  voiceMarks.push_back({"Command1", "确定"});
  const Case cases[] = {
      {"author", SetAuthorTexts,
       {{"Caption", "设置作曲、作词"}, {"Label1(0)", "作曲"}, {"Label1(1)", "作词"}, {"Command1", "确定"},
        {"Command2", "取消"}, {"Text1", "作曲："}, {"Text2", "作词："}}},
      {"grace", SetGraceTexts,
       {{"Caption", "添加倚音"}, {"Command10", "清除"}, {"Command12", "清除"}, {"Command11", "清除"},
        {"Command1", "输入第一音"}, {"Command2", "输入第二音"}, {"Command3", "清除一二音"},
        {"Command4", "清除第二音"}, {"Command13", "前倚音"}, {"Command14", "后倚音"}, {"Command5", "确 定"},
        {"Command6", "取 消"}}},
      {"line", SetLineDialogTexts,
       {{"Caption", "行属性设置"}, {"Label2", "行属性"}, {"Option1(0)", "正常行"}, {"Option1(1)", "隐藏行"},
        {"Check4", "强制单行连谱特性"}, {"Label18(0)", "乐器分组一"}, {"Label20(0)", "乐器分组二"},
        {"Label16(0)", "钢琴类连谱"}, {"Label1(0)", "调整行距"}}},
      {"jump", SetJumpTexts, {{"Command2", "确 定"}, {"Caption", "设置跳转"}}},
      {"bar numbers", SetBarNumberTexts,
       {{"Caption", "小节号风格"}, {"Check2", "显示小节号"}, {"Check1", "方框样式"}, {"Combo1", "显示间隔"}}},
      {"voice marks", SetVoiceMarkTexts, voiceMarks},
      {"text input", SetTextInputTexts, {{"Caption", "请输入文本"}, {"Command1", "确  定"}, {"Command2", "字体设置"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.routine(), c.expected) << c.name;
  // Two-digit voice numbers keep their blank; the caption is the design's.
  EXPECT_EQ(TextOf(SetVoiceMarkTexts(), "Label1(15)"), "声部 16");
  // The list has no Caption entry, and TextOf answers that with an empty string.
  EXPECT_EQ(TextOf(SetVoiceMarkTexts(), "Caption"), "");
}

// Gives each test a blank score. The dialogs are used without an object, so a test that needs
// fresh dialog state calls Form_Load or Form_Activate itself.
class DialogStateTest : public ::testing::Test {
 protected:
  void SetUp() override { BlankScore(1); }
};

// Row 46 keeps a count per column and line in the same field that holds a symbol code in other
// rows.
int Count(int column, int line) { return Cells(column, 46, line).符号类别; }

TEST_F(DialogStateTest, PercussionTemplateSetsVoiceThreeAndItsClefs) {
  向导::Form_Load();
  向导::Option1_Click(4);
  EXPECT_EQ(Sz(451), 4);
  EXPECT_EQ(Sz(703), 1);
  EXPECT_EQ(Sz(363), 35);
  // Index 3 is the fourth voice, counted from zero; the drum flag and instrument 35 stand both in
  // Sz and in the change mark at the start.
  EXPECT_EQ(ChangeMarkTable(0).DrumFlag[3], 1);
  EXPECT_EQ(ChangeMarkTable(0).Instrument[3], 35);
  for (int line = 0; line <= Sz(62); ++line) {
    const ScoreCell& start = Cells(FirstColumn, 5, line);
    EXPECT_EQ(start.符号类别, 19) << line;
    EXPECT_EQ(start.音符头, line % 4 == 3 ? 3 : 0) << line;
  }
  // Any other template clears both drum flags again.
  向导::Option1_Click(2);
  EXPECT_EQ(Sz(703), 0);
  EXPECT_EQ(ChangeMarkTable(0).DrumFlag[3], 0);
}

TEST_F(DialogStateTest, PianoTemplatesGroupAndPutTheBassClef) {
  向导::Form_Load();
  向导::Option1_Click(1);
  EXPECT_EQ(Sz(1148), 3);
  EXPECT_EQ(Sz(1229), 1);
  EXPECT_EQ(Cells(FirstColumn, 5, 1).音符头, 2);
  EXPECT_EQ(Cells(FirstColumn, 5, 3).音符头, 2);
  EXPECT_EQ(Cells(FirstColumn, 5, 2).音符头, 0);
  向导::Option1_Click(5);  // voice 0 keeps its group kind
  EXPECT_EQ(Sz(1148), 3);
  EXPECT_EQ(Sz(451), 3);
  EXPECT_EQ(Cells(FirstColumn, 5, 2).音符头, 2);
}

// A template applied again leaves the line-start counts as they were.
TEST_F(DialogStateTest, TemplatesKeepTheCountsSteady) {
  向导::Form_Load();
  向导::Option1_Click(0);
  // The baseline is taken after the first application, which may itself change the counts; two
  // more applications would let any drift add up.
  std::vector<int> counts;
  for (int line = 0; line <= Sz(62); ++line) counts.push_back(Count(FirstColumn, line));
  向导::Option1_Click(0);
  向导::Option1_Click(0);
  for (int line = 0; line <= Sz(62); ++line) EXPECT_EQ(Count(FirstColumn, line), counts[static_cast<size_t>(line)]);
}

TEST_F(DialogStateTest, WizardTitleRules) {
  // A box holding just the prompt gives the default title and one message. A prompt in front is
  // cut off, while text without the colon, or an empty box, is kept as it is.
  struct Case {
    std::string box, title;
    int boxes;
  };
  const Case cases[] = {{"乐曲名:", "曲名没有设置", 1}, {"乐曲名:春", "春", 0}, {"春天", "春天", 0},
                        {"乐曲名", "乐曲名", 0},        {"", "", 0}};
  for (const Case& c : cases) {
    // Installed again for each case so that the messages counted belong to that case: the second
    // expects none after the first showed one.
    InstallScriptedPrompter();
    向导::Form_Load();
    向导::Text4 = c.box;
    向导::OKButton_Click();
    EXPECT_EQ(ScoreTitle, c.title) << c.box;
    // Must be an ASSERT, since shown[0] is read next and needs an entry.
    ASSERT_EQ(static_cast<int>(Boxes().shown.size()), c.boxes) << c.box;
    if (c.boxes)
      EXPECT_EQ(Boxes().shown[0].prompt, "曲名没有设置，请进入随心设置->设置作曲作词曲名中 进行设置。 ");
  }
  EXPECT_EQ(MusicBy, "");  // the music-by box was left at its prompt
  EXPECT_EQ(向导::ReturnToWizard, 0);
}

TEST_F(DialogStateTest, WizardNameBoxesStoreTheNameWithoutThePrompt) {
  struct Case {
    std::string musicBox, wordsBox, musicBy, wordsBy;
  } const cases[] = {
      {"作曲:", "作词:", "", ""},                   // left at their prompts
      {"作曲:张三", "作词:李四", "张三", "李四"},   // typed after the prompts
      {"张三", "李四", "张三", "李四"},             // typed over them
      {"", "", "", ""},
      {"作曲：张三", "李四 作词:", "作曲：张三", "李四 作词:"},  // no prompt in front
  };
  for (const Case& c : cases) {
    向导::Form_Load();
    向导::Text1 = c.musicBox;
    向导::Text2 = c.wordsBox;
    // A real title keeps the missing-title message out of this test.
    向导::Text4 = "春";
    向导::OKButton_Click();
    EXPECT_EQ(MusicBy, c.musicBy) << c.musicBox;
    EXPECT_EQ(WordsBy, c.wordsBy) << c.wordsBox;
  }
}

TEST_F(DialogStateTest, StylesAndReopening) {
  向导::Form_Load();
  向导::Option4_Click();
  EXPECT_EQ(RowSpacing, 45);
  EXPECT_FLOAT_EQ(Zoom, 0.8f);
  EXPECT_EQ(StaffStyle, 1);
  // Loading the form again puts back the default spacing and zoom, so a style chosen earlier does
  // not carry over.
  向导::Form_Load();
  EXPECT_EQ(RowSpacing, 60);
  EXPECT_FLOAT_EQ(Zoom, 1.0f);
  EXPECT_EQ(向导::Option1, 0);
  向导::Combo1_Click(3);
  EXPECT_EQ(Sz(1136), 2);
}

TEST_F(DialogStateTest, ScoreTextsDefaults) {
  // The prompts appear only for empty texts, so the stored ones are emptied before loading. The
  // title box gets no prompt.
  MusicBy.clear();
  WordsBy.clear();
  ScoreTitle.clear();
  Sezi2::Form_Load();
  EXPECT_EQ(Sezi2::Text1, "作曲：");
  EXPECT_EQ(Sezi2::Text2, "作词：");
  EXPECT_EQ(Sezi2::Text3, "");
  Sezi2::Text3 = "夏";
  Sezi2::Command1_Click();
  EXPECT_EQ(ScoreTitle, "夏");
}

class GraceTest : public DialogStateTest {
 protected:
  void SetUp() override {
    DialogStateTest::SetUp();
    Sz(1146) = c;
    Sz(1147) = 0;
    Cells(c, 20, 0).符号类别 = 93;  // the tool's mark
    // These values outlive a test and would otherwise leak into the next one. Form_Load comes last
    // because it needs the column, line and mark set above.
    Form9::Pitch = Form9::Octave = Form9::Duration = 0;
    Form9::Form_Load();
  }
  static int Code(int column, int row) { return Cells(column, row, 0).符号类别; }
  const int c = 10;
};

TEST_F(GraceTest, FirstNoteWithOctaveAndDuration) {
  Form9::Command7_Click(0);  // "1"
  Form9::Command8_Click(0);  // "." above
  Form9::Command9_Click(0);  // "-"
  Form9::WriteGraceNote(1);
  EXPECT_EQ(Code(c - 1, 21), -1);
  // The note cell has code -1 and carries the pitch in 音符头; the octave dot is a symbol of its own,
  // 60, one row above.
  EXPECT_EQ(Cells(c - 1, 21, 0).音符头, 1);
  EXPECT_EQ(Code(c - 1, 20), 60);
  EXPECT_EQ(Code(c, 21), 64);
  EXPECT_EQ(Count(c - 1, 0), 1);
  Form9::WriteGraceNote(1);  // over itself: the count follows the cell
  EXPECT_EQ(Count(c - 1, 0), 1);
  // Clears the octave choice for the next note only: note 2 gets no dot at row 20, while the dot
  // already written for note 1 stays.
  Form9::Command10_Click();
  Form9::WriteGraceNote(2);
  EXPECT_EQ(Code(c - 1, 20), 60);
  EXPECT_EQ(Code(c + 1, 20), 0);
}

TEST_F(GraceTest, CancelGivesBackTheCellsOfTheOpening) {
  Form9::Command7_Click(2);
  Form9::WriteGraceNote(1);
  Form9::Command5_Click();
  // Opened again on the same note: new notes, then "取 消".
  Form9::Form_Load();
  // The second session overwrites note 1 and adds note 3, so cancelling has both a changed cell
  // and a new one to undo.
  Form9::Command7_Click(4);
  Form9::WriteGraceNote(1);
  Form9::WriteGraceNote(3);
  Form9::Command6_Click();
  // Head 4 is what index 2 wrote in the first session, which was confirmed and so is the state to
  // return to.
  EXPECT_EQ(Cells(c - 1, 21, 0).音符头, 4);
  EXPECT_EQ(Code(c - 1, 19), 0);
  EXPECT_EQ(Code(c, 20), 93);
  EXPECT_EQ(Count(c - 1, 0), 1);
}

TEST_F(GraceTest, ClosingWithoutFirstNoteClearsTheLowerPairOnly) {
  // Notes 2 and 3 are written without note 1. Closing then removes note 2 and its count but keeps
  // note 3 in row 19.
  Form9::Command7_Click(1);
  Form9::WriteGraceNote(2);
  Form9::WriteGraceNote(3);
  Form9::Command5_Click();
  EXPECT_EQ(Code(c + 1, 21), 0);
  EXPECT_EQ(Count(c + 1, 0), 0);
  EXPECT_EQ(Code(c - 1, 19), -1);
  // Note 3 still needs the mark.
  EXPECT_EQ(Code(c, 20), 93);
}

TEST_F(GraceTest, BeforeThenAfter) {
  Form9::Command13_Click();
  Form9::Command14_Click();
  // The later choice replaces the mark: 92 stands where 93 was.
  EXPECT_EQ(Code(c, 20), 92);
}

TEST_F(DialogStateTest, LineDialogWorksOnTheShownLine) {
  Sz(62) = 15;
  LineStyleTable(1).LineKind = 1;  // hidden
  BuildLineMap();
  LineStyleTable(2).ExtraSpacing = 30;
  LineStyleTable(2).HasSettings = 1;
  LineSettingsLineInPage = 1;  // the second slot shows line 2
  行设置Dialog::Form_Load();
  EXPECT_EQ(行设置Dialog::Line, 2);
  EXPECT_EQ(行设置Dialog::VScroll1, 30);
  // An empty voice text is shown as this placeholder, which must not be stored on closing.
  EXPECT_EQ(行设置Dialog::Text1, "声部文本");
  行设置Dialog::SetVScroll1(0);
  行设置Dialog::Form_QueryUnload();
  // The flag is worked out again on closing: with spacing 0 and no text nothing is left to keep.
  EXPECT_EQ(LineStyleTable(2).HasSettings, 0);
  EXPECT_EQ(LineStyleTable(2).VoiceText, "");
}

TEST_F(DialogStateTest, LineDialogGroupsAndSpacing) {
  BuildLineMap();
  LineSettingsLineInPage = 0;
  行设置Dialog::Form_Load();
  行设置Dialog::Check2_Click(true);
  // The group boxes exclude each other, so ticking this one unticks Check2 and the line is stored
  // with group kind 3.
  行设置Dialog::Check3_Click(true);
  EXPECT_FALSE(行设置Dialog::Check2);
  // Spacing stops at -600, and the limited value is both shown and stored.
  行设置Dialog::SetVScroll1(-900);
  EXPECT_EQ(行设置Dialog::Label3, "-600");
  行设置Dialog::Text1_Change("男声");
  行设置Dialog::Form_QueryUnload();
  const LineStyle& s = LineStyleTable(0);
  EXPECT_EQ(s.GroupKind, 3);
  EXPECT_EQ(s.ExtraSpacing, -600);
  EXPECT_EQ(s.VoiceText, "男声");
  EXPECT_EQ(s.HasSettings, 1);
}

TEST_F(DialogStateTest, VoltaLabels) {
  struct Case {
    std::vector<int> presses;
    std::string label;
  };
  // Button indexes run in blocks of nine, one block for each place in the label. 11 is 9 + 2, a 2
  // in the second place, so 1 and 11 give "1.2.". Indexes 1 and 4 share the first place, where the
  // later press wins.
  const Case cases[] = {{{1, 9 + 2}, "1.2."}, {{18 + 3}, "3."}, {{27 + 5}, "5."}, {{0}, "0."}, {{}, ""},
                        {{1, 4}, "4."}};
  for (const Case& c : cases) {
    设置跳转::Form_Activate();
    for (int k : c.presses) 设置跳转::Command1_Click(k);
    设置跳转::Command2_Click();
    EXPECT_EQ(设置跳转::跳转rt(), c.label);
  }
  // The last case left "4."; activating the dialog empties the label without any confirmation.
  设置跳转::Form_Activate();
  EXPECT_EQ(设置跳转::跳转rt(), "");
}

TEST_F(DialogStateTest, BarNumberStyle) {
  BarNumberUnboxed = 0;
  小节号风格::Combo1_Click(7);
  EXPECT_EQ(BarNumberInterval, 7);
  // The stored flag is the reverse of the tick, so clearing the box sets it to 1.
  小节号风格::Check1_Click(false);
  EXPECT_EQ(BarNumberUnboxed, 1);
  EXPECT_FALSE(小节号风格::Check1Ticked());
  小节号风格::Check2_Click(true);
  EXPECT_EQ(BarNumberShow, 1);
}

TEST_F(DialogStateTest, PartLabelsForTheVoicesInUse) {
  Sz(451) = 4;
  // Voice 5 lies beyond the four in use, so its box must come up empty although a name is stored.
  PartNames(5) = "old";
  PartNames(1) = "二";
  音色标记::Form_Load();
  for (int i = 0; i <= 15; ++i) EXPECT_EQ(音色标记::Enabled[static_cast<size_t>(i)], i < 4);
  EXPECT_EQ(音色标记::Text1[1], "二");
  EXPECT_EQ(音色标记::Text1[5], "");
  // Typing stores the name at once, with no confirming click.
  音色标记::Text1_Change(2, "三");
  EXPECT_EQ(PartNames(2), "三");
}

}  // namespace
