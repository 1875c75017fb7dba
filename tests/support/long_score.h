// The longest score the line tables allow: 1981 lines of four-voice systems,
// every line full of notes with bar lines, a lyric line, and now and then an
// arc label or a free text. The benchmarks and the tests of the score file
// build it the same way.
#pragma once

constexpr int kLongScoreLastLine = 1981;

// Makes a new score and fills it as described above; with lastLine, only
// its lines 0..lastLine.
void BuildLongScore(int lastLine = kLongScoreLastLine);
