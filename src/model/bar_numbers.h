// The bar numbers of the score: every bar line of a system's last staff
// counts one bar, and each bar is linked to the change mark in force there.
// Score data that the page pass, the compilers and the editing commands read.
#pragma once

#include <cstdint>

// Index in Sz of the numbering pass's running count.
inline constexpr int kRunningBarNumber = 1137;  // the running bar number of the numbering pass

// Writes the start mark and the bar numbers (row kBarRow Duration, counted on from
// Sz(kRunningBarNumber)) and links each bar without a change mark of its own to
// the entry in force.
void NumberBars();

// The bar numbers as the page pass wants them before every page: NumberBars
// counted from 0 (Sz(kRunningBarNumber) = 0 first), run only when something it
// reads has changed since it last ran here: rows kBarRow and kCountRow of the grid
// (Cells.BarRowsRevision), the change-mark table, the voices per system
// Sz(kVoices), the last line Sz(kLastLineIndex) or the grid's bounds. Otherwise
// everything stands as that run left it, and Sz(kRunningBarNumber) gets back
// the count it ended with. A score of 1982 lines then costs a page no more than
// one of 16.
void KeepBarNumbersCurrent();

// For a write of the bar rows that changes no bar number (a line's own
// starts, written when the page first shows it): numbers that were current
// before the write (the rows at revision `before`) stay current after it, so
// that the next page does not number every bar of the score again.
void BarNumbersStandAfter(uint64_t before);
