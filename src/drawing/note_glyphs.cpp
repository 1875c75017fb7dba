#include "drawing/note_glyphs.h"

#include <utility>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>

#include "drawing/pass_cell.h"
#include "drawing/pass_surface.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "platform/music_glyphs.h"

namespace {

// How far a head of a second moves aside: the width of its ink (at least a
// black head's), which is a stem wider than the head's cell, so that the two
// heads stand on either side of the stem and meet at most. The heads land on
// whole pixels of the window, so the distance is whole pixels (15 twips) on
// the window and on the page alike.
double SecondAside(int glyph, double size) {
  auto ink = [&](int g) { return LookupMusicGlyph(1, g, 20 * Zoom * size).outline.boundingRect().width() * 20; };
  const double width = std::max(ink(141), ink(glyph));
  if (size == 1) return 15.0 * std::ceil(width / 15.0 - 1e-6);
  return width;
}

}  // namespace

int32_t HalvingCount(double x, double d) {
  for (int i = 1; i <= 10; ++i) {
    x = x / d;
    if (x < 1) return i;
  }
  return 0;
}

void NoteHeadGlyph(int32_t column, int32_t row, int32_t line, int32_t value) {
  const int head = Cells.Read(column, row, line).音符头;
  if (head == 1) {
    if (value == 3) CurrentGlyph = 142;
    else if (value == 6) CurrentGlyph = 140;
    else if (value >= 12) CurrentGlyph = 141;
  } else if (head == 2) {
    CurrentGlyph = 154 + HalvingCount(value / 3.0, 2);
  } else {
    CurrentGlyph = 141 + head;
  }
}

namespace {

// The number of notes of the voice in the rows next to `row` going `step`
// (-1 up, 1 down) one after another, each with its stem as `flip`.
int RunOfSeconds(int32_t column, int32_t row, int32_t line, int voice, int flip, int step) {
  int n = 0;
  for (int32_t r = row + step; r >= kTopPitchRow && r <= kBottomPitchRow; r += step, ++n) {
    const ScoreCell& next = Cells.Read(column, r, line);
    if (next.符号类别 != 5 || next.共颠倒标 != flip || next.共旋律号 != voice) break;
  }
  return n;
}

}  // namespace

double SecondOffset(int32_t column, int32_t row, int32_t line, double size) {
  if (size != 1) return 0;
  const int side = SecondSide(column, row, line);
  if (side == 0) return 0;
  const int32_t saved = CurrentGlyph;
  NoteHeadGlyph(column, row, line, Cells.Read(column, row, line).增减时线);
  const double aside = SecondAside(CurrentGlyph, size);
  CurrentGlyph = saved;
  return side * aside;
}

double ChordDotsAside(int32_t column, int32_t line, int32_t voice) {
  double aside = 0;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5 || cell.共旋律号 != voice || cell.共旋律号 == 3) continue;
    aside = std::max(aside, SecondOffset(column, at.Row, line, 1.0));
  }
  return aside;
}

namespace {

// True when a dotted note of the voice stands in the space `row` of the
// column, its dot on its own row.
bool DottedSpace(int32_t column, int32_t row, int32_t line, int voice) {
  if (row < kTopPitchRow || row > kBottomPitchRow || row % 2 != 0) return false;
  const ScoreCell& other = Cells.Read(column, row, line);
  return other.符号类别 == 5 && other.共旋律号 == voice && other.附点音符 != 0;
}

// The dotted notes of the voice on a line of the staff whose dots move into
// a space (the dot of a note in a space stays on its own row).
bool DotMovesOffLine(const ScoreCell& note, int32_t row, int voice) {
  return row % 2 != 0 && note.符号类别 == 5 && note.共旋律号 == voice && note.共颠倒标 <= 1 &&
         (note.附点音符 == 1 || note.附点音符 == 2);
}

// The rows from the dotted note on the line `row` to the space that takes
// its dot. Each such note looks first at the space on its stem's side (up
// for a stem up), then at the one on the other side, then each a space
// further out, and takes the first that holds no dot yet: the dotted notes
// in spaces keep theirs, and the notes on lines choose in turn, the one
// furthest toward the side they look at first choosing first. So two notes
// a third apart never put their dots into one space: the next one's goes a
// space further on.
int LineNoteDotRows(int32_t column, int32_t row, int32_t line, int voice) {
  constexpr int kOut = 7, kFirst = kTopPitchRow - kOut, kRows = kBottomPitchRow + kOut - kFirst + 1;
  std::array<bool, kRows> dotted{};
  struct LineNote {
    int32_t row;
    int step;
  };
  std::array<LineNote, kBottomPitchRow - kTopPitchRow + 1> notes;
  size_t n = 0;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, column, column, kTopPitchRow, kBottomPitchRow)) {
    if (DottedSpace(column, at.Row, line, voice)) dotted[static_cast<size_t>(at.Row - kFirst)] = true;
    else if (DotMovesOffLine(at.Cell, at.Row, voice) && n < notes.size())
      notes[n++] = {at.Row, at.Cell.共颠倒标 == 0 ? -1 : 1};
  }
  std::sort(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(n),
            [](const LineNote& a, const LineNote& b) { return a.row * a.step > b.row * b.step; });
  const int ownStep = Cells.Read(column, row, line).共颠倒标 == 0 ? -1 : 1;
  for (size_t i = 0; i < n; ++i) {
    const LineNote& note = notes[i];
    int rows = note.step;
    for (int out = 1; out <= kOut; out += 2) {
      if (!dotted[static_cast<size_t>(note.row + note.step * out - kFirst)]) {
        rows = note.step * out;
        break;
      }
      if (!dotted[static_cast<size_t>(note.row - note.step * out - kFirst)]) {
        rows = -note.step * out;
        break;
      }
    }
    dotted[static_cast<size_t>(note.row + rows - kFirst)] = true;
    if (note.row == row) return rows;
  }
  return ownStep;
}

