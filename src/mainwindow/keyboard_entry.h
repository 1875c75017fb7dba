// The main window's keys: it sees every key before the control that has the
// focus and sends it, by the input mode in force, to live entry from the
// computer keyboard (the hidden on-screen keyboard plays it), to the cursor
// of MIDI-keyboard input, to the numbered-notation key map, or on key-up to
// the staff-mode shortcuts. Key codes are those of platform/key_codes.h.
#pragma once

#include <cstdint>

// Positions 1..7 of the keypad's octave and duration cycles (0 at start).
extern int32_t OctaveCycleIndex;
extern int32_t DurationCycleIndex;

// The window's key-down and key-up (shift: 1 Shift, 2 Ctrl, 4 Alt). An
// auto-repeated key-down counts only where it moves the cursor; repeated
// key-ups count nowhere. True when the key was taken by an input mode.
bool Form1_KeyDown(int keyCode, int shift, bool autoRepeat = false);
bool Form1_KeyUp(int keyCode, int shift, bool autoRepeat = false);

// Arrow keys and Backspace move the cursor; in single-step MIDI input the
// digit keys 1..7 choose the note value.
void 上下左右键动光标(int keyCode);
// The numbered-notation key map.
void 简谱专用键(int keyCode);
// Release the pressed duration-line button and the pressed octave button.
void 还原时间钮();
void 还原高低钮();
// The staff-mode shortcuts.
void 五线谱快捷键(int keyCode);

// The menu item "简谱专用输入": the numbered-notation input mode on or off.
void jpzysr_Click();
