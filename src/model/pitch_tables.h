// Clefs, keys and pitches of a staff line.
//
// The line-start cell Cells(FirstColumn, kLineStartRow, line) (code 19) holds the line's
// clef code in 音符头 and its key signature in 升降记号 (sharps positive,
// flats negative). A key is stated in four ways: key signature (-7..7), key
// code (semitones of the major tonic above B-flat, 0..11), tonic offset
// (semitones above C, key code - 2) and key name ("C", "#C", "bD", ...).
//
// RowToPitch and PitchToRow are the one way between a grid row and a MIDI
// pitch. They keep no shared scratch tables: every query builds its tables on
// its own stack, so queries may run on any thread. The forms without a base
// octave read Sz(kBaseOctave) and belong to the user-interface thread; code
// that runs elsewhere passes the base octave it took on the user-interface
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/score_grid.h"  // the row names
#include "platform/vb_array.h"

// Clef codes of the line-start cell's 音符头.
enum ClefCode : int {
  kClefTreble = 0,        // G clef
  kClefAlto = 1,          // C clef on the third line
  kClefBass = 2,          // F clef
  kClefPercussion = 3,
  kClefTenorLow = 4,      // C clef on the second line
  kClefTenorHigh = 5,     // C clef on the fourth line
  kClefPercussion2 = 6,
};

// The clef's offset in diatonic steps that the pitch rule adds to a row (any
// code outside the table counts as a percussion clef, 9).
int ClefStepOffset(int clef);
// Rows added to every key-signature position under a clef (0 for codes
// outside the table).
int ClefKeyShift(int clef);
// Row of the k-th (1..7) sharp or flat of a key signature under a clef.
int KeySignatureRows(int clef, int k, bool sharp);

// Semitones that a key signature adds to each grid row kTopPitchRow..kCountRow;
// the pitch rows kTopPitchRow..kBottomPitchRow are written.
using KeyRowAdjustTable = VbArray<int32_t, kTopPitchRow, kCountRow>;
// Writes value into every octave of row on the pitch rows: a key signature
// holds for the notes on ledger lines above and below the staff as for
// those on it.
void SetKeyAdjust(KeyRowAdjustTable& keyRowAdjust, int row, int value);
// Clears the table and applies the key signature under the clef (a key
// beyond 7 sharps or flats applies all seven).
void SetKeyRowAdjustments(KeyRowAdjustTable& keyRowAdjust, int clef, int key);

// The rows and pitches of one clef and key.
struct RowPitchTable {
  VbArray<int32_t, -100, 150> PitchByRow;  // pitch of each row -3..44
  VbArray<int32_t, -100, 150> RowByPitch;  // row of each pitch some row gives
};

// PitchToRow's marks of a pitch that no row -3..44 gives: above the highest
// row, or below the lowest (also a pitch outside the key whose next semitone
// up is missing too). Both lie outside rows -3..44.
constexpr int32_t PitchAboveRows = 128;
constexpr int32_t PitchBelowRows = -128;

// Fills both tables for the clef, key and base octave. Entries that no row
// writes hold fillLow at indices up to 60 and fillHigh above 60, except that
// rows outside 0..128 give pitch 0.
// A pitch beyond the table's bounds (a base octave far out of -3..3) is not
// entered.
void BuildRowPitchTable(RowPitchTable& table, int clef, int key, double baseOctave, int32_t fillLow,
                        int32_t fillHigh);

// MIDI pitch of a row (-3..44) under clef and key, plus the accidental.
int32_t RowToPitch(int clef, int key, int row, int accidental = 0);
int32_t RowToPitchAt(int clef, int key, int row, int accidental, double baseOctave);

// Row of a pitch under clef and key. A pitch outside the key is given as the
// row of the next semitone up with accidental -1 (else accidental 0); rows -3
// and -2 are answered as -1; a pitch no row gives answers PitchAboveRows or
// PitchBelowRows.
int32_t PitchToRow(int clef, int key, int pitch, int& accidental);
int32_t PitchToRowAt(int clef, int key, int pitch, int& accidental, double baseOctave);

// Key conversions; no value for a code or signature outside the key table.
std::optional<int16_t> KeySigToTonic(int keySignature);
std::optional<int> KeyCodeToSharps(int keyCode);
std::optional<std::string> KeyCodeToText(int keyCode);
// Tonic semitones above C of a key name; 0 for any name not in the table.
int32_t KeyNameToSemitone(std::string_view name);

// Numbered digits read the line's key: their do is the tonic of the key
// signature in the line-start cell, as the page draws it (a signature beyond
// seven sharps or flats counts as seven). DegreeTonic gives the semitones of
// that tonic above C (-2..9); LineDegreeTonic reads the line's start cell (0
// for a line without one).
int32_t DegreeTonic(int keySignature);
int32_t LineDegreeTonic(int line);
// The MIDI key of a numbered digit before its accidentals: degreeSemitones is
// the degree's place in the octave (do 1 .. ti 12, a rest 0), shiftSemitones
// the octave marks, octave base and one-note shift together. A percussion
// voice takes no tonic. The compilers, the audition of a click and the sound
// of an entered digit all go through it.
int32_t DegreeKey(int32_t degreeSemitones, int32_t shiftSemitones, int32_t tonic, bool percussion);

// For a key signature -7..7 prints its label ("1=bB") on the main window at its
// current text position and stores the key code in the line-start cell's
// 音符头; in every case marks the cell as a line start (code 19) and counts it
// in row kCountRow. Returns the byte now in 音符头.
uint8_t MidiKeyToText(int keySignature, int line);

// The last clef-zone mark of the older layout (14, 15, 123, 8 or 9) found in
// columns FirstColumn..FirstNoteColumn - 1, rows 17..30 of the line.
std::optional<int> FindLineClef(int line);
