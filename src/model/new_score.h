// Making an empty score: the state every command that replaces the score
// starts from.
#pragma once

#include <cstdint>

// Erases the score's tables and texts and leaves an empty score of one staff
// per system, 16 lines, metre 4/4 and tempo 100.
void NewScore();

// The last curve (arc) ID given out; 0 for a new score.
extern int32_t ArcIdCounter;
