// The import driver: after the reader has built the track lists it runs the
// import dialog, cleans and quantises every track, keeps the tracks with
// notes (not the percussion tracks, whose notes are all on channel 10; at
// most 16) as the parts of the new score, sets the parts up (staves, tempo,
// instruments, clefs, key) and has them written into the grid.
#pragma once

// Converts the tracks 1..n read from the file (n = 0 for a refused file)
// into the new score. A file without a track to keep shows "不支持的格式"
// and leaves a new empty score; the answer is false then.
bool ConvertMidiToScore(int n);

// The dialog, the metre, the start rest, and the clean-up, bar and beat
// marking of every track that holds notes (track 1 of a file with a
// conductor track is left as it is).
void PrepareTrackLists(int n);
// Moves the tracks with notes that are no percussion tracks to entries 0, 1,
// 2, ... (at most 16) and sets MidiImportPartCount.
void KeepNoteTracks(int n);
// True when track t holds a note.
bool TrackHasNotes(int t);
// Staves, tempo, instruments, clefs and key of parts 0..k.
void SetupImportParts(int k);
// Treble clef for a part whose notes average above key 55, else bass.
void ChooseImportClefs();
// The key from the dialog, else the file's key signature, else C, on every
// line start.
void ApplyImportKey();
// The metre of the file, or the one chosen in the dialog.
void TakeFileNumerator();
void TakeDialogMetre();
void SetImportTempo(int tempo);
void SetImportProgram(int program, int part);
void SetImportDrumPart(int part);
