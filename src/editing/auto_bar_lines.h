// Automatic bar lines on empty lines.
#pragma once

#include <vector>

// True while the automatic bar lines divide a line into bars of the score's
// opening metre; false while the bars-per-line option Sz(kBarInterval) alone
// decides the bars. A new score left with the option "照旧" (as it was) follows
// its metre; a rule chosen in the wizard or the options menu ends that.
extern bool BarLinesFollowMetre;

// Gives every empty line plain bar lines: into bars of the score's metre
// while BarLinesFollowMetre, otherwise into the bars of the bars-per-line
// option. Nothing with the option "不自动添加" (-1), nor for a metre whose
// bars cannot fill a line.
void AutoBarLines();

// Lays the automatic bar lines of a score that holds nothing else anew, by
// the rule in force now: lines whose note columns hold only plain bar lines
// lose them first. Lines holding anything else keep theirs.
void RelayAutoBarLines();

// The bar lines of the score the new-score wizard has just made, once its
// metre and its rule are settled: by the rule when one was chosen in the
// wizard, otherwise (the option left as it was) into bars of the score's
// metre, the option then naming the bars laid where one of its kinds holds
// them. A metre whose bars cannot fill a line gets none and the status bar
// says why.
void LayNewScoreBarLines(bool ruleChosen);

// The columns that one bar of a metre takes at the entry spacing: four a
// quarter note (so two an eighth, one a sixteenth); 0 when the bar is no
// whole number of columns or the metre none at all.
int MetreBarColumns(int numerator, int denominator);

// The bar-line columns of one line for bars of barColumns note columns: the
// first note of a line stands two columns after the line's first column, the
// first note of a bar two columns after its bar line, and the last bar line
// closes the line. Where whole bars cannot fill the line exactly, some bars
// are one column narrower; the entry's cursor then passes their bar line by
// one column instead of standing on it, so typed quarters and eighths still
// fill each bar exactly. Empty when no number of bars fills the line.
std::vector<int> BarLineColumns(int barColumns);
