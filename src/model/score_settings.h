// Indices in Sz and StrSz of the score's own values: those the score file
// saves in its header and per voice, which every layer above reads.
#pragma once

inline constexpr int kFirstShown = 61;           // the first line shown on the page
inline constexpr int kLastLineIndex = 62;        // the last line in use
inline constexpr int kScoreHeaderSpare = 229;    // a header value that only the score files carry (0)
inline constexpr int kTempo = 299;               // tempo, quarter notes a minute
inline constexpr int kBeatStrengthBase = 320;    // + k: strength of beat k + 1 of the bar, 0..120
inline constexpr int kInstrumentBase = 360;      // + v: program of voice v, or its key when it is a percussion voice
inline constexpr int kBaseOctave = 380;          // octave height of the playback, -3..3
inline constexpr int kMetreNumerator = 412;      // beats per bar
inline constexpr int kMetreDenominator = 413;    // note value of the beat (4 a quarter)
inline constexpr int kVoices = 451;              // voices (staves) per system
inline constexpr int kDrumFlagBase = 700;        // + v: 1 while voice v is a percussion voice
inline constexpr int kPlayStyleBase = 740;       // + v: playing style of voice v, 0 or 1
inline constexpr int kScoreModified = 793;       // 1 once the score has changed since it was opened or saved
inline constexpr int kVoiceVolumeBase = 940;     // + v: volume of voice v, 0..120
inline constexpr int kPanBase = 1070;            // + v: stereo position of voice v, 0..127 (64 the centre)
inline constexpr int kGroupKindBase = 1148;      // + v: group kind of voice v: 0 none, 1 and 2 groups, 3 piano brace
inline constexpr int kJoinGroupBarLines = 1229;  // not 0: the plain bar lines of a staff group are drawn as one line
// In StrSz:
inline constexpr int kAcceptedMidiTextBase = 30;  // + i: last accepted notice, title and additional text (export texts)
inline constexpr int kAcceptedNotice = 30;        // the last accepted notice text
inline constexpr int kAcceptedTitle = 31;         // the last accepted title text
inline constexpr int kAcceptedExtraText = 32;     // the last accepted additional text
