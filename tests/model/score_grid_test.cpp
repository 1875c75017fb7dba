#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/score_grid.h"

namespace {

TEST(ScoreGrid, LinesPastALoweredBoundAreLostAndComeBackEmpty) {
  ScoreGrid g;
  g.Create(0, 59, 47);
  for (int l : {0, 15, 16, 31, 40, 47}) g(5, 23, l).符号类别 = static_cast<int16_t>(100 + l);
  g.ResizeLines(20);  // inside the second block of lines 1..16
  EXPECT_EQ(g(5, 23, 16).符号类别, 116);
  EXPECT_THROW(g(5, 23, 21), std::out_of_range);
  EXPECT_THROW(g.Read(5, 23, 21), std::out_of_range);
  EXPECT_EQ(g.StoredCells(), 3u);
  g.ResizeLines(63);
  EXPECT_EQ(g(5, 23, 0).符号类别, 100);
  EXPECT_EQ(g(5, 23, 15).符号类别, 115);
  EXPECT_EQ(g(5, 23, 16).符号类别, 116);
  for (int l : {31, 40, 47}) EXPECT_EQ(g(5, 23, l).符号类别, 0) << l;
}

TEST(ScoreGrid, GrowthKeepsCellsInPlaceAndACopyIsIndependent) {
  ScoreGrid g;
  g.Create(0, 59, 32);
  ScoreCell& cell = g(7, -4, -15);
  cell.文本串 = "~圆滑头~0001";
  g.ResizeLines(32 + 16 * 10);
  EXPECT_EQ(&g(7, -4, -15), &cell);  // no cell moves when the grid grows
  ScoreGrid copy = g;
  copy(7, -4, -15).文本串 = "changed";
  EXPECT_EQ(g(7, -4, -15).文本串, "~圆滑头~0001");
  EXPECT_EQ(copy.LineHi(), g.LineHi());
}

// The revision of a few columns of a line changes with a write to a cell
// of one of them (a new cell or one already stored), with a visit that may
// write to the line, and with the grid made anew; reading, writing other
// columns or other lines, and a visit for reading leave it.
TEST(ScoreGrid, TheRevisionOfColumnsFollowsTheWritesToThem) {
  ScoreGrid g;
  g.Create(0, 59, 20);
  g(10, 23, 2).符号类别 = 5;
  const ScoreGrid& view = g;
  struct Step {
    const char* what;
    void (*step)(ScoreGrid&);
    bool changes;  // the revision of columns 9..11 of line 2
  } const steps[] = {
      {"a read", [](ScoreGrid& g) { (void)g.Read(10, 23, 2); }, false},
      {"a write to column 12", [](ScoreGrid& g) { g(12, 23, 2).符号类别 = 5; }, false},
      {"a write to column 10 of line 3", [](ScoreGrid& g) { g(10, 23, 3).符号类别 = 5; }, false},
      {"a visit for reading", [](ScoreGrid& g) {
         for (const GridPlace& at : std::as_const(g).Occupied(2, 2, 0, 59)) (void)at;
       }, false},
      {"a write to the stored cell", [](ScoreGrid& g) { g(10, 23, 2).音符头 = 1; }, true},
      {"a new cell in column 9", [](ScoreGrid& g) { g(9, 40, 2).符号类别 = 5; }, true},
      {"a new cell in column 11 of the bar row", [](ScoreGrid& g) { g(11, kBarRow, 2).符号类别 = 4; }, true},
      {"a visit that may write, of other columns", [](ScoreGrid& g) {
         for (const GridPlace& at : g.Occupied(2, 2, 40, 50)) (void)at;
       }, true},
      {"the lines resized", [](ScoreGrid& g) { g.ResizeLines(30); }, true},
      {"a copy assigned", [](ScoreGrid& g) { g = ScoreGrid(g); }, true},
  };
  for (const Step& s : steps) {
    const uint64_t before = view.ColumnsRevision(2, 9, 11), other = view.ColumnsRevision(2, 13, 20);
    const uint64_t since = view.LatestLineRevision();
    s.step(g);
    EXPECT_EQ(view.ColumnsRevision(2, 9, 11) != before, s.changes) << s.what;
    EXPECT_GE(view.ColumnsRevision(2, 9, 11), before) << s.what;
    if (!s.changes) {
      EXPECT_EQ(view.ColumnsRevision(2, 13, 20), other) << s.what;
    }
    // The columns listed as written since are those whose revision moved
    // past it; where none is listed, every one's did.
    std::vector<int> listed, written;
    const bool known = view.ForColumnsWrittenSince(2, 0, 59, since, [&](int c) { listed.push_back(c); });
    for (int c = 0; c <= 59; ++c)
      if (view.ColumnsRevision(2, c, c) > since) written.push_back(c);
    if (known) {
      EXPECT_EQ(listed, written) << s.what;
    } else {
      EXPECT_TRUE(listed.empty()) << s.what;
      EXPECT_EQ(written.size(), 60u) << s.what;
    }
  }
}

TEST(ScoreGrid, ReadingEmptyPlacesStoresNothing) {
  ScoreGrid g;
  g.Create(0, 59, kMaxLastLine + 16);
  const ScoreGrid& view = g;
  int seen = 0;
  for (int l = kFirstLine; l <= g.LineHi(); l += 7)
    for (int r = kFirstRow; r <= kLastRow; ++r)
      for (int c = 0; c <= 59; ++c) {
        const ScoreCell& a = g.Read(c, r, l);
        const ScoreCell& b = view(c, r, l);
        seen += a.符号类别 + b.符号类别 + static_cast<int>(a.文本串.size());
      }
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(g.StoredCells(), 0u);
  for (const GridPlace& at : g.Occupied()) ADD_FAILURE() << "visited " << at.Column << "," << at.Row;

  ScoreCell& written = g(59, kLastRow, g.LineHi());
  written.符号类别 = 5;
  EXPECT_EQ(&g.Read(59, kLastRow, g.LineHi()), &written);
  EXPECT_EQ(g.StoredCells(), 1u);
}

// A small pseudo-random sequence, the same on every run.
struct Sequence {
  uint32_t state = 12345;
  int Next(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
  }
};

struct Place {
  int c, r, l;
};

// The grid against a plain array of the same cells: references taken early
// stay on their cells through thousands of writes around them, every place
// reads what was written there, and Occupied visits exactly the written
// places in the order line, column, row within any bounds.
TEST(ScoreGrid, AgreesWithAPlainArrayThroughManyWrites) {
  constexpr int kCols = 60, kRows = kLastRow - kFirstRow + 1, kLineHi = 40, kLines = kLineHi - kFirstLine + 1;
  ScoreGrid g;
  g.Create(0, kCols - 1, kLineHi);
  std::vector<int16_t> plain(static_cast<size_t>(kCols * kRows * kLines), 0);
  auto at = [&](int c, int r, int l) -> int16_t& {
    return plain[static_cast<size_t>(((l - kFirstLine) * kRows + (r - kFirstRow)) * kCols + c)];
  };

  // Held cells in the middle of a line and column, so that later cells go in
  // before and after them.
  const std::vector<Place> held = {{30, 23, 5}, {30, 24, 5}, {0, kFirstRow, kFirstLine}, {59, kLastRow, kLineHi}};
  std::vector<ScoreCell*> refs;
  for (const Place& p : held) {
    ScoreCell& cell = g(p.c, p.r, p.l);
    cell.符号类别 = static_cast<int16_t>(1000 + p.c);
    cell.文本串 = "held " + std::to_string(p.c);
    at(p.c, p.r, p.l) = cell.符号类别;
    refs.push_back(&cell);
  }

  Sequence seq;
  for (int n = 0; n < 20000; ++n) {
    const int c = seq.Next(kCols), r = kFirstRow + seq.Next(kRows), l = kFirstLine + seq.Next(kLines);
    bool isHeld = false;
    for (const Place& p : held) isHeld |= p.c == c && p.r == r && p.l == l;
    if (isHeld) continue;
    const int16_t code = static_cast<int16_t>(1 + seq.Next(300));
    g(c, r, l).符号类别 = code;
    at(c, r, l) = code;
  }

  for (size_t i = 0; i < held.size(); ++i) {
    const Place& p = held[i];
    EXPECT_EQ(&g(p.c, p.r, p.l), refs[i]);
    EXPECT_EQ(refs[i]->符号类别, 1000 + p.c);
    EXPECT_EQ(refs[i]->文本串, "held " + std::to_string(p.c));
  }
  size_t written = 0;
  for (int l = kFirstLine; l <= kLineHi; ++l)
    for (int r = kFirstRow; r <= kLastRow; ++r)
      for (int c = 0; c < kCols; ++c) {
        ASSERT_EQ(g.Read(c, r, l).符号类别, at(c, r, l)) << c << "," << r << "," << l;
        written += at(c, r, l) != 0;
      }
  EXPECT_EQ(g.StoredCells(), written);

  struct Bounds {
    int lineFrom, lineTo, colFrom, colTo, rowFrom, rowTo;
  } cases[] = {
      {kFirstLine, kLineHi, 0, 59, kFirstRow, kLastRow},  // everything
      {5, 5, 30, 30, 23, 24},                             // two held cells
      {-3, 12, 2, 56, -3, 45},                            // the saved part of the score
      {-100, 100, -10, 100, -50, 100},                    // bounds past the grid are clamped
      {20, 10, 0, 59, kFirstRow, kLastRow},               // an empty range
      {0, kLineHi, 58, 59, 46, 46},                       // one row of the last columns
  };
  for (const Bounds& b : cases) {
    std::vector<std::tuple<int, int, int>> expected, visited;
    for (int l = std::max(b.lineFrom, kFirstLine); l <= std::min(b.lineTo, kLineHi); ++l)
      for (int c = std::max(b.colFrom, 0); c <= std::min(b.colTo, kCols - 1); ++c)
        for (int r = std::max(b.rowFrom, kFirstRow); r <= std::min(b.rowTo, kLastRow); ++r)
          if (at(c, r, l) != 0) expected.emplace_back(l, c, r);
    for (const GridPlace& p : g.Occupied(b.lineFrom, b.lineTo, b.colFrom, b.colTo, b.rowFrom, b.rowTo)) {
      EXPECT_EQ(&p.Cell, &g.Read(p.Column, p.Row, p.Line));
      visited.emplace_back(p.Line, p.Column, p.Row);
    }
    EXPECT_EQ(visited, expected) << b.lineFrom << ".." << b.lineTo << " " << b.colFrom << ".." << b.colTo;
  }

  // A visit of chosen rows meets the cells of those rows alone, in the same
  // order; bits past the last row choose nothing.
  uint64_t everySixth = 0;
  for (int r = kFirstRow + 3; r <= kLastRow; r += 6) everySixth |= ScoreGrid::RowBit(r);
  const uint64_t rowSets[] = {0, ScoreGrid::RowBit(kFirstRow) | ScoreGrid::RowBit(kLastRow), everySixth,
                              ScoreGrid::RowBit(23) | ScoreGrid::RowBit(24), ~uint64_t{0}};
  for (const Bounds& b : cases)
    for (const uint64_t rows : rowSets) {
      std::vector<std::tuple<int, int, int>> expected, visited;
      for (int l = std::max(b.lineFrom, kFirstLine); l <= std::min(b.lineTo, kLineHi); ++l)
        for (int c = std::max(b.colFrom, 0); c <= std::min(b.colTo, kCols - 1); ++c)
          for (int r = kFirstRow; r <= kLastRow; ++r)
            if (at(c, r, l) != 0 && ((rows >> (r - kFirstRow)) & 1) != 0) expected.emplace_back(l, c, r);
      for (const GridPlace& p : std::as_const(g).OccupiedRows(b.lineFrom, b.lineTo, b.colFrom, b.colTo, rows)) {
        EXPECT_EQ(&p.Cell, &g.Read(p.Column, p.Row, p.Line));
        visited.emplace_back(p.Line, p.Column, p.Row);
      }
      EXPECT_EQ(visited, expected) << b.lineFrom << ".." << b.lineTo << " " << b.colFrom << ".." << b.colTo
                                   << " rows " << rows;
    }
}

TEST(ScoreGrid, CellsWrittenDuringAVisitAreMetWhenTheyLieAhead) {
  ScoreGrid g;
  g.Create(0, 59, 32);
  for (int c : {3, 7, 9}) g(c, 23, 0).符号类别 = static_cast<int16_t>(c);
  std::vector<std::pair<int, int>> visited;
  for (const GridPlace& at : g.Occupied(0, 1)) {
    visited.emplace_back(at.Column, at.Row);
    at.Cell.Velocity = 9;
    if (visited.size() > 1) continue;
    // Behind the visit: above in the same column, an earlier column.
    g(3, 10, 0).符号类别 = 1;
    g(2, 23, 0).符号类别 = 1;
    // Ahead of it: below in the same column, a later column, the next line.
    g(3, 40, 0).符号类别 = 1;
    g(5, 23, 0).符号类别 = 1;
    g(0, 0, 1).符号类别 = 1;
  }
  EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{3, 23}, {3, 40}, {5, 23}, {7, 23}, {9, 23}, {0, 0}}));
  for (int c : {3, 7, 9}) EXPECT_EQ(g.Read(c, 23, 0).Velocity, 9);
}

TEST(ScoreGrid, TextsAreOwnedByTheirCells) {
  ScoreGrid g;
  g.Create(0, 59, 32);
  ScoreCell& a = g(1, 1, 1);
  a.文本串 = "~圆滑头~0001";
  ScoreCell copied = a;
  a.文本串.clear();
  EXPECT_TRUE(a.文本串.empty());
  // The freed text is handed to the next cell that takes one; the copy and
  // the text read before stay as they were.
  for (int c = 0; c < 50; ++c) g(c, 2, 2).文本串 = "t" + std::to_string(c);
  EXPECT_EQ(copied.文本串, "~圆滑头~0001");
  EXPECT_EQ(g(7, 2, 2).文本串, "t7");
  EXPECT_EQ(g(49, 2, 2).文本串.substr(1), "49");
  EXPECT_EQ(std::string("x") + g(3, 2, 2).文本串 + "y", "xt3y");
  g(3, 2, 2).文本串 += "~z";
  EXPECT_EQ(g(3, 2, 2).文本串.find('~'), 2u);
  EXPECT_EQ(g(3, 2, 2).文本串, "t3~z");
}

}  // namespace
