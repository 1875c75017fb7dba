// Rewriting the event rings of an imported track until it reads like
// notation: leading events become rests, other events go with their time
// kept, note-offs and short rests fold into their notes, chord onsets that
// arrive a few ticks apart sound together, every bar is cut at its bar line
// and quantised to note values (ties across bar lines), and long rests are
// cut into quarters.
//
// Each step walks one track through CurrentNode. A track's head (标志 0) is
// never deleted, merged into or changed in its kind.
#pragma once

#include <cstdint>

#include "midiin/midi_import_state.h"

// The ticks before a track's first event become a rest at its start, so
// that every part keeps its place against the others.
void KeepLeadIn(int track);
// The rest of the start beat chosen in the dialog, at the start of every
// track from first to count.
void InsertStartRest(int first, int count);
// A rest at the end of every track from first to count, so that all of them
// are as long as the longest.
void PadTracksToLongest(int first, int count);
// The events before a track's first note that are no notes become rests.
void FoldLeadingEvents(int track);
// Removes the events that are no notes or rests, giving their time to the
// node before them.
void DropOtherEvents(int track);
// Merges a rest into the note or rest before it when the sum is a note
// length; a rest of a note length after a note of a note length is written
// music and stays (only a release gap joins its note).
void MergeRests(int track);
// Moves the few ticks between the note-ons of a chord onto its last note.
void CollapseChordOnsets(int track);
// Folds a note-off into the short note before it.
void AbsorbNoteOffs(int track);
// Removes rests of no length.
void DropZeroRests(int track);
// Folds a short rest into a very short note before it.
void AbsorbShortRests(int track);
// Ends the track where what came before already fills more columns than
// the score's lines hold for one of parts parts, so a file with endless
// rests cannot make millions of nodes that the grid writer never reaches.
void TrimTrackToScore(int track, int parts);
// Cuts nodes at the bar lines and quantises each bar. Every piece of a note
// held over bar lines is tied to the next (延长 1 first, 3 middle, 2 last);
// a piece that quantising leaves without length is removed, so that no piece
// of no length joins the chord of the note after it. No note is lost: a
// whole note that quantising leaves without length started within the
// quantising step of what follows and sounds with it as one chord, or, when
// that chord already holds its key, takes the shortest value.
void SplitAtBarLines(int track);
// The shortest value quantising gives a note: a sixteenth (d/4 ticks).
int32_t ShortestImportValue();
// Cuts rests longer than a quarter into a remainder and quarters.
void SplitLongRests(int track);

// The node k steps after CurrentNode (at most 128 steps; the walk goes on
// past the head).
MidiNode NodeAfter(int k);
// Gives the node after CurrentNode the 标志, 类别, 力度, 音高 and 指令 of
// CurrentNode and the length ticks.
void CopyNodeToNext(int32_t ticks);
// Gives the node after x the 类别, 音高, 力度 and 指令 of x.
void CopyNodeFieldsToNext(const MidiNode& x);
// Quantises CurrentNode and the k nodes after it as one bar; answers how
// many nodes it put among and after them: a piece after each length that is
// no one value (a tied note, a rest), and a filler after the bar's last node
// when the bar's values fall short of it. The filler is a tied piece of the
// bar's last note when that note is tied on, else a rest.
int QuantiseBar(int k);
