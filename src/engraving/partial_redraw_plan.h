// The plan of a partial redraw: what a redraw of the columns around one
// column renews on the window's page, and what its pass may leave out. The
// page pass (redraw_score.cpp) asks the plan before it draws and keeps what
// the page shows after it.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engraving/ink_beyond_columns.h"
#include "engraving/verse_floor.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "notation/chord_signs.h"
#include "platform/surface.h"
#include "platform/vb.h"

// A redraw of the columns around one column renews a band of every shown
// line (ColumnBands) and leaves it as the whole pass leaves it; nothing
// outside the band is drawn. So a cell whose ink stays within kNearReach of
// its own column, and that leaves nothing behind that a later cell draws
// with, is walked only where it lies near the band: the notes and rests of
// the staff and the digits of numbered notation with their marks
// (accidentals, dots, heads moved aside for seconds, stems, flags, ledger
// lines, octave dots, duration lines). What such a cell leaves behind is
// kept as the whole pass keeps it (the stems a chord forces, the cursor
// sprite of a digit). Every other cell is walked wherever it lies: bar lines,
// line starts, texts and marks, arcs and spans, palette symbols, any cell
// with a text, and the last note of a beam group that reaches near the band.
// A page with a cell that draws with the glyph or the note place another
// cell left (code 20, the marks -2 and -3, a head or digit no table names,
// the crossed digits of a drum voice) is walked
// whole.

// The farthest any of those cells draws from its column's x: dots after a
// flag 23 pixels right, and a chord moved right for its accidentals no
// farther than keeps what it draws within kChordInkReachRight; the
// accidentals of a chord in up to three columns of signs left of its heads,
// heads moved aside for a second a head and a half (twips, with room to
// spare).
inline constexpr double kNearReach = 750;
static_assert(kChordInkReachRight <= kNearReach);

// The parts of a system, one line each (at least one).
inline int32_t PartsPerSystem() {
  int32_t n = vb::CLng(Sz(kVoices));
  return n < 1 ? 1 : n;
}

// True for a line the grid holds.
inline bool LineInGrid(int32_t line) { return Cells.Contains(FirstColumn, kLineStartRow, line); }

// A stretch of the page across (twips, left to right edge) that a partial
// redraw renews and that a shown line's drawing can reach.
struct BandPart {
  double left = 0, right = 0;
};

// True when nothing between x positions `from` and `to` (twips) lies in any
// of the parts (none is far from a page drawn whole).
inline bool FarFromTheParts(const std::vector<BandPart>* parts, double from, double to) {
  if (parts == nullptr) return false;
  for (const BandPart& p : *parts)
    if (to >= p.left && from <= p.right) return false;
  return true;
}

// A column of the line as the partial pass plans it: plain when each of its
// cells above the count row (those with a code) is a beamed note that ends no
// group and carries no text; the row of the last, and whether one stands in
// the top row of the grid's numbering (row 0). And what the walk back from a
// group's last note reads of it: a bar line, a count, and the voices (below
// 64) that start a group there (all known unless `voicesKnown` is false).
// And whether a chord before it on its line may move (its staff notes have
// signs or dots, or stand a second apart), and may push the chords after it
// on: then the column's chord may stand right of its x.
struct PlainColumn {
  bool plain = false;
  bool rowZero = false;
  bool mayMove = false;
  int8_t lastRow = 0;
  bool bar = false, counted = false, voicesKnown = true;
  uint64_t startVoices = 0;
};

