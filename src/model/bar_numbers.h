// The bar numbers of the score: every bar line of a system's last staff
// counts one bar, and each bar is linked to the change mark in force there.
// Score data that the page pass, the compilers and the editing commands read.
#pragma once

// Writes the start mark and the bar numbers (row 45 Duration, counted on from
// Sz(1137)) and links each bar without a change mark of its own to the entry
// in force.
void NumberBars();
