// Scores of the older "rez#2.5" format: 81 columns per staff line, six
// integers per cell. This part reads such a file into the grid on the old
// layout and maps its symbols; the conversion to the current layout and the
// save under a new name are LoadOldScoreFile's (editing/old_score_conversion.h).
#pragma once

#include <cstdint>
#include <string>

// The old layout's line length, and the clef zone of an old line.
constexpr int kOldColumnsPerRow = 81;
constexpr int kOldClefZoneEnd = 9;  // columns below 9

// The symbol code of an old mode; a mode that is not mapped comes back unchanged.
int16_t OldCodeToSymbol(int16_t mode);
// The beam-group mark and the stem-flip mark of an old mode.
int16_t OldModeToGroupMark(int16_t mode);
int16_t OldModeToFlipMark(int16_t mode);
// The current row of an old row: rows below 34 move down by one, row 35 (the
// bar lines) becomes kBarRow, the others stay.
int OldRowToRow(int row);

// The converted score's path beside the old file: "Tvcv" before the final
// extension when that is ".mus" in any letter case (".mus" after it), else
// "Tvcv.mus" after the whole name. Never the old path itself.
std::string ConvertedScorePath(const std::string& path);

enum class OldReadResult {
  NotOpened,  // the file could not be opened or holds no tag
  Complete,
  Damaged,    // an item was missing or could not be converted, or a value lay outside the grid
};

// Reads the older file at path over the empty score made just before, on the
// 81-column layout (ColumnsPerRow 81): export texts, header, per-part values
// with entry 0 of ChangeMarkTable, pan values, lyric lines and the cells,
// each mapped by the mappers above, the dots moved onto their notes and the
// clef-zone records turned into the line-start cells. The title becomes the
// file's name.
OldReadResult ReadOldScoreFile(const std::string& path);
