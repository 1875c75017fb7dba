// The on-screen electronic keyboard FORMDZQ ("超级电子琴"): 51 keys played
// with the mouse or the computer keyboard on MIDI channel 2, a drum
// accompaniment on channel 10 that also gives the melody its velocities,
// recordings with their replay, and the beat-strength dialog Form7.
//
// Shown modally by "演奏电子琴"; loaded hidden while live entry runs, when
// its accompaniment is the metronome and the main window hands it its keys.
#pragma once

#include <cstdint>

// Indices in Sz and StrSz of the on-screen keyboard's settings and state.
inline constexpr int kKeyboardLayout = 6;               // key layout 1..4 (key map "zdy1".."zdy4")
inline constexpr int kPressedKeyCode = 10;              // code of the computer key pressed last
inline constexpr int kKeyboardProgram = 11;             // program of the melody
inline constexpr int kKeyboardSoundMode = 13;           // 0: a released key ends its note, 1: notes ring
inline constexpr int kFoundKey = 381;                   // on-screen key of the pressed key code, -1 none
inline constexpr int kSwallowKeyClick = 382;            // 1: the next value change of a key is swallowed
inline constexpr int kKeyboardOctave = 383;             // octave shift of the keyboard in semitones (12 x -3..3)
inline constexpr int kKeyClickPhase = 385;              // 1 after a key's press, 0 after its release
inline constexpr int kKeyMapEditing = 600;              // 1 while the key map is edited
inline constexpr int kKeyMapSelected = 601;             // the key selected for the key map
inline constexpr int kKeyMapFirst = 602;                // + i: code of the computer key of on-screen key i
inline constexpr int kReplaying = 790;                  // 1 while a recording is replayed
inline constexpr int kKeyboardVolume = 795;             // volume, 20..127
inline constexpr int kAccompanimentDrumKey = 797;       // percussion key of the accompaniment
inline constexpr int kDialShowsDrumKey = 799;           // 1: the first scroll bar sets the drum key, not the program
inline constexpr int kPreviousBeat = 880;               // the previous accompaniment beat, 1-based
inline constexpr int kCurrentBeat = 881;                // the current accompaniment beat, 1-based (0 before the first)
inline constexpr int kKeyboardSettingsUnsaved = 882;    // 0: the settings are saved when the keyboard closes
inline constexpr int kFlatMelodyVelocity = 883;         // 1: the melody does not follow the accompaniment's strengths
inline constexpr int kAccompanimentStrengthBase = 885;  // + 4 x k + b - 1: strength of beat b with k beats per bar
inline constexpr int kStrengthDialogBeats = 905;        // beats per bar that the beat-strength dialog edits
inline constexpr int kKeyboardVelocityFactor = 907;     // (volume + 1) / 128
inline constexpr int kAccompanimentBeats = 998;         // accompaniment beats per bar, 1..4
inline constexpr int kAccompanimentBeatCount = 999;     // accompaniment beats struck in the bar so far
inline constexpr int kKeyboardBalance = 1064;           // pan sent to all channels, 0..127
// In StrSz:
inline constexpr int kKeyboardFacePicture = 34;  // path of the keyboard-face picture

// Shows the keyboard modally and returns when it has been closed.
void ShowKeyboardForm();
// Loads the keyboard without showing it (live entry), and unloads it.
void LoadKeyboardHidden();
void UnloadKeyboard();
bool KeyboardLoaded();

// The computer-keyboard path (key codes as platform/key_codes.h makes
// them); the main window calls them while live staff entry is on.
void FORMDZQ_Form_KeyDown(int16_t keyCode, int16_t shift);
void FORMDZQ_Form_KeyUp(int16_t keyCode, int16_t shift);
// One beat of the accompaniment timer.
void FORMDZQ_Timer1_Timer();
// The base key of on-screen key i (0..50): the MIDI key it sounds at octave 0
// and transposition 0.
int32_t KeyboardBaseKey(int i);
