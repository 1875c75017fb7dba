// The print run on its own: pages of a score, the page number's text and
// place, and the screen layout after a run, drawn on a recording surface.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../editing/block_test_state.h"
#include "dialogs/page_setup_state.h"
#include "dialogs/print_score.h"
#include "model/layout_values.h"
#include "model/page_table.h"
#include "model/score_tables.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"

namespace {

// A score of lines 0..lastLine in systems of `voices` lines, a note on
// each of the lines 0..lastWritten (none when it is -1).
void WrittenScore(int voices, int lastLine, int lastWritten) {
  BlankScore(voices, lastLine);
  for (int line = 0; line <= lastWritten; ++line) Put(FirstNoteColumn, 23, line);
}

class PrintScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WrittenScore(1, 15, 15);
    saved_ = OutputTarget;
    OutputTarget = &page_;
    指定页码::StartPageNumber = 0;
    Printer = {};
  }
  void TearDown() override {
    OutputTarget = saved_;
    指定页码::StartPageNumber = 0;
    Printer = {};
  }
  // The preview run of page p.
  void Preview(int p) {
    PrintMode = 4;
    Sz(1176) = static_cast<Single>(p);
    PrintScore();
  }
  std::vector<SurfaceOp> PageNumbers() const {
    std::vector<SurfaceOp> out;
    for (const SurfaceOp& op : page_.OpsOfKind("Print"))
      if (op.text.find("第") != std::string::npos) out.push_back(op);
    return out;
  }
  RecordingSurface page_;
  Surface* saved_ = nullptr;
};

// The pages end with the system of the last line that holds something:
// empty lines after it make no pages, an empty score prints one page.
TEST_F(PrintScoreTest, PagesEndWithTheLastWrittenSystem) {
  struct Case {
    int voices, lastLine, lastWritten, highest;
  };
  const Case cases[] = {{1, 15, 15, 1}, {1, 16, 16, 2}, {1, 7, 7, 0}, {1, 23, 23, 2}, {1, 24, 24, 3},
                        {1, 15, 7, 0},  {1, 47, 8, 1},  {1, 23, -1, 0}, {2, 31, 8, 1}, {2, 31, 7, 0}};
  for (const Case& c : cases) {
    WrittenScore(c.voices, c.lastLine, c.lastWritten);
    EXPECT_EQ(HighestPageIndex(), c.highest) << c.voices << " voices, " << c.lastWritten << " of " << c.lastLine;
  }
  // A lyric text, or any symbol besides the line's start, holds a line.
  WrittenScore(1, 31, 3);
  LineTexts(17) = "歌词";
  EXPECT_EQ(HighestPageIndex(), 2);
  LineTexts(17) = "";
  Put(FirstNoteColumn + 5, 11, 20, 90, "自由文本~宋体~False~False~12~");
  EXPECT_EQ(HighestPageIndex(), 2);
}

TEST_F(PrintScoreTest, AScoreThatFitsIsOnePageFromLineZeroWithItsLastLine) {
  WrittenScore(1, 5, 5);
  Sz(61) = 3;
  SetPageSize();
  PaginateLines();
  EXPECT_EQ(CurrentPage, 0);
  EXPECT_EQ(PageTable(0).FirstLine, 0);
  EXPECT_EQ(PageTable(0).EndLine, 5);
  // Every line up to the last is drawn on the page.
  EXPECT_EQ(PageTable(0).LineCount, 6);
  WrittenScore(1, 16, 16);
  PaginateLines();
  EXPECT_EQ(CurrentPage, 2);
  EXPECT_EQ(PageTable(1).FirstLine, 8);
  EXPECT_EQ(PageTable(1).LineCount, 8);
  EXPECT_EQ(PageTable(2).FirstLine, 16);
  EXPECT_EQ(PageTable(2).LineCount, 1);
  EXPECT_EQ(Sz(61), 16);
  // Two voices to a system, the last note on line 12: the page ends with
  // the system's second line, 13.
  WrittenScore(2, 31, 12);
  PaginateLines();
  EXPECT_EQ(PageTable(CurrentPage).EndLine, 13);
}

TEST_F(PrintScoreTest, PageNumberTextAndPlace) {
  EXPECT_EQ(PageNumberText(3), " 第 3页");
  EXPECT_EQ(PageNumberText(-2), " 第-2页");
  struct Case {
    int paper, linesPerPage, hidden;
    double x, y;
  };
  const Case cases[] = {{0, 8, 0, 5220, 15150 + 210},
                        {1, 8, 0, 5020, 15150 - 1350},
                        {0, 6, 0, 5220, 15150 - 105},
                        {0, 8, 1, 0, 0}};
  for (const Case& c : cases) {
    page_.ops.clear();
    SeZiWindow::Option1_Click(c.paper);
    Sz(1204) = static_cast<Single>(c.linesPerPage);
    Sz(1185) = static_cast<Single>(c.hidden);
    指定页码::StartPageNumber = 10;
    Preview(0);
    const auto numbers = PageNumbers();
    if (c.hidden) {
      EXPECT_TRUE(numbers.empty());
      continue;
    }
    ASSERT_EQ(numbers.size(), 1u) << c.paper << "/" << c.linesPerPage;
    EXPECT_EQ(numbers[0].text, " 第 11页");
    EXPECT_EQ(numbers[0].x, c.x) << c.paper << "/" << c.linesPerPage;
    EXPECT_EQ(numbers[0].y, c.y) << c.paper << "/" << c.linesPerPage;
  }
}

