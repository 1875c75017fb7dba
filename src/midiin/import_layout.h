// Where the columns of an imported piece go: every bar of every part is cut
// into its moments (the onsets of its notes and rests), the parts' moments
// of one bar share columns, and the bars are laid into lines.
//
// Each moment stands one column per sixteenth after the one before (at least
// one column), and more where its ink needs room: a moment whose notes carry
// signs (or a head set left of its stem) stands as many columns further from
// what comes before as its signs take, and a moment with a flag of its own,
// a dot or a head set right of its stem stands a column further from what
// follows, the bar line included. A piece that the grid's lines do not hold
// so stands closer: its stretches take fewer columns a sixteenth (never fewer
// than their ink needs), as many as let the whole piece in. A line holds the
// whole bars that fit; its bars widen to fill it, or give up columns a
// moment can spare when a bar that needs a little more than the line has
// left still goes in; the stretches of like values in a bar stay alike. A bar
// that no line holds goes on into the next line, and the writer says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Forgets the bars of the last import.
void ClearImportLayout();
// Collects the bars and moments of parts 0..last from their cleaned lists:
// a bar ends after a node marked 后小节线, and the piece's last bar after its
// last node.
void CollectImportBars(int last);
// Number of bars collected.
size_t ImportBarCount();
// The room the ink of the notes at a moment of a bar needs: left columns
// between what comes before and them, right columns between them and what
// follows. The largest need of all parts counts.
void NeedImportRoom(size_t bar, int64_t onset, int left, int right);
// Forgets the needs (each moment then needs no room).
void ClearImportRoom();
// Lays the bars into lines, as close as the grid's lines need (see above);
// true when some bar needed more than a line.
bool LayOutImportBars();
// The running column position (as ImportLine and ImportColumn take it) of a
// moment of a bar, and of the bar line that ends the bar.
int64_t ImportMomentPosition(size_t bar, int64_t onset);
int64_t ImportBarLinePosition(size_t bar);
// The bars (numbered from 1) that needed more than a line.
const std::vector<size_t>& ImportBarsOverLines();
