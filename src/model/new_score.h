// The new, empty score: one staff per system, 16 lines, 4/4 at tempo 100.
#pragma once

// Turns whatever is loaded into an empty score.
void NewScore();
// The default fonts of the eight text styles.
void DefaultTextFonts();
// The percussion key of every staff row for voices 0..16.
void InitDrumMap();
// The playback values of every voice, 4/4 and its beat strengths, the base
// octave and centred pans: what a new score and the restored defaults start from.
void DefaultVoicePlayback();
// Writes the score's initial settings into ChangeMarkTable entry 0.
void BuildInitialChangeMark();
