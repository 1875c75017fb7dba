// What the MIDI import keeps from reading a Standard MIDI File to writing the
// new score: one ring of event nodes per track, the facts of the file, the
// choices of the import dialog and the numbers every later step shares.
// Nothing of it is saved with the score; each import starts by clearing it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/circular_list.h"
#include "platform/vb_array.h"

using MidiNode = std::shared_ptr<循环链表节点>;

// The most tracks an import reads (the per-track tables end at 100).
constexpr int kMaxMidiTracks = 100;
// At most 16 tracks become parts.
constexpr int kMaxImportParts = 16;

// Key codes number a key by the semitone of its tonic above C plus 2, modulo
// 12: 0 bB, 1 B, 2 C, 3 bD, 4 D, 5 bE, 6 E, 7 F, 8 #F, 9 G, 10 bA, 11 A.
constexpr int kKeyCodeC = 2;

// The facts of the file that the import uses.
struct MidiFileFacts {
  uint8_t SignatureKey = kKeyCodeC;        // key code of the last key signature
  uint8_t SignatureFound = 0;              // 1 once a key signature was recorded
  VbArray<uint8_t, 0, 100> Tempos;         // beats per minute, in file order
  VbArray<uint8_t, 0, 100> TrackPrograms;  // program of the channel carrying each track's notes
  VbArray<uint8_t, 0, 100> Numerators;     // entry 0: beats per bar of the file
  VbArray<uint8_t, 0, 100> Denominators;   // entry 0: beat unit of the file
  VbArray<uint8_t, 0, 100> DrumTracks;     // 1 for a percussion track: channel-10 notes only
  int16_t SignatureSharps = 0;             // sharps (+) or flats (-) of the key signature
  int32_t DrumNotesLeftOut = 0;            // channel-10 notes left out of tracks with other notes
  bool EndedEarly = false;                 // the bytes ended inside a track or before the tracks promised
  bool BeyondReadLimit = false;            // the file is longer than the part the import reads
  int64_t CutEventLength = 0;              // bytes of a text or system event running past the part read
  bool CutEventIsText = false;             // that event is a text event (meta types 1 to 7)
};
extern MidiFileFacts MidiFileInfo;

// Entry t (1..n) is the head of track t: a node with 标志 0 that stands for
// no event, followed by the track's events in file order and linked back to
// itself. Once the note tracks are kept they move to entries 0, 1, 2, ...
extern std::vector<MidiNode> TrackLists;
// Ticks per quarter note.
extern int32_t MidiDivision;
// The node the reader appends after, and the node each later step walks with.
extern MidiNode CurrentNode;

// Choices of the import dialog; 0 where the dialog was left at "缺省".
extern int16_t ChosenKey;          // key code chosen in the key list
extern uint8_t KeyChosen;          // 1 once a key other than "缺省" was chosen
extern uint8_t ChosenNumerator;    // beats per bar
extern uint8_t ChosenDenominator;  // beat unit
extern uint8_t ChosenTempo;
extern uint8_t ChosenStartBeat;    // beats of rest put before the music

// Beats per bar of every bar and beat computation of the import.
extern int32_t ImportNumerator;
// Sharps (+) or flats (-) of the imported score's key.
extern int32_t ImportKeySharps;
// The key when neither the dialog nor the file gives one (C).
extern int32_t DefaultImportKey;
// Index of the last kept track, -1 when none: parts 0..MidiImportPartCount.
extern int32_t MidiImportPartCount;

// The track entry as a checked index (0..size-1).
MidiNode& TrackList(int track);
// The first event node of a track (its head when the track is empty).
inline MidiNode FirstNodeOf(int track) { return TrackList(track)->下节点; }
// True for an event node, false for a track's head.
inline bool IsEventNode(const MidiNode& node) { return node->标志 != 0; }
