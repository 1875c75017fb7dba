/*
 * Converts between staff rows and MIDI pitches under a clef and key signature, and between the
 * ways of stating a key. Rows are numbered downwards, so a pitch falls as its row grows.
 * BuildRowPitchTable does the central work: it takes the key's sharps or flats row by row,
 * computes the pitch of every pitch row and enters the reverse mapping beside it. Queries from row
 * to pitch build fresh tables, while those from pitch to row keep the last ones per thread. The
 * key conversions read constant tables, and a few functions work on a line's cells.
 */
#include "model/pitch_tables.h"

#include <algorithm>
#include <array>

#include "model/score_settings.h"
#include "platform/surfaces.h"
#include "model/score_grid.h"
#include "platform/vb.h"

namespace {

// Diatonic steps of the k-th sharp and flat (k = 1..7) above row 25, the
// treble clef's G line; entry 0 is unused.
constexpr std::array<int, 8> kSharpStep = {0, 6, 3, 7, 4, 1, 5, 2};
// From entry 1 on, 0 is a real position: the fifth flat lies on row 25 itself, and the seventh, at
// -1, one row below it.
constexpr std::array<int, 8> kFlatStep = {0, 2, 5, 1, 4, 0, 3, -1};

// The key table, indexed by key signature + 7.
struct KeyEntry {
  int keyCode;
  const char* label;
  int tonic;
};
// Enharmonic keys share a code and tonic, so a signature may not survive the way through its code:
// -7 has code 1, for which kSharpsOfKeyCode answers 5.
constexpr std::array<KeyEntry, 15> kKeys = {{
    {1, "1=bC", -1},
    {8, "1=bG", 6},
    {3, "1=bD", 1},
    {10, "1=bA", 8},
    {5, "1=bE", 3},
    {0, "1=bB", -2},
    {7, "1=F", 5},
    {2, "1=C", 0},
    {9, "1=G", 7},
    {4, "1=D", 2},
    {11, "1=A", 9},
    {6, "1=E", 4},
    {1, "1=B", -1},
    {8, "1=#F", 6},
    {3, "1=#C", 1},
}};

// Key signature of each key code (of two enharmonic keys: B, D-flat, G-flat).
constexpr std::array<int, 12> kSharpsOfKeyCode = {-2, 5, 0, -5, 2, -3, 4, -1, -6, 1, -4, 3};
constexpr std::array<const char*, 12> kTextOfKeyCode = {"1=bB", "1=B",  "1=C",  "1=bD", "1=D",  "1=bE",
                                                        "1=E",  "1=F",  "1=bG", "1=G",  "1=bA", "1=A"};

struct KeyName {
  const char* name;
  int semitones;
};
constexpr std::array<KeyName, 15> kKeyNames = {{{"bC", -1},
                                                {"G", 7},
                                                {"bG", 6},
                                                {"D", 2},
                                                {"bD", 1},
                                                {"A", 9},
                                                {"bA", 8},
                                                {"E", 4},
                                                {"bE", 3},
                                                {"B", -1},
                                                {"bB", -2},
                                                {"#F", 6},
                                                {"F", 5},
                                                {"#C", 1},
                                                {"C", 0}}};

}  // namespace

// A larger offset makes the same row sound lower. With no key signature and base octave 0, row 25
// gives 67 under the treble clef (25 + 8 = 33) and 47 under the bass clef (25 + 20 = 45).
int ClefStepOffset(int clef) {
  switch (clef) {
    case kClefTreble: return 8;
    case kClefAlto: return 14;
    case kClefBass: return 20;
    case kClefTenorLow: return 12;
    case kClefTenorHigh: return 16;
    default: return 9;  // percussion clefs and any unknown code
  }
}

int ClefKeyShift(int clef) {
  switch (clef) {
    case kClefAlto: return 1;
    case kClefBass: return 2;
    case kClefTenorLow: return 4;
    case kClefTenorHigh: return 6;
    default: return 0;
  }
}

int KeySignatureRows(int clef, int k, bool sharp) {
  // The clamps keep the index off the unused entry 0 and inside the tables. Bass clef, first
  // sharp: 25 - 6 + 2 = row 21, which the pitch rule reads as F (21 + 20 = 41, step 6).
  if (k < 1) k = 1;
  if (k > 7) k = 7;
  return 25 - (sharp ? kSharpStep[static_cast<size_t>(k)] : kFlatStep[static_cast<size_t>(k)]) + ClefKeyShift(clef);
}

