// Automatic bar lines on empty lines.
#pragma once

// Gives every empty line plain bar lines every BarInterval columns.
void AutoBarLines();

// Lays the automatic bar lines of a score that holds nothing else anew, by
// the bars-per-line option in force now: lines whose note columns hold only
// plain bar lines lose them first. Lines holding anything else keep theirs.
void RelayAutoBarLines();
