// Reading a Standard MIDI File (formats 0, 1 and 2, running status) into one
// ring of event nodes per track, with the facts of the file that the import
// needs: division, tempos, time and key signature, the program of the
// channel that carries each track's notes, drum tracks.
//
// A note-off that ends a note begun before its tick is put in front of the
// note-ons read at its tick, so that the next note never stands before the
// release of the last one. A track that holds notes on other channels as
// well loses its channel-10 note events (their time stays with the events
// before them); a track of channel-10 notes alone is a drum track.
//
// Every event node gets 标志 1; 类别 1 for a note-on with a velocity, 8 for
// a note-off (or a note-on with velocity 0), 0 for any other event; 指令 the
// kind code below; 音高 and 力度 the first and second data byte (力度 plus
// 100); 时间 the ticks to the next event of the track (the head holds the
// ticks before the first event).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "midiin/midi_import_state.h"
#include "platform/plain_file.h"

// Kind codes in 指令.
enum MidiEventKind : uint8_t {
  kMidiNoteOff = 8,
  kMidiNoteOn = 9,
  kMidiControl = 10,
  kMidiProgram = 11,
  kMidiChannelPressure = 12,
  kMidiPitchBend = 13,
  kMidiSystem = 14,    // system-exclusive, meta and other system events
  kMidiKeyPressure = 15,  // also an event met before any status byte
};

// 1 once the current track has shown a note-on status byte on channel 10.
extern int32_t DrumSeen;
// Index of the last entry of MidiFileInfo.Tempos written, -1 when none.
extern int32_t TempoCount;

// The whole import of one file: reads it and converts it into a new score.
// A file that cannot be opened is reported and leaves everything as it was;
// the answer is true when the file gave a score.
bool ReadMidiFile(const std::string& path);
// The same for the bytes of a file; beyondLimit says that the file goes on
// past these bytes (it is longer than the import reads).
bool ReadMidiData(std::string_view file, bool beyondLimit = false);
// The most bytes of a file the import reads: the largest MIDI file the song
// player reads as well.
constexpr int64_t kMaxMidiFileBytes = static_cast<int64_t>(kLargestMidiFileBytes);

// Reads the header and the tracks into TrackLists (after ClearMidiImport or
// ClearMidiReading);
// the answer is the track count, 0 for a file that is refused (not a MIDI
// file, an unknown format, a division of 0 or in SMPTE time). Bytes that end
// inside a track chunk, or before all the chunks the header counts, set
// MidiFileInfo.EndedEarly; a text or system event that runs past them sets
// MidiFileInfo.CutEventLength.
int ReadMidiTracks(std::string_view file);
// Starts an import: a new empty score, the facts, the dialog choices and the
// grid writing state cleared, the grid given lines up to 17.
void ClearMidiImport();
// Clears what reading a file leaves (the track lists, the facts of the file,
// the reading counters) and nothing of the score or the import's choices.
void ClearMidiReading();
// Makes TrackLists 0..n with a fresh head in entries 1..n.
void CreateTrackLists(int n);
// Appends an event node after CurrentNode and makes it current: 类别 8 for
// the codes 8 and 9 (a note-off), else 0. AddNoteOnNode gives 类别 1.
void AddEventNode(int code, uint8_t key, uint8_t velocity);
void AddNoteOnNode(int code, uint8_t key, uint8_t velocity);
// A variable-length number at position, which moves past it: 7 bits a byte,
// most significant first, a set top bit meaning that another byte follows;
// kept in 32 bits; the end of the file ends the number.
uint32_t ReadVarLen(std::string_view file, int64_t& position);
// One meta event whose type byte stands at position (the 0xFF before it
// already read); records tempo, time and key signature.
void ReadMetaEvent(std::string_view file, int64_t& position);
