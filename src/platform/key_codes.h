// Key codes: the numbers the program's tables and files use for the keys of
// the computer keyboard (letters and digits as their capital ASCII codes,
// the keypad digits 96..105, the arrows 37..40, and so on), made from Qt's
// key events. This is the one translation from Qt keys; the key map files
// of the on-screen keyboard and its recordings store these numbers.
#pragma once

#include <Qt>
#include <cstdint>

class QKeyEvent;

// The code of a Qt key; keypad tells the keypad's keys from the main
// block's (digits, operators, Enter). 0 for a key without a code.
int16_t KeyCodeOfQtKey(int qtKey, bool keypad);
// The code of a key event (its key and whether it came from the keypad).
int16_t KeyCodeOfEvent(const QKeyEvent& event);