void SetKeyAdjust(KeyRowAdjustTable& keyRowAdjust, int row, int value) {
  // The topmost pitch row of the same step. With the top at -3, row 19 gives 22 % 7 = 1, so
  // writing starts at -2 and goes on at 5, 12, 19 and so on. Adding 7 keeps the remainder from
  // going negative for a row above the top.
  const int first = kTopPitchRow + ((row - kTopPitchRow) % 7 + 7) % 7;
  for (int q = first; q <= kBottomPitchRow; q += 7) keyRowAdjust(q) = value;
}

void SetKeyRowAdjustments(KeyRowAdjustTable& keyRowAdjust, int clef, int key) {
  // Only the rows of the signature are written below, so values of an earlier key would otherwise
  // stay. At most one of the two loops runs, as key and -key are never both positive.
  keyRowAdjust.Fill(0);
  for (int k = 1; k <= 7 && k <= key; ++k) SetKeyAdjust(keyRowAdjust, KeySignatureRows(clef, k, true), 1);
  for (int k = 1; k <= 7 && k <= -key; ++k) SetKeyAdjust(keyRowAdjust, KeySignatureRows(clef, k, false), -1);
}

void BuildRowPitchTable(RowPitchTable& table, int clef, int key, double baseOctave, int32_t fillLow,
                        int32_t fillHigh) {
  KeyRowAdjustTable keyRowAdjust;
  SetKeyRowAdjustments(keyRowAdjust, clef, key);
  for (int i = RowPitchTable().PitchByRow.Lower; i <= RowPitchTable().PitchByRow.Upper; ++i) {
    const int32_t fill = i <= 60 ? fillLow : fillHigh;
    // This also covers rows -3..-1, but the loop over the pitch rows overwrites them afterwards;
    // the fill has to come first.
    table.PitchByRow(i) = i >= 0 && i <= 128 ? fill : 0;
    table.RowByPitch(i) = fill;
  }
  const int a = ClefStepOffset(clef);
  // The pitch of the E at n = 0, before any octave is taken off: 124 for base octave 0. A
  // fractional base octave is rounded to a whole semitone here.
  const int32_t base = vb::CLng(12.0 * baseOctave + 68.0) + 56;
  for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
    const int n = r + a;  // never negative: a >= 8
    const int octave = n / 7;
    const int step = n % 7;  // 0 E, 1 D, 2 C, 3 B, 4 A, 5 G, 6 F
    // Each step down takes two semitones, and from B on one is given back for the half step
    // between C and B. Treble row 25, no key, base octave 0: n = 33, octave 4, step 5, so 124 - 48
    // - 10 + 1 = 67.
    const int32_t p = base - 12 * octave - 2 * step + (step >= 3 ? 1 : 0) + keyRowAdjust(r);
    table.PitchByRow(r) = p;
    // The later (lower) row wins when two rows give one pitch.
    if (decltype(table.RowByPitch)::InRange(p)) table.RowByPitch(p) = r;
  }
}

int32_t RowToPitchAt(int clef, int key, int row, int accidental, double baseOctave) {
  RowPitchTable table;
  // With both fills 1, a row of 45..128 answers 1 plus the accidental instead of a real pitch.
  BuildRowPitchTable(table, clef, key, baseOctave, 1, 1);
  return table.PitchByRow(row) + accidental;
}

int32_t RowToPitch(int clef, int key, int row, int accidental) {
  return RowToPitchAt(clef, key, row, accidental, Sz(kBaseOctave));
}

