/*
 * Defines the global state shared by the MIDI import steps, plus a checked lookup of a track's
 * ring.
 */
#include "midiin/midi_import_state.h"

#include <stdexcept>

MidiFileFacts MidiFileInfo;
std::vector<MidiNode> TrackLists;
int32_t MidiDivision = 0;
MidiNode CurrentNode;

int16_t ChosenKey = 0;
uint8_t KeyChosen = 0;
uint8_t ChosenNumerator = 0;
uint8_t ChosenDenominator = 0;
uint8_t ChosenTempo = 0;
uint8_t ChosenStartBeat = 0;

int32_t ImportNumerator = 0;
int32_t ImportKeySharps = 0;
int32_t DefaultImportKey = kKeyCodeC;
int32_t MidiImportPartCount = -1;

MidiNode& TrackList(int track) {
  // A null entry throws like a bad index, so FirstNodeOf can dereference the result unchecked:
  // with three entries, -1 and 3 throw.
  if (track < 0 || static_cast<size_t>(track) >= TrackLists.size() || !TrackLists[static_cast<size_t>(track)])
    throw std::out_of_range("track list " + std::to_string(track));
  return TrackLists[static_cast<size_t>(track)];
}
