// The clef, key signature and (on the first system) metre at the start of
// every drawn line.
#pragma once

#include <QRectF>
#include <cstdint>
#include <vector>

// clef and key of the line-start cell, x of the line-start column, y of
// staff row 25 (changed: two rows down or up for the C clefs 4 and 5, and
// the y of row 23 on the first system), display position of the line.
void DrawLineStartClef(int32_t clef, int32_t key, int32_t x, int32_t& y, int32_t line);
// x is the left edge of the signature, y the y of row 25.
void DrawKeySignature(int32_t clef, int32_t key, int32_t x, int32_t y);

// The ink (twips) of the clef and key signature DrawLineStartClef draws for
// that clef and key at x, row 25 at y, the line's voice a drum voice or not:
// one rectangle for the clef and one for each sign.
std::vector<QRectF> LineStartClefKeyInk(int32_t clef, int32_t key, double x, double y, bool drumVoice);

// The metre's face and size (points, before the zoom): the same on every
// surface.
inline constexpr const char* kMetreFace = "宋体";
inline constexpr double kMetrePoints = 13;