TEST_F(PrintScoreTest, ARunLeavesTheScreenLayoutAsItWas) {
  WrittenScore(1, 20, 20);
  SeZiWindow::Option1_Click(1);
  SeZiWindow::SetPageXBar(60);
  Sz(61) = 5;
  Sz(1204) = 0;
  const int originX = PageOriginX, originY = PageOriginY, spacing = LineSpacing;
  Preview(1);
  EXPECT_EQ(PrintFlag, 0);
  EXPECT_EQ(Sz(61), 5);
  EXPECT_EQ(PageOriginX, originX);
  EXPECT_EQ(PageOriginY, originY);
  EXPECT_EQ(LineSpacing, spacing);
  EXPECT_EQ(Sz(1121), 0);
  EXPECT_EQ(Sz(1126), 0);
  EXPECT_EQ(Sz(1204), 8);
  for (int line = 0; line <= 20; ++line) EXPECT_EQ(Cells.Read(FirstColumn - 1, 45, line).Velocity, 0) << line;
}

// The printer path with a printer side that chooses the pages: the copies
// asked for are drawn, a cancelled dialog (the start-page one or the
// printer's) draws nothing, a printer that cannot start is reported to the
// caller.
TEST_F(PrintScoreTest, PrinterPathPagesCopiesCancelAndFailure) {
  WrittenScore(1, 23, 23);
  static int firstAsked, lastAsked, copiesAsked, highestSeen, newPages;
  static bool accept, begins, startPageOk;
  startPageOk = true;
  Printer.AskStartPage = [] { return startPageOk; };
  Printer.ChoosePages = [](int highest, int& first, int& last, int& copies) {
    highestSeen = highest;
    first = firstAsked;
    last = lastAsked;
    copies = copiesAsked;
    return accept;
  };
  Printer.Begin = [] { return begins; };
  Printer.NewPage = [] { ++newPages; };
  struct Case {
    int first, last, copies;
    bool accept, begins;
    size_t numbers;
    bool throws;
    bool startPageOk = true;  // the start-page dialog closed with "确定"
  };
  const Case cases[] = {{0, 2, 1, true, true, 3, false},  {1, 1, 2, true, true, 2, false},
                        {0, 9, 1, true, true, 3, false},  {0, 2, 1, false, true, 0, false},
                        {0, 2, 1, true, false, 0, true},  {0, 2, 1, true, true, 0, false, false}};
  for (const Case& c : cases) {
    page_.ops.clear();
    firstAsked = c.first, lastAsked = c.last, copiesAsked = c.copies, accept = c.accept, begins = c.begins;
    startPageOk = c.startPageOk;
    newPages = 0;
    PrintMode = 1;
    bool threw = false;
    try {
      PrintScore();
    } catch (const PrintFailed&) {
      threw = true;
    }
    EXPECT_EQ(threw, c.throws);
    EXPECT_EQ(highestSeen, 2);
    EXPECT_EQ(PageNumbers().size(), c.numbers) << c.first << ".." << c.last << " x" << c.copies;
    EXPECT_EQ(newPages, c.numbers == 0 ? 0 : static_cast<int>(c.numbers) - 1);
    EXPECT_EQ(PrintFlag, 0);
  }
}

// Systems of three staves, so that systems run over the page breaks; bars
// of four quarter notes, some of them short, some left empty by the middle
// part (the print leaves out such bar lines), an empty system, a drum part
// that starts each line with a numbered note (an X while its playing style
// is 0), and change marks that change the metre, the tempo, a program and
// the drum part's playing style.
void ChangingScore(int lastLine) {
  WrittenScore(3, lastLine, -1);
  for (int line = 0; line <= lastLine; ++line) {
    const int system = line / 3;
    if (system == 3) continue;
    if (line % 3 == 2) {
      Put(FirstNoteColumn, 11, line, 1);
      Cells(FirstNoteColumn, 11, line).音符头 = 4;
    }
    int c = FirstNoteColumn + 1;
    for (int bar = 0; c < ColumnsPerRow - 6; ++bar) {
      int notes = (line + bar) % 7 == 2 ? 3 : 4;
      if (line % 3 == 1 && (system + bar) % 3 == 0) notes = 0;
      for (int k = 0; k < notes; ++k) Put(c + k, 19 + (c + k + line) % 8, line);
      c += notes == 0 ? 4 : notes;
      Bar(c, line);
      ++c;
    }
  }
  ChangeMark first = ChangeMarkTable.Read(0);
  first.Used = 1;
  first.DrumFlag[2] = 1;
  ChangeMarkTable(0) = first;
  for (int n : {7, 20, 33}) {
    ChangeMark m = first;
    m.MetreNum = n % 2 ? 3 : 4;
    m.Tempo = 60 + n;
    m.Instrument[0] = n;
    m.PlayStyle[2] = n % 2;
    ChangeMarkTable(n) = m;
  }
}

