#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <string>
#include <vector>

#include "model/page_table.h"
#include "model/instrument_names.h"
#include "engraving/cell_dispatch.h"
#include "render_fixture.h"
#include "drawing/pass_cell.h"

namespace {

using RedrawScoreTest = DrawingTest;

std::vector<DrawOp> HorizontalLinesAt(const TestRecordingSurface& s, double y) {
  std::vector<DrawOp> out;
  for (const auto& op : s.ops)
    if (op.kind == DrawOp::kLine && !op.box && op.y1 == op.y2 && op.y1 > y - 0.5 && op.y1 < y + 0.5)
      out.push_back(op);
  return out;
}

TEST_F(RedrawScoreTest, WholePassOverEmptyScoreDrawsStavesAndWritesLineStarts) {
  RedrawScore(0, 0, 0, 0);
  ASSERT_FALSE(win.ops.empty());
  EXPECT_EQ(win.ops.front().kind, DrawOp::kCls);
  for (int i = 0; i < ScreenLineCount; ++i) {
    // The five staff lines of every shown line, across the score width.
    for (int row : {19, 21, 23, 25, 27}) {
      auto lines = HorizontalLinesAt(win, Y(row, i));
      ASSERT_EQ(lines.size(), 1u) << "line " << i << " row " << row;
      EXPECT_DOUBLE_EQ(lines[0].x1, X(FirstColumn, i) + 30);
      EXPECT_DOUBLE_EQ(lines[0].x2, X(ColumnsPerRow, i) - 150);
    }
    EXPECT_EQ(Cells(FirstColumn, 5, i).符号类别, 19);
    // Line 0 also carries the bar numbering's start mark in row 45.
    EXPECT_EQ(Cells(FirstColumn, 46, i).符号类别, i == 0 ? 2 : 1);
    EXPECT_EQ(Cells(FirstColumn - 1, 45, i).符号类别, 252);
    EXPECT_EQ(Cells(FirstColumn - 1, 46, i).符号类别, 1);
  }
  // Each line start shows the treble clef.
  EXPECT_EQ(win.Chars(164).size(), static_cast<size_t>(ScreenLineCount));

  // A second pass leaves the counts as they are.
  RedrawScore(0, 0, 0, 0);
  for (int i = 0; i < ScreenLineCount; ++i) {
    EXPECT_EQ(Cells(FirstColumn, 46, i).符号类别, i == 0 ? 2 : 1);
    EXPECT_EQ(Cells(FirstColumn - 1, 46, i).符号类别, 1);
  }
}

TEST_F(RedrawScoreTest, PassSwitchesItalicAndBoldOff) {
  for (int printing : {0, 1}) {
    PrintFlag = printing;
    win.FontItalic = win.FontBold = true;
    out.FontItalic = out.FontBold = true;
    RedrawScore(0, 0, 0, 0);
    // The pass's surface only: the window while editing, the page while printing.
    EXPECT_EQ(win.FontItalic, printing == 1);
    if (printing == 0) EXPECT_FALSE(win.FontBold);
    EXPECT_EQ(out.FontItalic, printing == 0);
    EXPECT_EQ(out.FontBold, printing == 0);
  }
  PrintFlag = 0;
}

TEST_F(RedrawScoreTest, PassKeepsCurrentGlyphAndSetsRedrawFlag) {
  CurrentGlyph = 77;
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(CurrentGlyph, 77);
  EXPECT_EQ(Sz(25), 1);
  EXPECT_EQ(Sz(1137), 0);
}

// The tempo mark is one item over the first line: a pass draws it once,
// whole or around a column, on the window and on paper, however many lines
// it shows.
TEST_F(RedrawScoreTest, TempoMarkIsDrawnOncePerPass) {
  ASSERT_GT(ScreenLineCount, 1);
  for (int printing : {0, 1}) {
    for (int column : {0, FirstNoteColumn + 1}) {
      PrintFlag = printing;
      TestRecordingSurface& surface = printing == 1 ? out : win;
      win.ops.clear();
      out.ops.clear();
      RedrawScore(0, 0, 0, column);
      EXPECT_EQ(surface.Prints(" 120").size(), 1u) << "printing " << printing << ", column " << column;
      EXPECT_EQ(surface.Chars(91).size(), 1u) << "printing " << printing << ", column " << column;
    }
  }
  PrintFlag = 0;
}

TEST_F(RedrawScoreTest, ColumnWithoutCountIsSkipped) {
  Cells(20, 45, 0).符号类别 = 4;  // count left at 0
  RedrawScore(0, 0, 0, 0);
  EXPECT_TRUE(win.VerticalLinesAt(X(20, 0)).empty());
}

TEST_F(RedrawScoreTest, LyricsPrintPerCharacterFromFirstNoteColumn) {
  // The width below is measured in the window's font as the lyrics leave it;
  // the tempo mark, drawn after them, would leave its own font size.
  Sz(1188) = 1;
  Sz(1194) = 60;  // the verse hangs clear of the staff
  LineTexts(0) = "a b";
  LineTexts(1) = "中a";
  RedrawScore(0, 0, 0, 0);
  double w = 15 * GlyphWidthPixels(win, 1);
  // The window's face, a point smaller than the page's 10-point lyric font,
  // stands lower in its cell by half the difference of the two cells (1.45
  // ems each), centred where the page's characters stand.
  const double drop = (10 - 9) * 20 * 1.45 / 2;
  double y0 = Y(StaffBottomRow, 0) + Sz(1201) * 0 + Sz(1194) + drop;
  auto a = win.Prints("a");
  auto b = win.Prints("b");
  ASSERT_EQ(b.size(), 1u);
  ASSERT_GE(a.size(), 1u);
  EXPECT_DOUBLE_EQ(a[0].x1, XFromColumnPosDraw(FirstNoteColumn, 0) - w);
  EXPECT_DOUBLE_EQ(a[0].y1, y0);
  EXPECT_DOUBLE_EQ(b[0].x1, XFromColumnPosDraw(FirstNoteColumn + 1, 0) - w);
  EXPECT_TRUE(win.Prints(" ").empty());
  // A double-byte character advances a whole column.
  auto zh = win.Prints("中");
  ASSERT_EQ(zh.size(), 1u);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_DOUBLE_EQ(zh[0].x1, XFromColumnPosDraw(FirstNoteColumn, 1) - w);
  EXPECT_DOUBLE_EQ(a[1].x1, XFromColumnPosDraw(FirstNoteColumn + 1, 1) - w);
}

TEST_F(RedrawScoreTest, LyricVersesHangFromBottomLineAndStopAtTen) {
  Sz(1201) = 300;
  Sz(1194) = 60;
  std::string text;
  for (int v = 0; v < 12; ++v) text += std::string(v ? "\r\n" : "") + char('a' + v);
  const int last = ScreenLineCount - 1;  // the verses kept are those of the last line drawn
  LineTexts(last) = text;
  RedrawScore(0, 0, 0, 0);
  for (int v = 0; v < 10; ++v) {
    auto p = win.Prints(std::string(1, char('a' + v)));
    ASSERT_EQ(p.size(), 1u) << v;
    EXPECT_DOUBLE_EQ(p[0].y1, Y(StaffBottomRow, last) + 60 + 300 * v + (10 - 9) * 20 * 1.45 / 2);
  }
  EXPECT_TRUE(win.Prints("k").empty());
  EXPECT_TRUE(win.Prints("l").empty());
  EXPECT_EQ(LyricVerses[11], "l");
}

TEST_F(RedrawScoreTest, PrintedLyricsStayAbovePageBottom) {
  PrintFlag = 1;
  PrintMode = 1;
  ScreenLineCount = 3;
  CurrentPage = 0;
  PageTable(0).LineCount = 3;
  PageHeight = 4000;
  Sz(1194) = 1000;  // lyric offset: the verse falls below the page's last 600 twips
  LineTexts(2) = "x";
  RedrawScore(0, 0, 0, 0);
  auto p = out.Prints("x");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_DOUBLE_EQ(p[0].y1, PageHeight - 600);
  EXPECT_TRUE(win.Prints("x").empty());
}

TEST_F(RedrawScoreTest, DigitPreparationOnlyOnDigitRows) {
  Pass.Part = 0;
  CursorSprite = CursorSpriteRecord{9, 9, 0, 0};
  ScoreCell cell;
  cell.符号类别 = -1;
  cell.音符头 = 1;
  Pass.Row = 24;
  CurrentGlyph = 120;
  PrepareCell(cell);
  EXPECT_EQ(CurrentGlyph, 120);
  EXPECT_EQ(CursorSprite.OffsetX, 9);
  Pass.Row = 23;
  PrepareCell(cell);
  EXPECT_EQ(CurrentGlyph, 35);
  EXPECT_EQ(CursorSprite.OffsetX, 4);
  EXPECT_EQ(CursorSprite.OffsetY, 17);
}

TEST_F(RedrawScoreTest, PercussionDigitsShowCrossOnlyWithStyleZero) {
  struct Case { int style, head, glyph; } cases[] = {{0, 4, 30}, {1, 4, 37}, {0, 128, 34}, {1, 128, 34}};
  for (auto c : cases) {
    Sz(700) = 1;
    Sz(740) = static_cast<Single>(c.style);
    Pass.Part = 0;
    Pass.Row = 23;
    ScoreCell cell;
    cell.符号类别 = 1;
    cell.音符头 = static_cast<uint8_t>(c.head);
    PrepareCell(cell);
    EXPECT_EQ(CurrentGlyph, c.glyph) << c.style << " " << c.head;
  }
}

TEST_F(RedrawScoreTest, Code20SetsOnlySpriteOffsets) {
  struct Case { int head, x, y; } cases[] = {{4, 3, 7}, {1, 7, 1}, {16, 5, 6}, {32, 6, 7}, {2, 7, 3}, {8, 3, 4}};
  for (auto c : cases) {
    ScoreCell cell;
    cell.符号类别 = 20;
    cell.音符头 = static_cast<uint8_t>(c.head);
    CurrentGlyph = 120;
    PrepareCell(cell);
    EXPECT_EQ(CursorSprite.OffsetX, c.x);
    EXPECT_EQ(CursorSprite.OffsetY, c.y);
    EXPECT_EQ(CurrentGlyph, 120);
  }
}

TEST_F(RedrawScoreTest, GlyphShiftsNeverReachTheNextGlyph) {
  Pass.X = 1500;
  Pass.Y = 3000;
  GlyphRects(96) = GlyphRect{(96 % 20) * 80, (96 / 20) * 80, 10, 20};
  CurrentGlyph = 96;
  GlyphShiftX = -8;
  GlyphShiftY = 4;
  DrawCurrentGlyph();
  EXPECT_EQ(GlyphShiftX, 0);
  EXPECT_EQ(GlyphShiftY, 0);
  DrawCurrentGlyph();
  auto chars = win.Chars(96);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_DOUBLE_EQ(chars[0].x1, (100 - 5 + 8) * 15);
  EXPECT_DOUBLE_EQ(chars[0].y1, (200 - 10 - 4) * 15);
  EXPECT_DOUBLE_EQ(chars[1].x1, (100 - 5) * 15);
  EXPECT_DOUBLE_EQ(chars[1].y1, (200 - 10) * 15);
}

TEST_F(RedrawScoreTest, ScreenGlyphKinds) {
  Pass.X = 1500;
  Pass.Y = 3000;
  // Digits ignore the shifts.
  CurrentGlyph = 35;
  GlyphShiftX = 5;
  DrawCurrentGlyph();
  ASSERT_EQ(win.Chars(35).size(), 1u);
  EXPECT_DOUBLE_EQ(win.Chars(35)[0].x1, 95 * 15);
  // The short line: shift x in twips, shift y in rows.
  CurrentGlyph = 81;
  GlyphShiftX = 30;
  GlyphShiftY = 2;
  DrawCurrentGlyph();
  auto line = win.Of(DrawOp::kLine).back();
  EXPECT_DOUBLE_EQ(line.x1, 1500 - DigitHalfWidth + 30);
  EXPECT_DOUBLE_EQ(line.x2, 1500 + DigitHalfWidth + 30);
  EXPECT_DOUBLE_EQ(line.y1, 3000 + 2 * 60);
  // The cross head in the note font.
  CurrentGlyph = 30;
  DrawCurrentGlyph();
  auto x = win.Prints("X");
  ASSERT_EQ(x.size(), 1u);
  EXPECT_EQ(x[0].font, "黑体");
  EXPECT_DOUBLE_EQ(x[0].x1, 1500 - 150 / 2.0);
  EXPECT_DOUBLE_EQ(x[0].y1, 3000 - 300 / 2.0);
  // Font symbols of the second and third symbol sets.
  CurrentGlyph = 1100;
  DrawCurrentGlyph();
  auto s2 = win.Chars(113);
  ASSERT_EQ(s2.size(), 1u);
  EXPECT_EQ(s2[0].font, "Tvfontw2");
  CurrentGlyph = 1600;
  DrawCurrentGlyph();
  ASSERT_EQ(win.Chars(101).size(), 1u);
  EXPECT_EQ(win.Chars(101)[0].font, "Tvfontw3");
}

TEST_F(RedrawScoreTest, PrintedDigitsAreNoteFontCharacters) {
  PrintFlag = 1;
  Pass.X = 1500;
  Pass.Y = 3000;
  CurrentGlyph = 37;  // the digit 3
  DrawCurrentGlyph();
  auto p = out.Prints("3");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].font, "黑体");
  EXPECT_DOUBLE_EQ(p[0].size, 15);
  // Centred by its own width in the page's pixels: 150 twips at 15 points,
  // 62 whole pixels of 2.4 twips.
  EXPECT_DOUBLE_EQ(p[0].x1, 1500 - 62 * 2.4 / 2);
  EXPECT_TRUE(win.ops.empty());
  // The small digits print as digits too.
  CurrentGlyph = 236;
  DrawCurrentGlyph();
  EXPECT_EQ(out.Prints("1").size(), 1u);
  // Any other glyph is a character of the first music font at 20 points.
  CurrentGlyph = 120;
  DrawCurrentGlyph();
  ASSERT_EQ(out.Chars(120).size(), 1u);
  EXPECT_EQ(out.Chars(120)[0].font, "Tvfontw1");
  EXPECT_DOUBLE_EQ(out.Chars(120)[0].size, 20);
}

