#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/surfaces.h"
#include "model/pitch_tables.h"
#include "platform/image_surface.h"
#include "model/score_grid.h"

namespace {

// Keeps the texts printed on it.
class PrintLog : public Surface {
 public:
  std::vector<std::string> printed;
  double TwipsPerPixelX() const override { return 15; }
  double TwipsPerPixelY() const override { return 15; }
  void Cls() override {}
  void Print(const std::string& text) override { printed.push_back(text); }
  double TextWidth(const std::string&) override { return 0; }
  double TextHeight(const std::string&) override { return 0; }
  void Line(double, double, double, double, uint32_t, bool, bool) override {}
  void Circle(double, double, double, uint32_t, double, double, double) override {}
  void PSet(double, double, uint32_t) override {}
  void PolyBezier(const double*, const double*, int) override {}
  void DrawMusicChar(const std::string&, int, double, double, double) override {}
  void TextOutPixels(int, int, const std::string&) override {}
  double CharWidthPixels(int) override { return 0; }
  void AndCopy(const ImageSurface&, int, int, int, int, int, int) override {}
};

class PitchTables : public ::testing::Test {
 protected:
  void SetUp() override {
    Sz(380) = 0;
    Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, 33);
  }
  void TearDown() override { Sz(380) = 0; }
};

TEST_F(PitchTables, StaffLinesUnderEveryClef) {
  struct {
    int clef;
    int pitches[7];  // rows 19, 21, 23, 25, 27, -3, 44
  } cases[] = {
      {0, {77, 74, 71, 67, 64, 115, 35}}, {1, {67, 64, 60, 57, 53, 105, 24}}, {2, {57, 53, 50, 47, 43, 95, 14}},
      {4, {71, 67, 64, 60, 57, 108, 28}}, {5, {64, 60, 57, 53, 50, 101, 21}}, {3, {76, 72, 69, 65, 62, 113, 33}},
      {6, {76, 72, 69, 65, 62, 113, 33}}, {9, {76, 72, 69, 65, 62, 113, 33}},
  };
  const int rows[7] = {19, 21, 23, 25, 27, -3, 44};
  for (const auto& c : cases)
    for (int i = 0; i < 7; ++i) EXPECT_EQ(RowToPitch(c.clef, 0, rows[i]), c.pitches[i]) << "clef " << c.clef << " row " << rows[i];
}

TEST_F(PitchTables, MiddleCRowOfEachClef) {
  struct { int clef, row; } cases[] = {{0, 29}, {1, 23}, {2, 17}, {3, 28}, {4, 25}, {5, 21}, {6, 28}};
  for (auto c : cases) {
    EXPECT_EQ(RowToPitch(c.clef, 0, c.row), 60) << c.clef;
    int acc = 9;
    EXPECT_EQ(PitchToRow(c.clef, 0, 60, acc), c.row) << c.clef;
    EXPECT_EQ(acc, 0);
  }
}

TEST_F(PitchTables, BaseOctaveShiftsByTwelve) {
  const int rows[] = {19, 21, 23, 25, 27};
  const int treble[] = {77, 74, 71, 67, 64};
  for (int octave : {-3, -1, 1, 3}) {
    Sz(380) = static_cast<float>(octave);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(RowToPitch(kClefTreble, 0, rows[i]), treble[i] + 12 * octave);
      EXPECT_EQ(RowToPitchAt(kClefTreble, 0, rows[i], 0, octave), treble[i] + 12 * octave);
    }
  }
  // Base octave 3 takes the treble clef's row -3 past the table: still answered.
  Sz(380) = 3;
  EXPECT_EQ(RowToPitch(kClefTreble, 0, -3), 151);
  int acc = 0;
  EXPECT_EQ(PitchToRow(kClefTreble, 0, 150, acc), PitchAboveRows);
}

// A key signature holds on every row of the grid, the ledger lines far
// above and below the staff as the staff's own (rows outside 12..32 took
// none: A-flat 1 in D-flat major under the bass clef needed a flat of its
// own), under every clef and in every key: each row sounds a semitone above
// or below its letter exactly when the key sharpens or flattens the letter.
TEST_F(PitchTables, KeySignatureHoldsOnEveryRow) {
  const int sharpOrder[] = {5, 0, 7, 2, 9, 4, 11};  // F C G D A E B
  const int flatOrder[] = {11, 4, 9, 2, 7, 0, 5};   // B E A D G C F
  for (int clef : {kClefTreble, kClefAlto, kClefBass, kClefTenorLow, kClefTenorHigh})
    for (int key = -7; key <= 7; ++key)
      for (int row = -3; row <= 44; ++row) {
        const int plain = RowToPitch(clef, 0, row);
        const int keyed = RowToPitch(clef, key, row) - plain;
        // Every octave of a row alike.
        if (row >= 4) ASSERT_EQ(keyed, RowToPitch(clef, key, row - 7) - RowToPitch(clef, 0, row - 7)) << row;
        // The C clef on the second line sets its signature four rows down,
        // not on the letters; the others on the letters.
        if (clef == kClefTenorLow) continue;
        int want = 0;
        for (int k = 0; k < std::abs(key); ++k)
          if ((key > 0 ? sharpOrder[k] : flatOrder[k]) == plain % 12) want = key > 0 ? 1 : -1;
        ASSERT_EQ(keyed, want) << "clef " << clef << ", key " << key << ", row " << row;
      }
  // One sharp: the F's of every octave rise, row 33 (an F below the staff)
  // and row 5 (an F above it) too.
  EXPECT_EQ(RowToPitch(kClefTreble, 1, 12), 90);
  EXPECT_EQ(RowToPitch(kClefTreble, 1, 33), 54);
  EXPECT_EQ(RowToPitch(kClefTreble, 1, 5), 102);
  // A key beyond seven applies all seven.
  EXPECT_EQ(RowToPitch(kClefTreble, 9, 23), 72);
  EXPECT_EQ(RowToPitch(kClefTreble, -9, 26), 64);
  // Pitch to row: A-flat 1 in D-flat major stands on its row with no sign.
  int accidental = 9;
  const int row = PitchToRow(kClefBass, -5, 32, accidental);
  EXPECT_EQ(RowToPitch(kClefBass, 0, row), 33);
  EXPECT_EQ(accidental, 0);
}

