// Values the beam drawing keeps from one note to the next and from one beam
// group to the next, and the tables of the group being drawn.
#pragma once

#include <array>
#include <cstdint>

#include "platform/vb_array.h"

// One note of the group being drawn. Column and row are grid values; all
// other values are twips.
struct BeamNoteRecord {
  float Column = 0;
  float Row = 0;
  int32_t StemX = 0;                      // x of the stem
  int32_t HeadY = 0;                      // y of the head (on its display line)
  std::array<int32_t, 4> LevelStemX{};    // stem x per beam level 0..3
  std::array<int32_t, 4> LevelY{};        // y where level j meets the stem; [0] is the stem's far end
  std::array<int32_t, 4> SegmentX{};      // start of the beam segments per level
  std::array<int32_t, 4> SegmentY{};
  std::array<int32_t, 4> StubRightX{};    // end of a stub to the right per level
  std::array<int32_t, 4> StubRightY{};
  std::array<int32_t, 4> StubLeftX{};     // end of a stub to the left per level
  std::array<int32_t, 4> StubLeftY{};
};

// Notes of the group: index 0 is the top note of the last column; indices
// fall going down a column and back column by column to FirstNoteIndex.
constexpr int kBeamNoteLo = -100;
constexpr int kBeamNoteHi = 100;
// Valid candidate lines are kept in entries 1..kMaxBeamCandidates.
constexpr int kMaxBeamCandidates = 100;

template <class T>
using BeamTable = VbArray<T, kBeamNoteLo, kBeamNoteHi>;

extern BeamTable<BeamNoteRecord> BeamNotes;
extern BeamTable<float> BeamNoteColumns;   // column of each note
extern BeamTable<float> BeamRows;          // row of the beam line at each note
extern BeamTable<double> BeamStemBaseX;    // column x before the head offset
extern BeamTable<double> BeamLineY;        // y of the beam line at each note
extern BeamTable<float> CandidateSlopes;   // rows per column
extern BeamTable<float> CandidateIntercepts;

// Stem x offsets from a column's x (stems down: negative, up: positive), and
// the note size and Zoom they were measured for.
extern int32_t StemOffsetDown;
extern int32_t StemOffsetUp;
extern double CachedNoteSize;
extern float CachedZoom;
// StemOffsetDown or StemOffsetUp, for the current group.
extern int32_t HeadOffset;
// Level of the beam beyond the head line (rows / 6) and the stem's shift to
// the other side of its head; both survive from note to note.
extern float BeamLevel;
extern int32_t StemShift;
// The group being drawn.
extern int32_t GroupLine;
extern int32_t GroupPosition;
extern int32_t FirstNoteIndex;
extern int32_t CandidateCount;
extern int32_t BeamCurValue, BeamNextValue, BeamPrevValue;

// Forgets the measured head offsets so that the next group measures the head
// again (a new score calls it).
void ResetBeamSlopeState();
// The same reset under the name the beam code uses.
inline void ResetBeamHeadOffsets() { ResetBeamSlopeState(); }
