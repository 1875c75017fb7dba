/*
 * Turns Qt key values into numeric key codes and packs the modifier state into a small mask. The
 * lookup tries the keypad table when the keypad modifier is set, then the letter, digit and
 * function-key ranges, then the general table, and the first match ends it. Nothing here keeps
 * state, so calls may come in any order.
 */
#include "platform/key_codes.h"

#include <QKeyEvent>

namespace {

struct KeyRow {
  int Qt;
  int Code;
};

// Keys that sit on the keypad as well as elsewhere: with the keypad
// modifier they answer the keypad's own codes.
constexpr KeyRow kKeypadKeys[] = {
    {Qt::Key_0, 96},        {Qt::Key_1, 97},        {Qt::Key_2, 98},     {Qt::Key_3, 99},
    {Qt::Key_4, 100},       {Qt::Key_5, 101},       {Qt::Key_6, 102},    {Qt::Key_7, 103},
    {Qt::Key_8, 104},       {Qt::Key_9, 105},       {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109},   {Qt::Key_Period, 110},  {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
    {Qt::Key_Enter, 13},
};

// Qt reports the character typed, so one physical key can arrive as two values: the semicolon key
// as Key_Semicolon or, shifted, as Key_Colon, and both rows give 186.
constexpr KeyRow kKeys[] = {
    {Qt::Key_Backspace, 8},   {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},      {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},      {Qt::Key_Shift, 16},      {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},      {Qt::Key_CapsLock, 20},   {Qt::Key_Escape, 27},      {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},     {Qt::Key_PageDown, 34},   {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},       {Qt::Key_Up, 38},         {Qt::Key_Right, 39},       {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},      {Qt::Key_Insert, 45},     {Qt::Key_Delete, 46},      {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    // The punctuation keys, unshifted and shifted.
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},     {Qt::Key_Equal, 187},      {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},     {Qt::Key_Less, 188},      {Qt::Key_Minus, 189},      {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},    {Qt::Key_Greater, 190},   {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},       {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
    // The shifted digits.
    {Qt::Key_ParenRight, 48}, {Qt::Key_Exclam, 49},     {Qt::Key_At, 50},          {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},     {Qt::Key_Percent, 53},    {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},   {Qt::Key_ParenLeft, 57},
};

}  // namespace

int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  // A keypad key without a row in this table falls through to the steps below, so a keypad arrow
  // still gives 37 to 40. Key_5 gives 101 with the modifier and 53 without it.
  if (modifiers & Qt::KeypadModifier)
    for (const KeyRow& row : kKeypadKeys)
      if (row.Qt == qtKey) return row.Code;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
  // F5 gives 112 + 4 = 116; F24, the last one taken, gives 135.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  for (const KeyRow& row : kKeys)
    if (row.Qt == qtKey) return row.Code;
  return 0;
}

int VirtualKeyCode(const QKeyEvent& event) { return VirtualKeyCode(event.key(), event.modifiers()); }

// The bits add up, so Ctrl+Shift gives 3; other modifiers, the keypad's among them, are dropped.
int ShiftMask(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}