TEST_F(RedrawScoreTest, GlyphOutsideTheAtlasDrawsNothing) {
  Pass.X = 1500;
  Pass.Y = 3000;
  CurrentGlyph = 500;
  EXPECT_NO_THROW(DrawCurrentGlyph());
  EXPECT_TRUE(win.ops.empty());
}

TEST_F(RedrawScoreTest, NoInstrumentLabelsDuringPlaybackAtFirstSystem) {
  InstrumentList = {"0-大钢琴"};
  Sz(1141) = 1;
  RedrawScore(0, 0, 0, 0);
  EXPECT_TRUE(win.Prints("大钢琴").empty());
  Sz(1141) = 0;
  RedrawScore(0, 0, 0, 0);
  EXPECT_FALSE(win.Prints("大钢琴").empty());
  InstrumentList.clear();
}

TEST_F(RedrawScoreTest, CopiedBlockIsFramedInBlue) {
  Sz(1004) = 1;
  Cells(10, 47, 0).符号类别 = 1;
  RedrawScore(0, 0, 0, 0);
  int boxes = 0;
  for (const auto& op : win.Of(DrawOp::kLine))
    if (op.box) {
      ++boxes;
      EXPECT_EQ(op.color, RGB(0, 0, 255));
      EXPECT_DOUBLE_EQ(op.x1, X(10, 0));
      EXPECT_DOUBLE_EQ(op.x2, X(10, 0) + NominalColumnWidth);
      EXPECT_DOUBLE_EQ(op.y1, Y(11, 0));
      EXPECT_DOUBLE_EQ(op.y2, Y(44, 0));
    }
  EXPECT_EQ(boxes, 1);
}

