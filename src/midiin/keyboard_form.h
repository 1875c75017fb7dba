// The on-screen electronic keyboard FORMDZQ ("超级电子琴"): 51 keys played
// with the mouse or the computer keyboard on MIDI channel 2, a drum
// accompaniment on channel 10 that also gives the melody its velocities,
// recordings with their replay, and the beat-strength dialog Form7.
//
// Shown modally by "演奏电子琴"; loaded hidden while live entry runs, when
// its accompaniment is the metronome and the main window hands it its keys.
#pragma once

#include <cstdint>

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