// What a partial pass renews: on every shown line its band (the columns
// around the redrawn one, over the line's height), and over the groups and
// arcs of a line that meet those columns and have changed since the page
// showed them, a stretch as high as the line and the lines beside it (what
// a line draws reaches into their bands: stems and arcs, lyrics).
struct PartialPass {
  bool skipping = false;  // cells far from the band may be left out
  int32_t first = 0;      // the first shown position
  std::vector<TwipsRect> bands;
  std::vector<TwipsRect> renewed;  // the bands and the stretches over spans
  // By shown position from `first`: the stretches across of the renewed
  // rectangles that the line's drawing can reach (those that meet its own
  // height or that of a line beside it), merged.
  std::vector<std::vector<BandPart>> parts;
  // Likewise, where they differ, the stretches its verses can reach (those
  // of the parts and the stretches over groups of the lines beside it that
  // its verses meet and its notes stay clear of); empty where they are the
  // parts.
  std::vector<std::vector<BandPart>> verseParts;
  // By shown position from `first`, by column from FirstColumn: what a
  // column whose cells are all beamed notes that end no group and carry no
  // text leaves behind when it is far from the band (known without walking
  // it again).
  std::vector<std::vector<PlainColumn>> plainColumns;
  // A cell of a shown line draws with what another left (DrawsWithWhatWasLeft):
  // then the page is walked whole. True until the plan finds otherwise.
  bool drawsWithWhatWasLeft = true;
  // While a partial pass runs: by shown position from `first`, what the
  // line's verses clear, as the plan worked it out.
  bool planned = false;
  std::vector<VerseFloor> verseFloors;
  // The chords an edit moved beyond the columns redrawn (ChordsMovedNear),
  // set before the plan: each is renewed where it stood and where it
  // stands, with what goes with it (its group, its arcs, its marks and what
  // clears it).
  std::vector<MovedChord> movedChords;
  // The columns beside the one redrawn whose signs and dots reach past the
  // columns beside them (InkBeyondTheColumnsNear), set before the plan:
  // each is renewed over that reach.
  std::vector<InkAcross> inkBeyond;
};
extern PartialPass g_partial;

// What the verses of each line the pass on the window draws clear: it
// becomes what the page shows (KeepShownSpans).
extern std::vector<std::pair<int32_t, VerseFloor>> g_passVerseFloors;

// The lowest top the verses of a line may have (VersesClearTop), worked
// out once for each line a pass draws: a partial pass on the window takes
// what its plan worked out.
std::optional<double> PassVersesClearTop(int32_t line, int32_t shown, bool paper);

// The stretches of the renewed part of the page that the drawing of the
// shown position can reach, while far cells are left out; nullptr
// otherwise.
inline const std::vector<BandPart>* BandPartsOf(int32_t shown) {
  if (!g_partial.skipping) return nullptr;
  const size_t k = static_cast<size_t>(shown - g_partial.first);
  return k < g_partial.parts.size() ? &g_partial.parts[k] : nullptr;
}

// The stretches of the renewed part of the page that the verses of the
// shown position can reach, while far cells are left out; nullptr
// otherwise.
inline const std::vector<BandPart>* VersePartsOf(int32_t shown) {
  const std::vector<BandPart>* parts = BandPartsOf(shown);
  if (parts == nullptr) return nullptr;
  const size_t k = static_cast<size_t>(shown - g_partial.first);
  return k < g_partial.verseParts.size() && !g_partial.verseParts[k].empty() ? &g_partial.verseParts[k] : parts;
}

// The columns of the shown position as the partial pass planned them (from
// FirstColumn), while it may leave out cells far from its band; else null.
inline const std::vector<PlainColumn>* PlannedColumnsOf(int32_t shown) {
  if (!g_partial.skipping || shown < g_partial.first) return nullptr;
  const size_t k = static_cast<size_t>(shown - g_partial.first);
  return k < g_partial.plainColumns.size() ? &g_partial.plainColumns[k] : nullptr;
}

// The plan of column c of the shown position when a partial pass may leave
// out cells far from its band, else null.
inline const PlainColumn* PlainColumnOf(int32_t c, int32_t shown) {
  const std::vector<PlainColumn>* columns = PlannedColumnsOf(shown);
  if (columns == nullptr || c <= FirstColumn) return nullptr;
  const size_t i = static_cast<size_t>(c - FirstColumn);
  return i < columns->size() ? &(*columns)[i] : nullptr;
}