int32_t PitchToRowAt(int clef, int key, int pitch, int& accidental, double baseOctave) {
  // The table of the clef, key and octave asked for last: a run of notes (an
  // import, a played melody) asks for the same one note after note.
  struct Made {
    bool made = false;
    int clef = 0, key = 0;
    double baseOctave = 0;
    RowPitchTable table;
  };
  thread_local Made last;
  if (!last.made || last.clef != clef || last.key != key || last.baseOctave != baseOctave) {
    // Cleared before the rebuild, so that a build that throws cannot leave half-written tables
    // that still match the old clef, key and octave.
    last.made = false;
    BuildRowPitchTable(last.table, clef, key, baseOctave, PitchBelowRows, PitchAboveRows);
    last.made = true;
    last.clef = clef;
    last.key = key;
    last.baseOctave = baseOctave;
  }
  const RowPitchTable& table = last.table;
  auto lookup = [&table](int p) {
    if (p < decltype(table.RowByPitch)::Lower) return PitchBelowRows;
    if (p > decltype(table.RowByPitch)::Upper) return PitchAboveRows;
    return table.RowByPitch(p);
  };
  // A gap between two rows' pitches holds one of the marks too, chosen by the fill boundary at 60,
  // so both marks must count as absent.
  auto absent = [](int32_t row) { return row == PitchBelowRows || row == PitchAboveRows; };
  int32_t result = lookup(pitch);
  accidental = 0;
  // Treble, no key, base octave 0: pitch 61 has no row, 62 is on row 28, so the answer is row 28
  // with -1. If the next semitone is missing as well, the accidental is still -1 beside the mark.
  // Pitch 0 gets no second try.
  if (pitch != 0 && absent(result)) {
    // Outside the key: the next semitone up, with a flat.
    result = lookup(pitch + 1);
    accidental = -1;
  }
  // The mark PitchBelowRows is itself less than -1, so without the test it would turn into row -1.
  if (!absent(result) && result < -1) result = -1;
  return result;
}

int32_t PitchToRow(int clef, int key, int pitch, int& accidental) {
  return PitchToRowAt(clef, key, pitch, accidental, Sz(kBaseOctave));
}

std::optional<int16_t> KeySigToTonic(int keySignature) {
  if (keySignature < -7 || keySignature > 7) return std::nullopt;
  return static_cast<int16_t>(kKeys[static_cast<size_t>(keySignature + 7)].tonic);
}

// The clamp comes first, so the lookup always finds an entry.
int32_t DegreeTonic(int keySignature) { return KeySigToTonic(std::clamp(keySignature, -7, 7)).value_or(0); }

int32_t LineDegreeTonic(int line) {
  if (!Cells.Contains(FirstColumn, kLineStartRow, line)) return 0;
  const ScoreCell& start = Cells.Read(FirstColumn, kLineStartRow, line);
  return start.符号类别 == 19 ? DegreeTonic(start.升降记号) : 0;
}

int32_t DegreeKey(int32_t degreeSemitones, int32_t shiftSemitones, int32_t tonic, bool percussion) {
  // Do (1) without shift or tonic gives 60, middle C; with G's tonic 7 it gives 67.
  return 59 + degreeSemitones + shiftSemitones + (percussion ? 0 : tonic);
}

std::optional<int> KeyCodeToSharps(int keyCode) {
  if (keyCode < 0 || keyCode > 11) return std::nullopt;
  return kSharpsOfKeyCode[static_cast<size_t>(keyCode)];
}

std::optional<std::string> KeyCodeToText(int keyCode) {
  if (keyCode < 0 || keyCode > 11) return std::nullopt;
  return std::string(kTextOfKeyCode[static_cast<size_t>(keyCode)]);
}

int32_t KeyNameToSemitone(std::string_view name) {
  // Names must match exactly, including case. An unknown name gives the same 0 as "C", so a caller
  // cannot tell them apart.
  for (const auto& k : kKeyNames)
    if (name == k.name) return k.semitones;
  return 0;
}

uint8_t MidiKeyToText(int keySignature, int line) {
  ScoreCell& start = Cells(FirstColumn, kLineStartRow, line);
  if (keySignature >= -7 && keySignature <= 7) {
    const KeyEntry& k = kKeys[static_cast<size_t>(keySignature + 7)];
    if (MainSurface != nullptr) MainSurface->Print(k.label);
    start.音符头 = static_cast<uint8_t>(k.keyCode);
  }
  // The line-start cell is counted once in its column, however many key
  // signatures a file holds.
  if (start.符号类别 == 0) Cells(FirstColumn, kCountRow, line).符号类别 += 1;
  // Set only after the count test above, which takes code 0 as a cell not yet counted.
  start.符号类别 = 19;
  return start.音符头;
}

std::optional<int> FindLineClef(int line) {
  std::optional<int> found;
  for (int c = FirstColumn; c <= FirstNoteColumn - 1; ++c)
    for (int r = 17; r <= 30; ++r) {
      const int code = Cells.Read(c, r, line).符号类别;
      // No early exit: a later column replaces an earlier find, and within one column the lower
      // row wins.
      if (code == 14 || code == 15 || code == 123 || code == 8 || code == 9) found = code;
    }
  return found;
}
