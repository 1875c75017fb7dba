/*
 * Checks the translation of Qt key events into numeric key codes, and of Qt modifiers into a small
 * bit mask, against fixed expected values.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/key_codes.h"

// The codes the key tables use, from the events Qt delivers: the keypad's
// keys answer their own codes, shifted characters the key that types them.
TEST(KeyCodes, QtKeyEventsGiveTheTablesCodes) {
  const Qt::KeyboardModifiers pad = Qt::KeypadModifier, shift = Qt::ShiftModifier, none = Qt::NoModifier;
  // The same Qt key can need different codes: Key_Asterisk gives 106 from the keypad but 56, the
  // code of the 8 key, with Shift. Key_Left gives 37 with or without the keypad flag, and
  // Key_Launch0 expects 0.
  struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    int code;
  } cases[] = {
      {Qt::Key_Q, none, 81},          {Qt::Key_Z, shift, 90},          {Qt::Key_1, none, 49},
      {Qt::Key_1, pad, 97},           {Qt::Key_0, pad, 96},            {Qt::Key_7, pad, 103},
      {Qt::Key_Asterisk, pad, 106},   {Qt::Key_Asterisk, shift, 56},   {Qt::Key_Plus, pad, 107},
      {Qt::Key_Plus, shift, 187},     {Qt::Key_Minus, pad, 109},       {Qt::Key_Minus, none, 189},
      {Qt::Key_Slash, pad, 111},      {Qt::Key_Slash, none, 191},      {Qt::Key_Exclam, shift, 49},
      {Qt::Key_Semicolon, none, 186}, {Qt::Key_Colon, shift, 186},     {Qt::Key_Apostrophe, none, 222},
      {Qt::Key_Comma, none, 188},     {Qt::Key_Period, none, 190},     {Qt::Key_QuoteLeft, none, 192},
      {Qt::Key_BracketLeft, none, 219}, {Qt::Key_Backspace, none, 8},  {Qt::Key_Insert, none, 45},
      {Qt::Key_Left, none, 37},       {Qt::Key_Up, none, 38},          {Qt::Key_Right, none, 39},
      {Qt::Key_Down, none, 40},       {Qt::Key_F7, none, 118},         {Qt::Key_Left, pad, 37},
      {Qt::Key_Enter, pad, 13},       {Qt::Key_Launch0, none, 0},
  };
  for (const auto& c : cases) {
    // The event carries no text or native key code, so the result must come from key and modifiers
    // alone.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(VirtualKeyCode(event), c.code) << std::hex << c.key << " modifiers " << c.modifiers;
  }
}

TEST(KeyCodes, ShiftMaskCountsShiftCtrlAlt) {
  EXPECT_EQ(ShiftMask(Qt::NoModifier), 0);
  EXPECT_EQ(ShiftMask(Qt::KeypadModifier), 0);
  // Shift with Alt gives 5 and Ctrl alone 2, which share no bit, so combinations stay distinct.
  EXPECT_EQ(ShiftMask(Qt::ShiftModifier | Qt::AltModifier), 5);
  EXPECT_EQ(ShiftMask(Qt::ControlModifier), 2);
}
