// The translation of Qt key events into the program's key codes.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/key_codes.h"

namespace {

struct KeyCase {
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  int code;
};

TEST(KeyCodes, EventsGiveTheCodesTheTablesAndFilesUse) {
  const KeyCase cases[] = {
      {Qt::Key_A, Qt::NoModifier, 65},        {Qt::Key_Z, Qt::ShiftModifier, 90},
      {Qt::Key_0, Qt::NoModifier, 48},        {Qt::Key_7, Qt::NoModifier, 55},
      {Qt::Key_0, Qt::KeypadModifier, 96},    {Qt::Key_9, Qt::KeypadModifier, 105},
      {Qt::Key_Asterisk, Qt::KeypadModifier, 106}, {Qt::Key_Asterisk, Qt::ShiftModifier, 56},
      {Qt::Key_Plus, Qt::KeypadModifier, 107},     {Qt::Key_Plus, Qt::ShiftModifier, 187},
      {Qt::Key_Minus, Qt::KeypadModifier, 109},    {Qt::Key_Minus, Qt::NoModifier, 189},
      {Qt::Key_Period, Qt::KeypadModifier, 110},   {Qt::Key_Period, Qt::NoModifier, 190},
      {Qt::Key_Slash, Qt::KeypadModifier, 111},    {Qt::Key_Question, Qt::ShiftModifier, 191},
      {Qt::Key_Enter, Qt::KeypadModifier, 13},     {Qt::Key_Return, Qt::NoModifier, 13},
      {Qt::Key_Left, Qt::NoModifier, 37},          {Qt::Key_Down, Qt::KeypadModifier, 40},
      {Qt::Key_Backspace, Qt::NoModifier, 8},      {Qt::Key_Insert, Qt::NoModifier, 45},
      {Qt::Key_Space, Qt::NoModifier, 32},         {Qt::Key_F1, Qt::NoModifier, 112},
      {Qt::Key_F12, Qt::NoModifier, 123},          {Qt::Key_Comma, Qt::NoModifier, 188},
      {Qt::Key_Semicolon, Qt::NoModifier, 186},    {Qt::Key_BracketLeft, Qt::NoModifier, 219},
      {Qt::Key_BraceRight, Qt::ShiftModifier, 221}, {Qt::Key_Apostrophe, Qt::NoModifier, 222},
      {Qt::Key_Exclam, Qt::ShiftModifier, 49},     {Qt::Key_ParenRight, Qt::ShiftModifier, 48},
      {Qt::Key_Launch0, Qt::NoModifier, 0},
  };
  for (const KeyCase& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers);
    EXPECT_EQ(KeyCodeOfEvent(event), c.code) << std::hex << c.qtKey << " modifiers " << c.modifiers.toInt();
  }
}

}  // namespace