TEST_F(RedrawScoreTest, FontFailureShowsMessageAndFallsBack) {
  LineTexts(0) = "q";
  win.before = [](const DrawOp& op) {
    if (op.kind == DrawOp::kPrint && op.text == "q") throw FontUnavailable("font");
  };
  RedrawScore(0, 0, 0, 0);
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(Boxes().shown[0].prompt,
            "无法找到相关字体，宋体打印的时候可能会出错，建议您安装相应字体，或者删除文本后重新输入。");
  // The pass went on to the later lines.
  EXPECT_EQ(win.Chars(164).size(), static_cast<size_t>(ScreenLineCount));
}

// Drawing faults other than a font raise no box and the pass goes on, but
// they show: each is counted, handed to the probe and written to the debug
// log with its text.
std::vector<std::string> g_drawingLog;

void KeepDrawingLog(QtMsgType, const QMessageLogContext& context, const QString& text) {
  if (context.category && std::string(context.category) == "tonvale.drawing") g_drawingLog.push_back(text.toStdString());
}

TEST_F(RedrawScoreTest, OtherFaultsRaiseNoBoxAndThePassGoesOnButTheyShow) {
  // A bar cell whose bar number lies outside the change-mark table, and a
  // drawing that fails for a reason other than a font.
  Put(20, 45, 0, 4).Duration = 99999;
  LineTexts(1) = "q";
  win.before = [](const DrawOp& op) {
    if (op.kind == DrawOp::kPrint && op.text == "q") throw std::out_of_range("stray index");
  };
  std::vector<std::string> probed;
  DrawingFaultProbe = [&probed](const std::string& what) { probed.push_back(what); };
  QLoggingCategory::setFilterRules("tonvale.drawing.debug=true");
  g_drawingLog.clear();
  const QtMessageHandler previous = qInstallMessageHandler(KeepDrawingLog);
  const int64_t before = DrawingFaultCount();
  RedrawScore(0, 0, 0, 0);
  win.ops.clear();
  RedrawScore(0, 0, 0, 0);
  qInstallMessageHandler(previous);
  DrawingFaultProbe = nullptr;
  EXPECT_TRUE(Boxes().shown.empty());
  EXPECT_EQ(win.VerticalLinesAt(X(20, 0)).size(), 1u);
  EXPECT_EQ(Cells(FirstColumn, 5, ScreenLineCount - 1).符号类别, 19);
  // One fault a pass.
  EXPECT_EQ(probed, (std::vector<std::string>{"stray index", "stray index"}));
  EXPECT_EQ(DrawingFaultCount(), before + 2);
  ASSERT_EQ(g_drawingLog.size(), 2u);
  EXPECT_NE(g_drawingLog[1].find("stray index"), std::string::npos) << g_drawingLog[1];
}

