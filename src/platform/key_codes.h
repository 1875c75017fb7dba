// The one translation from Qt key events to the virtual-key codes that the
// program's key tables use (the numbered-notation key map, the staff-mode
// shortcuts, the cursor keys, the on-screen keyboard's key map and the key
// numbers stored in its files): letters 65..90, digits 48..57, the keypad's
// digits 96..105 and its * + - . / 106, 107, 109, 110, 111, the cursor keys
// 37..40, Backspace 8, Insert 45, F1.. 112.., and the punctuation keys
// ; = , - . / ` [ \ ] ' as 186..192 and 219..222. A shifted character
// answers the code of the key that types it (Shift+1 gives 49, ":" 186).
#pragma once

#include <Qt>

class QKeyEvent;

// The virtual-key code of a Qt key with its modifiers (the keypad modifier
// tells the keypad's keys apart); 0 for a key no table knows.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
int VirtualKeyCode(const QKeyEvent& event);

// The modifier mask the key handlers take: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftMask(Qt::KeyboardModifiers modifiers);