TEST_F(PitchTables, AccidentalIsAdded) {
  EXPECT_EQ(RowToPitch(kClefTreble, 0, 29, 1), 61);
  EXPECT_EQ(RowToPitch(kClefTreble, 0, 29, -1), 59);
}

TEST_F(PitchTables, KeySignatureRows) {
  const int sharps[] = {19, 22, 18, 21, 24, 20, 23};
  const int flats[] = {23, 20, 24, 21, 25, 22, 26};
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(KeySignatureRows(kClefTreble, k, true), sharps[k - 1]);
    EXPECT_EQ(KeySignatureRows(kClefTreble, k, false), flats[k - 1]);
    EXPECT_EQ(KeySignatureRows(kClefBass, k, true), sharps[k - 1] + 2);
  }
  EXPECT_EQ(KeySignatureRows(kClefTenorLow, 1, true), 23);
  EXPECT_EQ(KeySignatureRows(kClefTenorHigh, 1, true), 25);
  EXPECT_EQ(KeySignatureRows(kClefPercussion, 1, true), 19);
  EXPECT_EQ(KeySignatureRows(42, 1, false), 23);
}

TEST_F(PitchTables, PitchToRowCases) {
  struct { int pitch, row, accidental; } cases[] = {
      {60, 29, 0},                 // middle C
      {61, 28, -1},                // C sharp written as D flat
      {30, PitchBelowRows, -1},    // below row 44
      {120, PitchAboveRows, -1},   // above row -3
      {108, 1, 0},                 // C on row 1 is a real row
      {107, 2, 0},
      {115, -1, 0},                // row -3 is answered as -1
      {113, -1, 0},                // row -2
      {114, -1, -1},               // next semitone up lies on row -3
      {0, PitchBelowRows, 0},      // pitch 0 is never looked up again
  };
  for (auto c : cases) {
    int acc = 99;
    EXPECT_EQ(PitchToRow(kClefTreble, 0, c.pitch, acc), c.row) << c.pitch;
    EXPECT_EQ(acc, c.accidental) << c.pitch;
  }
}

TEST_F(PitchTables, PitchToRowInvertsRowToPitchForEveryClefAndKey) {
  for (int clef : {0, 1, 2, 3, 4, 5, 6, 11})
    for (int key = -7; key <= 7; ++key)
      for (int row = -1; row <= 44; ++row) {
        const int pitch = RowToPitch(clef, key, row);
        int acc = 99;
        const int back = PitchToRow(clef, key, pitch, acc);
        ASSERT_GE(back, -1) << clef << " " << key << " " << row;
        ASSERT_LE(back, 44);
        EXPECT_EQ(RowToPitch(clef, key, back), pitch) << clef << " " << key << " " << row;
        EXPECT_EQ(acc, 0);
      }
}

TEST_F(PitchTables, QueriesRunOnSeveralThreadsAtOnce) {
  std::vector<int> expected;
  for (int key = -7; key <= 7; ++key)
    for (int pitch = 20; pitch <= 120; ++pitch) {
      int acc = 0;
      expected.push_back(PitchToRowAt(kClefBass, key, pitch, acc, 0) * 4 + acc);
    }
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        size_t i = 0;
        for (int key = -7; key <= 7; ++key)
          for (int pitch = 20; pitch <= 120; ++pitch) {
            int acc = 0;
            if (PitchToRowAt(kClefBass, key, pitch, acc, 0) * 4 + acc != expected[i++]) ++mismatches[static_cast<size_t>(t)];
          }
      }
    });
  for (auto& th : threads) th.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

