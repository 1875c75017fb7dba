/*
 * Checks that a score written to disk reads back as the same score and that a failed load or save
 * leaves things as they were. Most tests fill the global score state, save it with SaveScoreFile,
 * clear it with NewScore and load it again, so that values other than the defaults must come from
 * the file. Several also look at or edit the written bytes, which pins the layout of the records.
 * The scripted message boxes record each prompt and supply the answers, and a temporary folder per
 * test holds the files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mainwindow/control_state.h"
#include "mainwindow/window_background.h"
#include "mainwindow/window_hooks.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/arc_labels.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "scripted_prompter.h"

namespace {

constexpr const char* kDamagedText = "无法读入乐谱：文件已损坏或不完整，当前乐谱没有改动。";
constexpr const char* kNotAScoreText = "无法读入乐谱：这个文件不是本软件的乐谱文件。";
// A read-only file: what to do here, as every writer says it (no mouse
// gesture of another system).
constexpr const char* kSaveFailedText = "保存文件失败,这个文件是只读的，请先去掉它的只读属性，或者另取一个文件名。";

// Binary mode keeps the CR LF pairs that the record tests count on. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// Keeps empty lines, so an index here is the line's place in the file counted from 0; text after
// the last CR LF is dropped.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t p = bytes.find("\r\n", start);
    if (p == std::string::npos) break;
    lines.push_back(bytes.substr(start, p - start));
    start = p + 2;
  }
  return lines;
}

// Looks through all boxes since the last clear and wants the whole prompt, not part of it.
bool Shown(const std::string& text) {
  for (const auto& b : Boxes().shown)
    if (b.prompt == text) return true;
  return false;
}

// Places a cell and keeps its column's count, as the editor does.
ScoreCell& Put(int c, int r, int l, int16_t code) {
  ScoreCell& x = Cells(c, r, l);
  // The code field of row 46 serves as the count of occupied cells in the column, so it rises only
  // when the cell was empty; a replacement leaves it alone.
  if (x.符号类别 == 0) Cells(c, 46, l).符号类别 += 1;
  x.符号类别 = code;
  return x;
}

class ScoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    InstallWindowHooks();  // as start-up does: the page set-up takes a loaded score's page values
    NewScore();
    // An empty title would make SaveScoreFile ask whether to take the file name as title, which
    // would add a box to the tests that expect none.
    ScoreTitle = "测试曲";
    Boxes().shown.clear();
    Boxes().answers.clear();
  }
  std::string Path(const std::string& name) const { return QDir(dir_.path()).filePath(QString::fromStdString(name)).toStdString(); }

  // A score that uses every record of the file.
  void BuildRichScore() {
    Sz(451) = 4;
    Sz(229) = 7;
    Sz(299) = 96;
    Sz(380) = -1;
    Sz(412) = 3;
    Sz(413) = 8;
    MidiTitle = "标题 T";
    MidiNotice = "notice";
    MidiExtraText = "附加";
    MusicBy = "作曲者";
    WordsBy = "作词者";
    ReservedText = "r";
    ScoreTitle = "春天";
    Sz(1229) = 1;
    ImportedFromMidi = 1;
    Sz(1185) = 0.5f;
    Sz(1186) = 1;
    Sz(1199) = 60;
    Sz(1198) = -30;
    Sz(1202) = 15;
    Sz(1200) = 300;
    Sz(1204) = 8;
    Sz(1219) = -0.5f;
    PartNames(0) = "小提琴";
    PartNames(3) = "Cello";
    FirstLineIndent = 3;
    StrSz(26) = "";
    TextStyles.Entry[1] = {"黑体", 22, 1};
    for (int p = 0; p <= 4; ++p) {
      // The per-part records run from part 0 to Sz(451) inclusive, here 0 to 4.
      Sz(360 + p) = static_cast<float>(p * 10);
      Sz(940 + p) = 100;
      Sz(320 + p) = 90 + p;
      Sz(740 + p) = p % 2;
      Sz(1148 + p) = p == 0 ? 3 : 0;
    }
    Sz(700 + 2) = 1;
    ChangeMarkTable(0).DrumFlag[2] = 1;
    ChangeMark& m = ChangeMarkTable(12);
    m.Used = 1;
    m.MetreNum = 2;
    m.MetreDen = 4;
    m.Tempo = 132;
    m.BaseOctave = 1;
    m.Instrument[1] = 40;
    m.DrumFlag[3] = 1;
    for (int row = 0; row < 48; ++row) m.Drum[static_cast<size_t>(row)][3] = static_cast<uint8_t>(30 + row);
    LineStyleTable(2).HasSettings = 1;
    LineStyleTable(2).ExtraSpacing = 300;
    LineStyleTable(2).LineKind = 1;
    LineStyleTable(2).GroupKind = 2;
    LineStyleTable(2).ForcedGroup = 1;
    LineSpacing = BaseLineSpacing + 300;  // as the page set-up leaves it for Sz(1200)
    ComputeLineHeights();
    for (int v = 0; v <= 15; ++v) Sz(1070 + v) = static_cast<float>(v * 8);
    LineTexts(0) = "春 眠 不 觉 晓";
    LineTexts(15) = "last";
    ScoreCell& start = Put(FirstColumn, 5, 0, 19);
    start.音符头 = 2;
    start.升降记号 = -3;
    for (int l = 0; l <= 15; ++l) {
      // Columns 3, 7 and so on up to 55 on 16 lines give 224 notes on rows 19 to 27. The fields
      // get varied, partly negative values so that a swapped or unsigned item shows after a
      // reload.
      for (int c = 3; c <= 56; c += 4) {
        ScoreCell& n = Put(c, 19 + (c + l) % 9, l, 5);
        n.yingl = static_cast<uint8_t>(c);
        n.音符头 = 1;
        n.升降记号 = static_cast<int16_t>((c % 3) - 1);
        n.附点音符 = 1;
        n.增减时线 = 12;
        n.共组合标 = static_cast<uint8_t>(c % 4);
        n.共旋律号 = static_cast<uint8_t>(l % 4);
        n.高低音点 = -2;
        n.共颠倒标 = 1;
        n.BeamShift = -5;
        n.CrossLineMark = 101;
        n.CellSpare = 9;
      }
      Put(21, 45, l, 4);
      Put(39, 45, l, 246);
    }
    Put(7, 11, 1, 90).文本串 = "自由文本~宋体~False~False~12~";
    Put(9, -3, 2, 30).文本串 = "~圆滑头~0004~U~-0.00~0.00~-0.00~0.00";
  }

  QTemporaryDir dir_;
};

TEST_F(ScoreFileTest, SavedFileStartsWithTheTagRecord) {
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  std::string bytes = ReadBytes(Path("a.mus"));
  // Searching backwards from position 0 tests the start of the text only.
  EXPECT_EQ(bytes.rfind("\"raroriZod#5.1\"\r\n", 0), 0u);
}

TEST_F(ScoreFileTest, SaveLoadSaveGivesIdenticalBytes) {
  BuildRichScore();
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  // Clearing in between makes sure that the second file is built from what was loaded and not from
  // what was still in memory.
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  ASSERT_TRUE(SaveScoreFile(Path("b.mus")));
  EXPECT_EQ(ReadBytes(Path("a.mus")), ReadBytes(Path("b.mus")));
  EXPECT_TRUE(Boxes().shown.empty());
}

TEST_F(ScoreFileTest, EveryOccupiedCellAndColumnCountSurvivesARoundTrip) {
  BuildRichScore();
  // A copy is needed, since NewScore and the load overwrite Cells.
  ScoreGrid before = Cells;
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  int occupied = 0;
  for (int l = 0; l <= 15; ++l) {
    for (int c = FirstColumn; c <= ColumnsPerRow - 1; ++c) {
      for (int r = -3; r <= 45; ++r) {
        const ScoreCell& a = before(c, r, l);
        const ScoreCell& b = Cells(c, r, l);
        // Empty cells are not compared field by field, but an extra cell would still show in the
        // column count, which the reader raises once for each cell record.
        if (a.符号类别 == 0) continue;
        ++occupied;
        SCOPED_TRACE(testing::Message() << c << "," << r << "," << l);
        EXPECT_EQ(b.符号类别, a.符号类别);
        EXPECT_EQ(b.yingl, a.yingl);
        EXPECT_EQ(b.音符头, a.音符头);
        EXPECT_EQ(b.文本串, a.文本串);
        EXPECT_EQ(b.升降记号, a.升降记号);
        EXPECT_EQ(b.附点音符, a.附点音符);
        EXPECT_EQ(b.增减时线, a.增减时线);
        EXPECT_EQ(b.共组合标, a.共组合标);
        EXPECT_EQ(b.共旋律号, a.共旋律号);
        EXPECT_EQ(b.高低音点, a.高低音点);
        EXPECT_EQ(b.共颠倒标, a.共颠倒标);
        EXPECT_EQ(b.BeamShift, a.BeamShift);
        EXPECT_EQ(b.CrossLineMark, a.CrossLineMark);
        EXPECT_EQ(b.CellSpare, a.CellSpare);
      }
      EXPECT_EQ(Cells(c, 46, l).符号类别, before(c, 46, l).符号类别) << c << "," << l;
    }
  }
  // BuildRichScore places 259 cells: 224 notes, 32 cells in row 45 and three single ones. The
  // limit keeps the loop from passing with next to nothing compared.
  EXPECT_GT(occupied, 200);
}

TEST_F(ScoreFileTest, LoadRestoresSettingsTablesAndTexts) {
  BuildRichScore();
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  NewScore();
  Sz(61) = 5;
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  EXPECT_EQ(Sz(61), 0);
  EXPECT_EQ(Sz(451), 4);
  EXPECT_EQ(Sz(299), 96);
  EXPECT_EQ(Sz(380), -1);
  EXPECT_EQ(MidiTitle, "标题 T");
  EXPECT_EQ(StrSz(31), "标题 T");
  EXPECT_EQ(StrSz(30), "notice");
  EXPECT_EQ(StrSz(32), "附加");
  EXPECT_EQ(ScoreTitle, "春天");
  EXPECT_EQ(MusicBy, "作曲者");
  EXPECT_EQ(ImportedFromMidi, 1);
  EXPECT_EQ(PartNames(0), "小提琴");
  EXPECT_EQ(FirstLineIndent, 3);
  EXPECT_EQ(TextStyles.Entry[1].Name, "黑体");
  EXPECT_EQ(TextStyles.Entry[1].Size, 22);
  EXPECT_EQ(Sz(362), 20);
  EXPECT_EQ(Sz(702), 1);
  EXPECT_EQ(ChangeMarkTable(12).Tempo, 132);
  EXPECT_EQ(ChangeMarkTable(12).Instrument[1], 40);
  EXPECT_EQ(ChangeMarkTable(12).Drum[47][3], 77);
  EXPECT_EQ(LineStyleTable(2).HasSettings, 1);
  EXPECT_EQ(LineStyleTable(2).ExtraSpacing, 300);
  EXPECT_EQ(LineStyleTable(2).LineKind, 1);
  EXPECT_EQ(Sz(1070 + 15), 120);
  EXPECT_EQ(LineTexts(0), "春 眠 不 觉 晓");
  EXPECT_EQ(LineTexts(15), "last");
  // Page values: the offsets and the note spacing arrive through the page
  // set-up, which moves the origin and widens the note area.
  EXPECT_EQ(StoredPageSettings(1199), 60);
  EXPECT_EQ(Sz(1199), 60);
  EXPECT_EQ(PageOriginX, 60);
  EXPECT_EQ(PageOriginY, -30);
  EXPECT_EQ(Sz(1202), 15);
  // Each of the 55 columns gets 15 twips wider, 825 in all.
  EXPECT_EQ(ScoreWidth, BaseScoreWidth + 55 * 15);
  EXPECT_EQ(SpacingShiftX, -428);
  EXPECT_EQ(LineSpacing, BaseLineSpacing + 300);
  EXPECT_EQ(Sz(1185), 0.5f);
  EXPECT_EQ(Controls.ScrollMax, 16);
  EXPECT_EQ(Cells.LineHi(), 32);
  // Taken from the number 0004 in the text of the cell in row -3, the only arc label in this
  // score.
  EXPECT_EQ(ArcIdCounter, 4);
  EXPECT_TRUE(Controls.MenuChecked["DSBSCZ"]);
}

TEST_F(ScoreFileTest, GroupKindsReachEntryZeroWhenItIsNotSaved) {
  Sz(1148) = 3;
  Sz(1149) = 1;
  // With Used at 0, entry 0 is left out of the file, so its group kinds can only arrive from
  // Sz(1148) and Sz(1149), which the file holds separately.
  ChangeMarkTable(0).Used = 0;
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  EXPECT_EQ(ChangeMarkTable(0).GroupKind[0], 3);
  EXPECT_EQ(ChangeMarkTable(0).GroupKind[1], 1);
  EXPECT_EQ(ChangeMarkTable(0).Used, 1);  // what the empty score had
}

TEST_F(ScoreFileTest, NumbersAreWrittenAsTheFilesHoldThem) {
  Sz(229) = 0;
  Sz(1185) = 0.5f;
  Sz(1219) = -0.5f;
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  auto lines = SplitLines(ReadBytes(Path("a.mus")));
  ASSERT_GT(lines.size(), 85u);
  // Record 4 starts on line 4: Sz(1180), PartNames(0), Sz(1181), ...
  EXPECT_EQ(lines[3 + 2 * 5], ".5");
  // Numbers and part names alternate, so Sz(1180 + n) stands at index 3 + 2 x n: Sz(1219) is n =
  // 39, index 81. A fraction is written without its leading zero.
  EXPECT_EQ(lines[3 + 2 * 39], "-.5");
  EXPECT_EQ(lines[2].substr(0, 19), "1,0,100,0,4,4,15,\"\"");
}

TEST_F(ScoreFileTest, TextIsStoredInGbk) {
  ScoreTitle = "春天";
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  std::string bytes = ReadBytes(Path("a.mus"));
  EXPECT_NE(bytes.find("\"" + Utf8ToGbk("春天") + "\""), std::string::npos);
  EXPECT_EQ(bytes.find("春天"), std::string::npos);
}

TEST_F(ScoreFileTest, LineSettingsCountIsAnEmptyLineWhenNoLineHasSettings) {
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  auto lines = SplitLines(ReadBytes(Path("a.mus")));
  // Header lines 0..2, page values 3..82, indent 83, picture 84, styles
  // 85..108, per-part values of parts 0..1 109..120, mark count 121, then
  // mark 0 (index, head, 21 x 6 values) 122..249, line-settings count 250.
  EXPECT_EQ(lines[121], "1");
  // The count is written as an empty item, which the reader takes as 0, so the load after it must
  // find no line with settings.
  EXPECT_EQ(lines[250], "");
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  for (int L = 0; L <= 15; ++L) EXPECT_EQ(LineStyleTable(L).HasSettings, 0);
}

TEST_F(ScoreFileTest, DrumBytesShareTheLineWithTheNextValue) {
  ChangeMark& m = ChangeMarkTable(3);
  m.Used = 1;
  m.DrumFlag[20] = 1;
  m.Drum[0][20] = 35;
  m.Drum[47][20] = 81;
  m.GroupKind[20] = 0;
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  std::string bytes = ReadBytes(Path("a.mus"));
  // Part 20 is the last block of mark 3: its six lines, then the 48 bytes
  // each with a comma, then the line-settings count (empty) ends that line.
  std::string bytesRun = "35,";
  // 46 zeros between the two set bytes make 48 values, and the comma after 81 is followed directly
  // by the line end of the empty count.
  for (int row = 1; row < 47; ++row) bytesRun += "0,";
  bytesRun += "81,\r\n";
  EXPECT_NE(bytes.find("\r\n1\r\n0\r\n0\r\n" + bytesRun), std::string::npos);

  // m refers to the table entry itself, so this wipes mark 3 and the values found after the load
  // come from the file.
  m = ChangeMark{};
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  EXPECT_EQ(ChangeMarkTable(3).Used, 1);
  EXPECT_EQ(ChangeMarkTable(3).Drum[0][20], 35);
  EXPECT_EQ(ChangeMarkTable(3).Drum[47][20], 81);
  EXPECT_EQ(Sz(1070), 64);  // the values after the bytes still read
}

TEST_F(ScoreFileTest, DrumBytesFollowedByAnotherPartReadBack) {
  ChangeMark& m = ChangeMarkTable(0);
  m.DrumFlag[5] = 1;
  for (int row = 0; row < 48; ++row) m.Drum[static_cast<size_t>(row)][5] = static_cast<uint8_t>(row + 1);
  m.BeatStrength[6] = 77;
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  std::string bytes = ReadBytes(Path("a.mus"));
  // BeatStrength is the first value of the next part, so it ends up on the line of the drum bytes
  // and shows whether the reader stays in step after them.
  EXPECT_NE(bytes.find("46,47,48,77\r\n"), std::string::npos);
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  EXPECT_EQ(ChangeMarkTable(0).Drum[47][5], 48);
  EXPECT_EQ(ChangeMarkTable(0).BeatStrength[6], 77);
}

TEST_F(ScoreFileTest, TitleQuestionComparesTheFileNameExactly) {
  struct Case { const char* name; int answer; bool asked; const char* title; };
  // The name temp.mus is matched with its case, and then no question comes. Yes takes the file
  // name without its extension as title; No and Cancel leave the title empty, and the file is
  // saved all the same.
  const Case cases[] = {
      {"temp.mus", kYes, false, ""},
      {"Temp.mus", kYes, true, "Temp"},
      {"song.mus", kNo, true, ""},
      {"song.mus", kCancel, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoreTitle.clear();
    Boxes().shown.clear();
    Boxes().answers = {c.answer};
    EXPECT_TRUE(SaveScoreFile(Path(c.name)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Path(c.name))));
    ASSERT_EQ(Boxes().shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(Boxes().shown[0].prompt, "是否需要将文件名设置为曲名？");
      EXPECT_EQ(Boxes().shown[0].title, "取名同步");
    }
    EXPECT_EQ(ScoreTitle, c.title);
  }
}

TEST_F(ScoreFileTest, RowFortyFiveCodesThatAreNoBarLinesMoveToRowFortyFour) {
  struct Case { int16_t code; bool moves; };
  const Case cases[] = {{90, true}, {252, true}, {4, false}, {241, false}, {251, false}, {253, false}};
  int c = 4;
  // Each code gets its own column, 4 to 9, so that a moved cell cannot be mistaken for another;
  // the second loop walks the columns in the same order.
  for (const Case& k : cases) Put(c++, 45, 1, k.code);
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  c = 4;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    EXPECT_EQ(Cells(c, 45, 1).符号类别, k.moves ? 0 : k.code);
    EXPECT_EQ(Cells(c, 44, 1).符号类别, k.moves ? k.code : 0);
    // The move does not change the count, because rows 44 and 45 belong to the same column.
    EXPECT_EQ(Cells(c, 46, 1).符号类别, 1);
    ++c;
  }
}

TEST_F(ScoreFileTest, EachCellRecordRaisesItsColumnCount) {
  Put(10, 5, 3, 5);
  Put(10, 9, 3, 5);
  Put(10, 45, 3, 4);
  Cells(10, 46, 3).符号类别 = 0;  // the reader rebuilds the count
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  EXPECT_EQ(Cells(10, 46, 3).符号类别, 3);
}

TEST_F(ScoreFileTest, ArcIdCounterRisesToTheLargestLabelAndNeverFalls) {
  Put(5, 20, 0, 30).文本串 = "~圆滑头~0017~U~-0.00~0.00~-0.00~0.00";
  Put(9, 20, 0, 31).文本串 = "~圆滑尾~0017~S~+5.95~0.38~-0.33~0.38";
  Put(6, 22, 1, 5).文本串 = "note ~延音头~0003~U~-0.00~0.00~-0.00~0.00";
  Put(7, 11, 1, 90).文本串 = "plain text 99";
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  NewScore();
  ArcIdCounter = 0;
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  // The largest label is 0017, and the 99 is passed over because it is plain text and not part of
  // an arc label.
  EXPECT_EQ(ArcIdCounter, 17);
  ArcIdCounter = 40;
  NewScore();
  // Set again after NewScore, so that the counter surely stands at 40 when the load begins; the
  // file's 17 must not lower it.
  ArcIdCounter = 40;
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  EXPECT_EQ(ArcIdCounter, 40);
}

TEST_F(ScoreFileTest, DoubleQuotesInTextsReadBackUnchanged) {
  ScoreTitle = "他说\"好\"";
  MusicBy = "\"";
  PartNames(1) = "a\"b";
  LineTexts(2) = "\"\"";
  MidiNotice = "\"start";
  Put(8, 11, 0, 90).文本串 = "say \"hi\"~宋体~False~False~12~";
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  std::string bytes = ReadBytes(Path("a.mus"));
  EXPECT_NE(bytes.find("\"a\"\"b\""), std::string::npos);
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  EXPECT_EQ(ScoreTitle, "他说\"好\"");
  EXPECT_EQ(MusicBy, "\"");
  EXPECT_EQ(PartNames(1), "a\"b");
  EXPECT_EQ(LineTexts(2), "\"\"");
  EXPECT_EQ(MidiNotice, "\"start");
  EXPECT_EQ(Cells(8, 11, 0).文本串, "say \"hi\"~宋体~False~False~12~");
  EXPECT_EQ(Sz(62), 15);
  // Saving again compares the whole score: a quote taken as the end of a text would shift the
  // items behind it.
  ASSERT_TRUE(SaveScoreFile(Path("b.mus")));
  EXPECT_EQ(ReadBytes(Path("a.mus")), ReadBytes(Path("b.mus")));
}

TEST_F(ScoreFileTest, OlderTagReadsFourteenItemCellRecords) {
  Put(12, 23, 0, 5).增减时线 = 24;
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  std::string bytes = ReadBytes(Path("a.mus"));
  // Position 1 is just behind the opening quote, and the new tag has the same 13 characters.
  bytes.replace(1, 13, "raroriZod#5.0");
  const std::string record = "12,23,0,0,5,0,\"\",0,0,24,0,0,0,0,0,0,0\r\n";
  auto p = bytes.find(record);
  ASSERT_NE(p, std::string::npos);
  // The 17-item record is replaced by two of 14 items. Read as 17, the first would swallow 13,23,0
  // from the second, so both cells arriving proves the shorter length; the three fields without an
  // item stay 0.
  bytes.replace(p, record.size(), "12,23,0,0,5,0,\"\",0,0,24,0,0,0,0\r\n13,23,0,0,5,0,\"\",0,0,48,0,0,0,1\r\n");
  WriteBytes(Path("old.mus"), bytes);
  NewScore();
  ASSERT_TRUE(LoadScoreFile(Path("old.mus")));
  EXPECT_EQ(Cells(12, 23, 0).增减时线, 24);
  EXPECT_EQ(Cells(13, 23, 0).增减时线, 48);
  EXPECT_EQ(Cells(13, 23, 0).共颠倒标, 1);
  EXPECT_EQ(Cells(13, 23, 0).BeamShift, 0);
  EXPECT_EQ(Cells(13, 23, 0).CrossLineMark, 0);
  EXPECT_EQ(Cells(13, 23, 0).CellSpare, 0);
}

TEST_F(ScoreFileTest, OldStaffFileIsLeftUnreadAndDetected) {
  WriteBytes(Path("old.mus"), "\"rez#2.5\",1,2,3\r\n5,5,5\r\n");
  Put(6, 20, 0, 5);
  // The score is saved before and after the refused load, and equal bytes show that nothing the
  // file holds was changed.
  ASSERT_TRUE(SaveScoreFile(Path("before.mus")));
  EXPECT_FALSE(LoadScoreFile(Path("old.mus")));
  ASSERT_TRUE(SaveScoreFile(Path("after.mus")));
  EXPECT_EQ(ReadBytes(Path("before.mus")), ReadBytes(Path("after.mus")));
  EXPECT_TRUE(Shown(kNotAScoreText));
  EXPECT_EQ(IsOldScoreFile(Path("old.mus")), 1);
  EXPECT_EQ(IsOldScoreFile(Path("before.mus")), 0);
  EXPECT_EQ(IsOldScoreFile(Path("missing.mus")), 0);
  WriteBytes(Path("unquoted.mus"), "rez#2.5,1\r\n");
  // The tag is recognised with or without quotes; a missing or empty file counts as not old.
  EXPECT_EQ(IsOldScoreFile(Path("unquoted.mus")), 1);
  WriteBytes(Path("empty.mus"), "");
  EXPECT_EQ(IsOldScoreFile(Path("empty.mus")), 0);
}

TEST_F(ScoreFileTest, MissingFileLeavesTheEmptyScoreQuietly) {
  Sz(61) = 7;
  EXPECT_FALSE(LoadScoreFile(Path("missing.mus")));
  EXPECT_TRUE(Boxes().shown.empty());
  EXPECT_EQ(Sz(62), 15);
  // A successful load would have set Sz(61) to 0, so the 7 shows that the view was left alone.
  EXPECT_EQ(Sz(61), 7);
}

TEST_F(ScoreFileTest, BadFilesGiveAMessageAndLeaveTheScoreUntouched) {
  struct Case { const char* fixture; const char* message; };
  const Case cases[] = {
      {"wrong_tag.mus", kNotAScoreText},
      {"empty.mus", kNotAScoreText},
      {"truncated_header.mus", kDamagedText},
      {"truncated_page_values.mus", kDamagedText},
      {"truncated_cell.mus", kDamagedText},
      {"bad_number.mus", kDamagedText},
      {"unterminated_text.mus", kDamagedText},
      {"voices_zero.mus", kDamagedText},
      {"voices_seventeen.mus", kDamagedText},
      {"last_line_negative.mus", kDamagedText},
      {"last_line_too_large.mus", kDamagedText},
      {"mark_index_too_large.mus", kDamagedText},
      {"line_settings_line_too_large.mus", kDamagedText},
      {"instrument_out_of_range.mus", kDamagedText},
      {"cell_column_outside.mus", kDamagedText},
      {"cell_line_outside.mus", kDamagedText},
      {"cell_byte_overflow.mus", kDamagedText},
  };
  // A score that differs from every fixture, so that any change shows.
  Sz(451) = 2;
  ScoreTitle = "原来的曲子";
  LineTexts(1) = "词";
  Put(20, 23, 1, 5).增减时线 = 6;
  ASSERT_TRUE(SaveScoreFile(Path("before.mus")));
  // The reference is taken once, ahead of the loop, so a change left behind by one fixture also
  // fails those after it.
  const std::string before = ReadBytes(Path("before.mus"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Boxes().shown.clear();
    const int32_t originX = PageOriginX, arcs = ArcIdCounter;
    EXPECT_FALSE(LoadScoreFile(std::string(TONVALE_FIXTURES) + "/" + c.fixture));
    EXPECT_TRUE(Shown(c.message));
    EXPECT_EQ(PageOriginX, originX);
    EXPECT_EQ(ArcIdCounter, arcs);
    ASSERT_TRUE(SaveScoreFile(Path("after.mus")));
    EXPECT_EQ(ReadBytes(Path("after.mus")), before);
  }
}

TEST_F(ScoreFileTest, APictureThatIsGoneLeavesTheBackgroundQuietly) {
  StrSz(26) = "/no/such/picture.bmp";
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  NewScore();
  // The name and the window picture are reset, so that the path found later comes from the file.
  // The load keeps it in the score even though there is no picture to show, and WindowPicturePath
  // stays empty.
  StrSz(26).clear();
  SetWindowPicture("");
  ASSERT_TRUE(LoadScoreFile(Path("a.mus")));
  EXPECT_EQ(StrSz(26), "/no/such/picture.bmp");
  EXPECT_EQ(WindowPicturePath, "");
  EXPECT_TRUE(Boxes().shown.empty());
}

// A page value beyond the page set-up's bars is read and kept; the bar takes
// it at its nearest end.
TEST_F(ScoreFileTest, PageValueBeyondItsBarIsReadAndTakenAtTheBarsEnd) {
  const int32_t originX = PageOriginX;
  ASSERT_TRUE(LoadScoreFile(std::string(TONVALE_FIXTURES) + "/page_offset_out_of_range.mus"));
  EXPECT_TRUE(Boxes().shown.empty());
  EXPECT_EQ(StoredPageSettings(1199), 2000);
  // The file's 2000 stays in StoredPageSettings, while the working value stops at 956 and the
  // origin moves by that much only.
  EXPECT_EQ(Sz(1199), 956);
  EXPECT_EQ(PageOriginX, originX + 956);
}

// A last line with a fraction is rounded half to even.
TEST_F(ScoreFileTest, FractionalLastLineIsRoundedHalfToEven) {
  Sz(62) = 16;
  Cells.ResizeLines(32);
  LineTexts(16) = "末行";
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  const std::string bytes = ReadBytes(Path("a.mus"));
  const std::string header = ",4,4,16,";
  const auto at = bytes.find(header);
  ASSERT_NE(at, std::string::npos);
  // 15.5 and 16.5 both have 16 as their even neighbour, so rounding halves up would fail on 16.5
  // with 17; 16.4 covers plain rounding to the nearest.
  for (const char* written : {"15.5", "16.5", "16.4"}) {
    SCOPED_TRACE(written);
    std::string edited = bytes;
    edited.replace(at, header.size(), std::string(",4,4,") + written + ",");
    WriteBytes(Path("b.mus"), edited);
    NewScore();
    ASSERT_TRUE(LoadScoreFile(Path("b.mus")));
    EXPECT_EQ(Sz(62), 16);
    EXPECT_EQ(LineTexts(16), "末行");
  }
}

TEST_F(ScoreFileTest, TheValidFixtureReads) {
  ASSERT_TRUE(LoadScoreFile(std::string(TONVALE_FIXTURES) + "/valid_small.mus"));
  EXPECT_TRUE(Boxes().shown.empty());
  EXPECT_EQ(Sz(451), 1);
  EXPECT_EQ(Cells(5, 23, 0).符号类别, 5);
  EXPECT_EQ(Cells(5, 46, 0).符号类别, 1);
}

// Each cause of a failed save has its own message; the old file (or the
// folder of that name) stays as it was.
TEST_F(ScoreFileTest, FailedSaveKeepsTheOldFileAndSaysWhy) {
  WriteBytes(Path("keep.mus"), "OLD CONTENT");
  WriteBytes(Path("ro.mus"), "READ ONLY");
  QFile::setPermissions(QString::fromStdString(Path("ro.mus")), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  QDir(QString::fromStdString(Path("x.mus"))).mkpath(".");
  struct Case {
    const char* name;
    std::string path;
    float lastLine;  // beyond the grid: the score is not written at all
    const char* message;
    const char* kept;  // the old file's bytes, nullptr when there is none
  } cases[] = {
      {"broken score", Path("keep.mus"), 100, "保存文件失败,乐谱中的数据有误，文件没有写入。", "OLD CONTENT"},
      {"read-only file", Path("ro.mus"), 15, kSaveFailedText, "READ ONLY"},
      {"missing folder", Path("no/such/folder/a.mus"), 15,
       "保存文件失败,这个文件夹不存在或者不能写入，请另选一个文件夹。", nullptr},
      {"name of a folder", Path("x.mus"), 15, "保存文件失败,这个名字已经是一个文件夹的名字，请另取一个文件名。",
       nullptr},
  };
  for (const Case& c : cases) {
    // A last line of 100 makes the score itself invalid; the later cases go back to 15 so that
    // only their path is at fault.
    Sz(62) = c.lastLine;
    Boxes().shown.clear();
    EXPECT_FALSE(SaveScoreFile(c.path)) << c.name;
    ASSERT_EQ(Boxes().shown.size(), 1u) << c.name;
    EXPECT_EQ(Boxes().shown[0].prompt, c.message) << c.name;
    if (c.kept) {
      EXPECT_EQ(ReadBytes(c.path), c.kept) << c.name;
    }
  }
  EXPECT_TRUE(QDir(QString::fromStdString(Path("x.mus"))).exists());
  // Just keep.mus and ro.mus may remain. Hidden files are counted too, so a temporary file left by
  // a failed save would show.
  EXPECT_EQ(QDir(QString::fromStdString(Path(""))).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A text longer than any page could show (64 KiB in the file) is cut to
// that length at a character's end when the score is read, and the user is
// told once; a text of exactly that length stays whole and nothing is said.
TEST_F(ScoreFileTest, TextsLongerThanAPageCouldShowAreCutWithAMessage) {
  constexpr size_t kLimit = 64 * 1024;
  // The leading x makes the characters start at odd offsets: one byte plus 32767 x 2 gives 65535,
  // and the next character would end one past the limit of 65536. In memory each takes three UTF-8
  // bytes, hence the factor 3 in the expected length.
  std::string chinese = "x";
  for (int i = 0; i < 40000; ++i) chinese += "歌";  // two bytes each in the file
  struct Case {
    const char* what;
    std::string text;
    std::string read;  // the text as the score holds it once read
  } cases[] = {
      {"plain letters", std::string(kLimit + 10, 'a'), std::string(kLimit, 'a')},
      {"two-byte characters, the last one not whole within the limit", chinese,
       chinese.substr(0, 1 + 3 * ((kLimit - 1) / 2))},
      {"doubled quotes count once", std::string(kLimit + 1, '"'), std::string(kLimit, '"')},
      {"exactly the limit", std::string(kLimit, 'b'), std::string(kLimit, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewScore();
    ScoreTitle = "长";
    LineTexts(3) = c.text;
    Put(5, 23, 0, 5).文本串 = c.text;
    ASSERT_TRUE(SaveScoreFile(Path("long.mus")));
    Boxes().shown.clear();
    NewScore();
    ASSERT_TRUE(LoadScoreFile(Path("long.mus")));
    // Compared inside EXPECT_TRUE so that a failure prints the length and not 64 KiB of text.
    EXPECT_TRUE(LineTexts(3) == c.read) << LineTexts(3).size() << " bytes";
    EXPECT_TRUE(Cells(5, 23, 0).文本串 == c.read);
    EXPECT_EQ(ScoreTitle, "长");
    if (c.read == c.text) {
      EXPECT_TRUE(Boxes().shown.empty());
    } else {
      // Two texts were cut, one in the line texts and one in the cell, yet a single box is
      // allowed.
      ASSERT_EQ(Boxes().shown.size(), 1u);
      EXPECT_EQ(Boxes().shown[0].prompt, "乐谱中有的文字太长，超过了页面能显示的长度，已经截短。");
    }
  }
}

TEST_F(ScoreFileTest, ScoreFileBytesAreTheBytesASaveWrites) {
  BuildRichScore();
  ASSERT_TRUE(SaveScoreFile(Path("a.mus")));
  ASSERT_TRUE(AutosaveScoreFile(Path("b.mus")));
  // Called after both saves, which also shows that neither of them changed anything the file
  // holds.
  EXPECT_EQ(ScoreFileBytes(), ReadBytes(Path("a.mus")));
  EXPECT_EQ(ScoreFileBytes(), ReadBytes(Path("b.mus")));
}

}  // namespace
