// Beams of note groups: at the last note of a group (beam-group mark 3) the
// renderer calls DrawBeamGroup, which collects the group, chooses one straight
// beam line above or below the heads and draws the stems, the beams of every
// level and the stubs.
#pragma once

#include <cstdint>
#include <optional>

#include "notation/beam_state.h"

// Draws the group that ends at the cell; voice is the cell's melody number,
// size 0.65 for voice 3 and 1 otherwise.
void DrawBeamGroup(int32_t position, int32_t column, int32_t row, int32_t line, uint8_t& voice,
                   double size);

// The steps of DrawBeamGroup. The cell arguments are those of the group's
// last note; flip and voice are that note's.
void CacheBeamMetrics(int32_t position, int32_t column, int32_t row, int32_t line, double size);
// 0 when the group's first note was found, 1 when not.
int32_t CollectBeamGroup(int32_t position, int32_t column, int32_t row, int32_t line);
int32_t ChooseBeamSide(int32_t flip, int32_t voice);
int32_t ChooseBeamLineUp();
int32_t ChooseBeamLineDown();
void ComputeStemEnds(int32_t position, int32_t flip, int32_t voice, int32_t beamOffset, int32_t column,
                     int32_t row, int32_t line, double size);
// The first column of the group that the beamable note at (column, row,
// line) ends, found by the walk CollectBeamGroup makes (without its tables):
// no value when a bar line comes first or no start lies within reach.
std::optional<int32_t> BeamGroupFirstColumn(int32_t column, int32_t row, int32_t line);
// How far beyond the x of a group's first and last columns its stems, beams
// and stubs can reach (twips), for notes of the size: its ink lies within
// that of those columns.
double BeamGroupInkReach(double size);
// Beams beyond the primary one for a value code: 24 → 0 … 192 → 3.
int32_t ExtraBeamCount(int32_t valueCode);
void DrawBeams(int32_t position, int32_t column, int32_t row, int32_t line, double size);
void DrawBeamToNext(int32_t k, int32_t level);
void DrawBeamSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawBeamStubRight(int32_t k, int32_t level);
void DrawBeamStubLeft(int32_t k, int32_t level);
void DrawBeamLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
