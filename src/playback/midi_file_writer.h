// The Standard MIDI File writer: the open score as a format-1 file of 96
// ticks per quarter note, a conductor track (the three export texts and the
// credit, time and key signature, tempo) and one track per part whose events
// the export walk appends in performance order.
//
// The file is assembled in memory as items before anything is written. An
// item is one output byte or a group of up to four bytes that belong
// together (a chunk tag, a meta-event prefix, a status byte with its first
// data byte, a variable-length quantity), first byte in the low bits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/score_grid.h"
#include "platform/vb_array.h"
#include "playback/performance_walk.h"

struct MidiItem {
  uint32_t Value = 0;  // the bytes, first byte in the low eight bits
  uint8_t Bytes = 0;   // how many bytes it stands for, 0..4
};

// The header chunk and the whole conductor track (items 0..40 used); the
// three texts are written right after items 18, 21 and 24.
extern std::array<MidiItem, 51> MidiHeaderItems;
// The part tracks: track t (1..16) is part t, track 0 is not used. A track
// grows as the walk appends to it.
extern std::array<std::vector<MidiItem>, 17> MidiTrackItems;
// Index of the last item appended to each track (12 once its prefix stands).
extern std::array<int32_t, 17> MidiTrackTop;

// The export walk's position of each part (1..16), the part being stepped,
// each part's MIDI channel and the program found for each channel.
extern VbArray<WalkPosition, 0, 20> WalkParts;
extern int16_t WalkPart;
extern VbArray<int16_t, 0, 20> ExportChannel;
extern VbArray<Single, 0, 16> ChannelProgram;

// The credit written after the notice: it names the program as the maker.
extern const char* const MidiCreditText;

// Writes the open score as a Standard MIDI File at path. The file at path is
// replaced only once the new one is complete; when it cannot be written, a
// message names it and the old file stays as it was. True when written.
bool MakeMidiFile(const std::string& path);
// Empties the writer's items and the walk's state.
void ClearMidiWriter();
// Applies the score's initial settings (sending the programs) and fills the
// header items and every part track's prefix.
void BuildMidiHeader();
// Deletes the file; every error (missing file, no access) is ignored.
void DeleteFileQuiet(const std::string& path);
// Bytes the text takes in the ANSI code page (GBK): 1 per ASCII character,
// 2 per Chinese character; 0 for an empty text.
int32_t AnsiByteLength(const std::string& text);

// Walks every part in performance order and appends its events.
void WriteMidiTracks();
// Appends the events of part p's current column to its track.
void EmitColumnEvents(int part);
// Settles ExportChannel for parts 1..16 and ChannelProgram by the channel
// rule of the player, sending nothing; returns the program of the channel.
Single AssignMidiChannels(int channel);

// Appends an item of `bytes` bytes to part p's track.
void AppendTrackItem(int part, uint32_t value, int bytes);
// A tick count as a variable-length quantity item (1..4 bytes; counts past
// the four-byte form are held at its largest value).
MidiItem VariableLengthItem(uint32_t value);
// The three tempo bytes of a tempo in quarter notes per minute, t1 first.
std::array<uint8_t, 3> TempoBytes(Single tempo);
// The bytes of the file as the items stand now (header, texts, tracks
// 1..Sz(kVoices)).
std::string MidiFileBytes();
