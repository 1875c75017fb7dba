// The page the drawing benchmarks work on: 24 lines of four-voice systems,
// each line opening with a clef and a key signature, drawn on a window
// picture of 1280 x 1800 pixels with the real glyph atlas.
#pragma once

#include <cstdint>

// Clears the tables and opens the page: the grid of lastLine + 1 lines (24
// unless asked), 4/4, the bar-check and voice settings, the text styles and
// the clef and key cell of every line (keySign sharps or flats by the key
// code). The caller then writes its bar lines and notes and calls
// FinishFourVoicePage.
void StartFourVoicePage(float tempo, int16_t keySign, int lastLine = 23);

// Music on every line of the score StartFourVoicePage opened: bars of eight
// eighths beamed in fours, a bar line after each, the notes climbing and
// falling through the staff and past it onto ledger lines above and below,
// stems set by side of the middle line, and a lyric syllable under every
// note; the score's start mark in 4/4 at the page's tempo.
void FillWithBeamedEighths();

// Lays the lines out and points the drawing at the window picture.
void FinishFourVoicePage();
