// The page the drawing benchmarks work on: 24 lines of four-voice systems,
// each line opening with a clef and a key signature, drawn on a window
// picture of 1280 x 1800 pixels with the real glyph atlas.
#pragma once

#include <cstdint>

// Clears the tables and opens the page: the grid of 24 lines, 4/4, the
// bar-check and voice settings, the text styles and the clef and key cell
// of every line (keySign sharps or flats by the key code). The caller then
// writes its bar lines and notes and calls FinishFourVoicePage.
void StartFourVoicePage(float tempo, int16_t keySign);

// Lays the lines out and points the drawing at the window picture.
void FinishFourVoicePage();