// How far (whole pixels of the window) a whole note's dots stand further
// right than a black head's, past its wider head.
double WholeNoteDotShift() {
  auto ink = [](int g) { return LookupMusicGlyph(1, g, 20 * Zoom).outline.boundingRect().width() * 20; };
  return std::ceil((ink(142) - ink(141)) / 2 / 15);
}

}  // namespace

NoteDotPlaces StaffNoteDots(int32_t column, int32_t row, int32_t line) {
  NoteDotPlaces at;
  const ScoreCell& cell = Cells.Read(column, row, line);
  if (cell.附点音符 != 1 && cell.附点音符 != 2) return at;
  at.count = cell.附点音符;
  const bool flagged = cell.共组合标 == 0 && cell.共颠倒标 == 0 && cell.增减时线 >= 24;
  if (row % 2 != 0 && cell.共颠倒标 <= 1) at.dy = LineNoteDotRows(column, row, line, cell.共旋律号) * RowSpacing;
  double wide = cell.音符头 == 1 && cell.增减时线 == 3 ? 15 * WholeNoteDotShift() : 0;
  wide += ChordDotsAside(column, line, cell.共旋律号);
  at.first = 15.0 * (flagged ? 14 : 9) + wide;
  at.second = 15.0 * (flagged ? 21 : 16) + wide;
  return at;
}

int SecondSide(int32_t column, int32_t row, int32_t line) {
  const ScoreCell& cell = Cells.Read(column, row, line);
  const int voice = cell.共旋律号;
  // Stems up: the notes of a run of seconds stand left and right of the stem
  // in turn from the lowest, which keeps its place; stems down, from the
  // highest. A head whose neighbour above has its stem down moves left, one
  // whose neighbour below has its stem up moves right, when an odd number of
  // such notes follow it that way.
  int side = 0;
  if (RunOfSeconds(column, row, line, voice, 1, -1) % 2 == 1) side -= 1;
  if (RunOfSeconds(column, row, line, voice, 0, 1) % 2 == 1) side += 1;
  return side;
}

bool StemPointsDown(const ScoreCell& note) {
  return (note.共颠倒标 == 1 && note.共旋律号 != 2) || note.共旋律号 == 1;
}

void FlagGlyph(int32_t column, int32_t row, int32_t line, int32_t value) {
  const ScoreCell& cell = Cells.Read(column, row, line);
  int glyph;
  switch (value) {
    case 6:
    case 12: glyph = 134; break;
    case 24: glyph = 135; break;
    case 48: glyph = 136; break;
    case 96: glyph = 137; break;
    case 192: glyph = 138; break;
    default: return;
  }
  if (StemPointsDown(cell)) glyph -= 6;
  CurrentGlyph = glyph;
}

int AccidentalGlyph(int sign) {
  switch (sign) {
    case 1: return 51;
    case 2: return 55;
    case 3: return 52;
    case -1: return 53;
    case -2: return 54;
    default: return 0;
  }
}


namespace {

constexpr int kBlackHeadGlyph = 141, kWholeHeadGlyph = 142;

// The ink width of a head glyph at the note size, in twips; the last width
// of each of the two heads is kept for its zoom.
double HeadInkTwips(int glyph) {
  struct Kept {
    int glyph = 0;
    double zoom = 0, width = 0;
  };
  static Kept kept[2];
  Kept& k = kept[glyph == kWholeHeadGlyph ? 1 : 0];
  if (k.glyph != glyph || k.zoom != Zoom) {
    k.glyph = glyph;
    k.zoom = Zoom;
    k.width = LookupMusicGlyph(1, glyph, 20 * Zoom).outline.boundingRect().width() * 20;
  }
  return k.width;
}

}  // namespace

double HeadHalfInk(const ScoreCell& cell) {
  const bool whole = cell.符号类别 == 5 && cell.音符头 == 1 && cell.增减时线 == 3;
  return HeadInkTwips(whole ? kWholeHeadGlyph : kBlackHeadGlyph) / 2;
}

double LedgerHalfLength(int32_t column, int32_t row, int32_t line) {
  const double half = FixedColumnWidth / 2.0;
  const double reach = 0.4 * RowSpacing;
  const ScoreCell& cell = Cells.Read(column, row, line);
  const bool whole = cell.符号类别 == 5 && cell.音符头 == 1 && cell.增减时线 == 3;
  return std::max(half, HeadInkTwips(whole ? kWholeHeadGlyph : kBlackHeadGlyph) / 2 + reach);
}

LedgerRows LedgerRowsOf(int32_t row) {
  if (row >= -2 && row <= 17) return {2 * std::abs(static_cast<int>(std::floor(-(row + 1) / 2.0))) - 1, 17};
  if (row >= 29 && row <= kBottomPitchRow) return {29, 2 * static_cast<int>(std::floor((row + 1) / 2.0))};
  return {};
}