TEST_F(PitchTables, KeyTable) {
  struct { int sig, code; const char* label; int tonic; const char* name; } keys[] = {
      {-7, 1, "1=bC", -1, "bC"}, {-6, 8, "1=bG", 6, "bG"}, {-5, 3, "1=bD", 1, "bD"}, {-4, 10, "1=bA", 8, "bA"},
      {-3, 5, "1=bE", 3, "bE"},  {-2, 0, "1=bB", -2, "bB"}, {-1, 7, "1=F", 5, "F"},  {0, 2, "1=C", 0, "C"},
      {1, 9, "1=G", 7, "G"},     {2, 4, "1=D", 2, "D"},    {3, 11, "1=A", 9, "A"},  {4, 6, "1=E", 4, "E"},
      {5, 1, "1=B", -1, "B"},    {6, 8, "1=#F", 6, "#F"},  {7, 3, "1=#C", 1, "#C"},
  };
  PrintLog log;
  Surface* old = MainSurface;
  MainSurface = &log;
  for (const auto& k : keys) {
    EXPECT_EQ(KeySigToTonic(k.sig), k.tonic) << k.sig;
    EXPECT_EQ(KeyNameToSemitone(k.name), k.tonic) << k.name;
    EXPECT_EQ(k.tonic, k.code - 2);
    log.printed.clear();
    EXPECT_EQ(MidiKeyToText(k.sig, 0), k.code) << k.sig;
    EXPECT_EQ(log.printed, std::vector<std::string>{k.label});
  }
  MainSurface = old;
  EXPECT_EQ(KeySigToTonic(8), std::nullopt);
  EXPECT_EQ(KeySigToTonic(-8), std::nullopt);
}

TEST_F(PitchTables, KeyCodeConversions) {
  const int sharps[] = {-2, 5, 0, -5, 2, -3, 4, -1, -6, 1, -4, 3};
  const char* texts[] = {"1=bB", "1=B", "1=C", "1=bD", "1=D", "1=bE", "1=E", "1=F", "1=bG", "1=G", "1=bA", "1=A"};
  for (int code = 0; code < 12; ++code) {
    EXPECT_EQ(KeyCodeToSharps(code), sharps[code]);
    EXPECT_EQ(KeyCodeToText(code), std::string(texts[code]));
  }
  EXPECT_EQ(KeyCodeToSharps(5), -3);
  EXPECT_EQ(KeyCodeToText(0), std::string("1=bB"));
  EXPECT_EQ(KeyCodeToSharps(12), std::nullopt);
  EXPECT_EQ(KeyCodeToSharps(-1), std::nullopt);
  EXPECT_EQ(KeyCodeToText(12), std::nullopt);
}

TEST_F(PitchTables, KeyNamesCompareExactly) {
  EXPECT_EQ(KeyNameToSemitone("c"), 0);
  EXPECT_EQ(KeyNameToSemitone("bb"), 0);
  EXPECT_EQ(KeyNameToSemitone(""), 0);
  EXPECT_EQ(KeyNameToSemitone("#F"), 6);
  EXPECT_EQ(KeyNameToSemitone("B"), -1);
}

TEST_F(PitchTables, MidiKeyToTextMarksTheLineStart) {
  PrintLog log;
  Surface* old = MainSurface;
  MainSurface = &log;
  Cells(FirstColumn, 5, 3).音符头 = 7;
  Cells(FirstColumn, 46, 3).符号类别 = 2;

  EXPECT_EQ(MidiKeyToText(-2, 3), 0);
  EXPECT_EQ(log.printed, std::vector<std::string>{"1=bB"});
  EXPECT_EQ(Cells(FirstColumn, 5, 3).符号类别, 19);
  EXPECT_EQ(Cells(FirstColumn, 46, 3).符号类别, 3);

  // Outside -7..7: nothing printed, the byte kept, still a counted line start.
  Cells(FirstColumn, 5, 4).音符头 = 5;
  log.printed.clear();
  EXPECT_EQ(MidiKeyToText(9, 4), 5);
  EXPECT_TRUE(log.printed.empty());
  EXPECT_EQ(Cells(FirstColumn, 5, 4).符号类别, 19);
  EXPECT_EQ(Cells(FirstColumn, 46, 4).符号类别, 1);
  // A second key on a marked line counts nothing more: the column holds
  // one line-start cell.
  EXPECT_EQ(MidiKeyToText(9, 4), 5);
  EXPECT_EQ(Cells(FirstColumn, 46, 4).符号类别, 1);
  MainSurface = old;
}

TEST_F(PitchTables, FindLineClef) {
  EXPECT_EQ(FindLineClef(2), std::nullopt);
  Cells(FirstColumn, 18, 2).符号类别 = 14;
  Cells(FirstColumn, 25, 2).符号类别 = 9;
  EXPECT_EQ(FindLineClef(2), 9);
  // Only the clef-zone marks of rows 17..30 count.
  Cells(FirstColumn, 31, 2).符号类别 = 15;
  Cells(FirstColumn, 26, 2).符号类别 = 5;
  EXPECT_EQ(FindLineClef(2), 9);
  Cells(FirstColumn, 30, 2).符号类别 = 123;
  EXPECT_EQ(FindLineClef(2), 123);
  Cells(FirstColumn, 16, 5).符号类别 = 8;
  EXPECT_EQ(FindLineClef(5), std::nullopt);
}

}  // namespace