// An operation as it shows on paper (the pen width of a text is not seen).
std::string OpText(const SurfaceOp& op) {
  const bool text = op.kind == "Print" || op.kind == "TextOut" || op.kind == "MusicChar";
  std::ostringstream s;
  s << op.kind << " " << op.x << "," << op.y << " " << op.x2 << "," << op.y2 << " " << op.text << " " << op.font
    << " " << op.size << " " << op.code << " " << op.color << " " << (text ? 0 : op.drawWidth) << " " << op.px
    << "," << op.py;
  return s.str();
}

// The score is compiled once for all pages: every page of a whole print is
// drawn exactly as it is when printed alone, however the pages before it
// changed the compiled marks and settings while they were drawn.
TEST_F(PrintScoreTest, EveryPageOfAPrintIsDrawnAsThePageAlone) {
  ChangingScore(35);
  static int firstAsked, lastAsked;
  static std::vector<size_t> pageStarts;
  static RecordingSurface* sheet;
  Printer.AskStartPage = [] { return true; };
  Printer.ChoosePages = [](int highest, int& first, int& last, int& copies) {
    first = firstAsked;
    last = std::min(lastAsked, highest);
    copies = 1;
    return true;
  };
  Printer.Begin = [] { return true; };
  Printer.NewPage = [] { pageStarts.push_back(sheet->ops.size()); };
  // Each print on a printer of its own, as the print command makes it.
  auto print = [](int first, int last) {
    RecordingSurface paper(1.2, true, 1200);
    OutputTarget = sheet = &paper;
    firstAsked = first;
    lastAsked = last;
    paper.ops.clear();
    pageStarts = {0};
    PrintMode = 1;
    PrintScore();
    pageStarts.push_back(paper.ops.size());
    std::vector<std::vector<std::string>> pages;
    for (size_t k = 0; k + 1 < pageStarts.size(); ++k) {
      pages.emplace_back();
      for (size_t i = pageStarts[k]; i < pageStarts[k + 1]; ++i) pages.back().push_back(OpText(paper.ops[i]));
    }
    return pages;
  };
  const auto whole = print(0, 99);
  ASSERT_EQ(whole.size(), 5u);
  for (int p = 0; p < 5; ++p) {
    const auto alone = print(p, p);
    ASSERT_EQ(alone.size(), 1u);
    const auto& a = alone[0];
    const auto& b = whole[static_cast<size_t>(p)];
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    EXPECT_TRUE(k == a.size() && k == b.size()) << "page " << p << " op " << k << " of " << a.size() << "/" << b.size()
                                                << ": " << (k < a.size() ? a[k] : "-") << " | " << (k < b.size() ? b[k] : "-");
  }
  OutputTarget = &page_;
}

TEST_F(PrintScoreTest, StartPageFieldTakesTheLeadingNumber) {
  struct Case {
    const char* text;
    int value;
  };
  for (const Case c : {Case{"12", 12}, Case{"  7页", 7}, Case{"abc", 0}, Case{"2.5", 2}, Case{"3.5", 4},
                       Case{"-4", -4}, Case{"", 0}}) {
    指定页码::Text1_Change(c.text);
    EXPECT_EQ(指定页码::StartPageNumber, c.value) << c.text;
  }
  指定页码::Text1_Change("9");
  指定页码::CancelButton_Click();
  EXPECT_EQ(指定页码::StartPageNumber, 0);
  指定页码::OKButton_Click();
  EXPECT_EQ(指定页码::StartPageNumber, 9);
}

TEST_F(PrintScoreTest, PreviewPictureSizesAndScrollBars) {
  printshow::Picture.WindowWidth = 12000;
  printshow::Picture.WindowHeight = 15000;
  Sz(1211) = 1;
  SizePreviewPage();
  EXPECT_EQ(printshow::Picture.PictureWidth, 11060);
  EXPECT_EQ(printshow::Picture.PictureHeight, 15313);
  EXPECT_EQ(printshow::Picture.VScrollMax, 1813);
  EXPECT_EQ(printshow::Picture.HScrollMax, -940);
  EXPECT_EQ(printshow::Picture.HScrollLargeChange, 366);  // 10980 / 30
  EXPECT_EQ(printshow::Picture.VScrollLargeChange, 478);  // 14343 / 30 = 478.1
  Sz(1211) = 0;
  SizePreviewPage();
  EXPECT_EQ(printshow::Picture.PictureWidth, 11910);
  EXPECT_EQ(printshow::Picture.VScrollMax, 3345);
}

}  // namespace