// True when something between x positions from and to (twips) of the shown
// position lies within kNearReach of the parts of the page the partial
// redraw renews that the line can reach.
inline bool NearTheBand(double from, double to, int32_t shown) {
  return !FarFromTheParts(BandPartsOf(shown), from - kNearReach, to + kNearReach);
}

inline bool NearTheBand(int32_t c, int32_t shown) {
  const double x = XFromColumn(c, shown);
  return NearTheBand(x, x, shown);
}

// True when the beam group that the note ends (a note far from the band)
// may reach near the band: its start is looked for as the beam drawing
// looks for it, and only a start found before the group reaches near the
// band, a bar line before any start, or no start at all leaves it out. A
// note left of every part of the band ends a group that cannot reach it.
bool GroupReachesTheBand(int32_t column, int32_t row, int32_t line, int32_t shown);

// True when a cell of a column far from the band can be left out: its ink
// stays near its column and it leaves behind only what KeepWhatIsLeft keeps.
bool LeftOutFarFromTheBand(const ScoreCell& cell, int32_t c, int32_t r, int32_t line, int32_t shown);

// A plain beamed note draws nothing but the heads of its column with their
// ledger lines: a black head (a value of an eighth or shorter), beamed and
// not the last of its group (the last draws the stems and beams), with no
// accidental, no dots and no text, shown on its own line, of a voice of
// full-size notes.
inline bool IsPlainBeamedNote(const ScoreCell& cell) {
  return cell.符号类别 == 5 && cell.文本串.empty() && cell.升降记号 == 0 && cell.附点音符 == 0 &&
         (cell.共组合标 == 1 || cell.共组合标 == 2) && cell.音符头 == 1 && cell.增减时线 >= 12 &&
         cell.CrossLineMark == 0 && cell.共旋律号 != 3;
}

// A plain beamed note that ends its group: it draws the heads of its
// column as a plain beamed note does, and the stems and beams of its group.
inline bool IsPlainLastBeamedNote(const ScoreCell& cell) {
  return cell.符号类别 == 5 && cell.文本串.empty() && cell.升降记号 == 0 && cell.附点音符 == 0 &&
         cell.共组合标 == 3 && cell.音符头 == 1 && cell.增减时线 >= 12 && cell.CrossLineMark == 0 &&
         cell.共旋律号 != 3;
}

// True when nothing of the stems and beams of the group that the note at
// (c, r) ends can land in the window's clip: the group's columns, from its
// first as the beam drawing finds it, and the reach of its ink beyond them.
// A group whose first note is not found draws nothing.
bool GroupMissesTheClip(int32_t c, int32_t r, int32_t line, int32_t shown);

// How far from column c's x (twips) the heads a note of the column draws
// can reach, or kNearReach when the column holds a note that draws more.
// A note draws the heads of every note of the column between its voice's
// top and bottom: when each is a black beamed head on its own line (no
// flag, no stem, no slash, no rest moved to the middle of its bar), a head
// moved aside by its width when a note stands a row above or below it, and
// ledger lines half a column to either side of x, the ink stays within a
// head and a half, or half a column, of x. Three pixels more cover the
// rounding of a glyph's place to whole pixels and the ledger pen. Window
// glyphs only: printed glyphs take their font's own widths.
double PlainColumnReach(int32_t c, int32_t line);

// True when nothing the heads of column c draw within `reach` of its x can
// land in the window's clip (which holds a pixel more on either side).
bool ColumnMissesTheClip(int32_t c, int32_t shown, double reach);

// Plans a partial pass around `column`: the bands, and the stretches over
// the spans of each line that meet the columns column - 1..column + 1 and
// may draw otherwise than the page shows them (both as the score holds them
// now and as they show), each as high as its line and the lines beside it;
// then what each line's drawing can reach of them.
void PlanPartialPass(int32_t column, int32_t first, int32_t count);

// After a pass on the window: the spans each shown line now shows. A whole
// pass shows the spans as the score holds them; a partial one what
// PlanPartialPass kept.
void KeepShownSpans(int32_t first, int32_t count, bool partial);