TEST_F(RedrawScoreTest, BarCheckValueIsCopiedThroughTheSystem) {
  ResetScoreForDrawing(4, 7);
  Put(30, 45, 1, 242).Velocity = 2;
  Put(40, 45, 2, 242);
  RedrawScore(0, 0, 0, 0);
  for (int line = 0; line < 4; ++line) {
    EXPECT_EQ(Cells(30, 45, line).Velocity, 2) << line;
    EXPECT_EQ(Cells(40, 45, line).Velocity, 0) << line;
  }
}

TEST_F(RedrawScoreTest, LineStartClefLeftOutForFilteredLine) {
  Sz(1190) = 0;
  Cells(FirstColumn - 1, 45, 1).Velocity = 2;
  RedrawScore(0, 0, 0, 0);
  EXPECT_EQ(win.Chars(164).size(), static_cast<size_t>(ScreenLineCount - 1));
}

}  // namespace

namespace {

using RedrawScoreMoreTest = DrawingTest;

TEST_F(RedrawScoreMoreTest, VerseCharactersStandUnderTheirColumnsOnTheWindowAsOnPaper) {
  ScoreWidth = 465 + 55 * 180;  // every column exactly 180 twips wide
  Sz(1195) = 40;
  LineTexts(0) = "a b";
  RedrawScore(0, 0, 0, 0);
  EXPECT_TRUE(win.Prints("a b").empty());
  auto a = win.Prints("a"), b = win.Prints("b");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // A single-byte character advances half a column.
  EXPECT_DOUBLE_EQ(b[0].x1 - a[0].x1, 180);
  win.ops.clear();
  PrintFlag = 1;
  RedrawScore(0, 0, 0, 0);
  PrintFlag = 0;
  auto pa = out.Prints("a"), pb = out.Prints("b");
  ASSERT_EQ(pa.size(), 1u);
  ASSERT_EQ(pb.size(), 1u);
  EXPECT_DOUBLE_EQ(pa[0].x1, a[0].x1);
  EXPECT_DOUBLE_EQ(pb[0].x1, b[0].x1);
}

TEST_F(RedrawScoreMoreTest, ErrorHandlerFallsBackToTheDefaultNoteFont) {
  PrintFlag = 1;
  win.FontName = "楷体";
  out.FontName = "楷体";
  HandleRedrawError(FontUnavailable("missing"));
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_NE(Boxes().shown[0].prompt.find("楷体"), std::string::npos);
  EXPECT_EQ(win.FontName, "楷体");  // the window is not drawn while printing
  EXPECT_EQ(out.FontName, DefaultNoteFont);
  PrintFlag = 0;
  Boxes().shown.clear();
  HandleRedrawError(FontUnavailable("missing"));
  EXPECT_EQ(win.FontName, DefaultNoteFont);
  PrintFlag = 1;
  Boxes().shown.clear();
  HandleRedrawError(FontUnavailable("missing"));
  // Any other fault changes nothing and asks nothing; it is a drawing fault
  // and counts, the font failure does not.
  win.FontName = "楷体";
  const int64_t before = DrawingFaultCount();
  HandleRedrawError(std::out_of_range("index"));
  EXPECT_EQ(Boxes().shown.size(), 1u);
  EXPECT_EQ(win.FontName, "楷体");
  EXPECT_EQ(DrawingFaultCount(), before + 1);
  HandleRedrawError(FontUnavailable("missing"));
  EXPECT_EQ(DrawingFaultCount(), before + 1);
  PrintFlag = 0;
}

}  // namespace

namespace {

using BadCellTest = DrawingTest;

TEST_F(BadCellTest, BadCellBytesDrawLessAndRaiseNoBox) {
  ScoreCell& start = Put(FirstColumn, 5, 0, 19);
  start.音符头 = 200;  // no such clef: neither clef nor key
  start.升降记号 = 5;
  Put(FirstColumn, 5, 1, 19).升降记号 = 100;  // far beyond seven sharps
  Put(10, 23, 0, 1).音符头 = 3;          // no such degree bit
  Put(11, 45, 0, 247).Duration = -7;   // bar number outside the change marks
  Put(12, 20, 0, 30000);               // a symbol code nobody draws
  Sz(451) = 0;                          // no staves per system
  EXPECT_NO_THROW(RedrawScore(0, 0, 0, 0));
  EXPECT_TRUE(Boxes().shown.empty());
  EXPECT_EQ(win.Chars(51).size(), 7u);
  EXPECT_EQ(win.Chars(164).size(), static_cast<size_t>(ScreenLineCount - 1));
}

}  // namespace
