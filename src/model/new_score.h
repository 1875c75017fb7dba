// The new, empty score: one staff per system, 16 lines, 4/4 at tempo 100.
#pragma once

// Turns whatever is loaded into an empty score.
void NewScore();
