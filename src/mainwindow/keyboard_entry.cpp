#include "mainwindow/keyboard_entry.h"

#include <string>

#include "editing/cursor_control.h"
#include "editing/entry_cursor.h"
#include "editing/tool_state.h"
#include "mainwindow/control_state.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/pointer_input.h"
#include "mainwindow/toolbar_command.h"
#include "mainwindow/window_controls.h"
#include "model/score_grid.h"

int32_t OctaveCycleIndex = 0;
int32_t DurationCycleIndex = 0;

namespace {

constexpr int kBackspace = 8, kInsert = 45, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
// The modifier mask of the key events: 1 Shift, 2 Ctrl, 4 Alt.
constexpr int kCtrlMask = 2, kAltMask = 4;

bool IsDown(const std::string& key) {
  auto it = Controls.Buttons.find(key);
  return it != Controls.Buttons.end() && it->second.Pressed;
}

// A modifier key presses its button only when it is not already down.
void PressUnlessDown(const std::string& key, int16_t toolbar) {
  if (!IsDown(key)) ToolbarCommand(key, toolbar);
}

void ReleasePressed(const char* const (&keys)[6], int16_t toolbar) {
  for (const char* key : keys)
    if (IsDown(key)) ToolbarCommand(key, toolbar);
}

constexpr const char* kDurationKeys[6] = {"a21", "a22", "a23", "a82", "a67", "a68"};
constexpr const char* kOctaveKeys[6] = {"a7", "a8", "a55", "a9", "a10", "a56"};

// The keypad cycles: positions 1..7, position 4 presses nothing.
constexpr const char* kOctaveCycle[8] = {nullptr, "a55", "a8", "a7", nullptr, "a9", "a10", "a56"};
constexpr const char* kDurationCycle[8] = {nullptr, "a23", "a22", "a21", nullptr, "a82", "a67", "a68"};

void StepCycle(int32_t& index, int step, const char* const (&cycle)[8], void (*release)(), int16_t toolbar) {
  release();
  index += step;
  if (index >= 8) index = 1;
  if (index <= 0) index = 7;
  if (cycle[index]) ToolbarCommand(cycle[index], toolbar);
  else release();
}

// A degree key: choose the degree, enter it at the cursor, and let the
// modifiers go.
void DegreeEntry(const char* key) {
  ToolbarCommand(key, 1);
  简谱专用输入法(0, 0);
  还原高低钮();
  还原时间钮();
}

bool IsCursorKey(int keyCode) {
  return keyCode == kLeft || keyCode == kRight || keyCode == kUp || keyCode == kDown || keyCode == kBackspace;
}

// A cursor key moves the entry cursor; false for any other key.
bool RunCursorKey(int keyCode) {
  switch (keyCode) {
    case kLeft: case kBackspace: RunCommand("光标控制", "回头"); return true;
    case kRight: RunCommand("光标控制", "向后"); return true;
    case kUp: RunCommand("光标控制", "上一行"); return true;
    case kDown: RunCommand("光标控制", "下一行"); return true;
    default: return false;
  }
}

// A key and the button it presses, with that button's toolbar.
struct KeyButton {
  int keyCode;
  const char* button;
  int16_t toolbar;
};

// The modifier keys of numbered entry, each pressed unless it is down: the
// octave shifts and "a6" (toolbar 0), the duration lines (toolbar 2).
constexpr KeyButton kModifierKeys[] = {
    {81, "a8", 0},  {87, "a7", 0},  {82, "a9", 0},  {84, "a10", 0}, {89, "a56", 0}, {85, "a6", 0},  {90, "a22", 2},
    {88, "a21", 2}, {86, "a82", 2}, {66, "a67", 2}, {78, "a68", 2}, {77, "a23", 2},
};

// The entry of a table for the key, or none.
template <size_t N>
const KeyButton* FindKey(const KeyButton (&table)[N], int keyCode) {
  for (const KeyButton& k : table)
    if (k.keyCode == keyCode) return &k;
  return nullptr;
}

// Presses the button of a modifier key unless it is down; false when the key
// is none.
bool RunModifierKey(int keyCode) {
  const KeyButton* k = FindKey(kModifierKeys, keyCode);
  if (k != nullptr) PressUnlessDown(k->button, k->toolbar);
  return k != nullptr;
}

// The shortcuts that numbered and staff entry share.
constexpr KeyButton kSharedShortcuts[] = {
    {76, "a39", 1},  {186, "a11", 1}, {222, "a12", 1}, {188, "a27", 1}, {190, "a51", 2},
    {191, "a19", 0}, {73, "a26", 1},  {79, "a49", 2},  {80, "a50", 2},
};

// Presses the button of a shared shortcut; false when the key is none.
bool RunSharedShortcut(int keyCode) {
  const KeyButton* k = FindKey(kSharedShortcuts, keyCode);
  if (k != nullptr) ToolbarCommand(k->button, k->toolbar);
  return k != nullptr;
}

}  // namespace

void 还原时间钮() { ReleasePressed(kDurationKeys, 2); }
void 还原高低钮() { ReleasePressed(kOctaveKeys, 0); }

void 上下左右键动光标(int keyCode) {
  RunCursorKey(keyCode);
  if (Sz(kMidiKeyInput) == 1 && MidiStepMode == 1) {
    static constexpr int32_t kValues[] = {1, 2, 3, 4, 8, 16, 32};
    if (keyCode >= 49 && keyCode <= 55) MidiStepValue = kValues[keyCode - 49];
  }
}

void 简谱专用键(int keyCode) {
  switch (keyCode) {
    case 69: 还原高低钮(); break;
    case 67: 还原时间钮(); break;
    case 65: case 49: case 97: DegreeEntry("a31"); break;
    case 83: case 50: case 98: DegreeEntry("a32"); break;
    case 68: case 51: case 99: DegreeEntry("a33"); break;
    case 70: case 52: case 100: DegreeEntry("a34"); break;
    case 71: case 53: case 101: DegreeEntry("a35"); break;
    case 72: case 54: case 102: DegreeEntry("a36"); break;
    case 74: case 55: case 103: DegreeEntry("a30"); break;
    case 75: case 56: case 96: DegreeEntry("a37"); break;
    case 106: StepCycle(OctaveCycleIndex, 1, kOctaveCycle, 还原高低钮, 0); break;
    case 111: StepCycle(OctaveCycleIndex, -1, kOctaveCycle, 还原高低钮, 0); break;
    case 107: StepCycle(DurationCycleIndex, 1, kDurationCycle, 还原时间钮, 2); break;
    case 109: StepCycle(DurationCycleIndex, -1, kDurationCycle, 还原时间钮, 2); break;
    default:
      if (!RunModifierKey(keyCode) && !RunCursorKey(keyCode)) RunSharedShortcut(keyCode);
      break;
  }
}

void 五线谱快捷键(int keyCode) {
  if (keyCode >= 49 && keyCode <= 55) {
    ToolbarCommand("a-" + std::to_string(keyCode - 48), 30);
    return;
  }
  switch (keyCode) {
    case 192: ToolbarCommand("a37", 1); break;
    case 219: ToolbarCommand("a13", 1); break;
    default: RunSharedShortcut(keyCode); break;
  }
}

bool Form1_KeyDown(int keyCode, int shift, bool autoRepeat) {
  if (Sz(kKeyboardPlayMode) == 1) {
    if (autoRepeat && !IsCursorKey(keyCode)) return true;
    上下左右键动光标(keyCode);
    RunCommand("FORMDZQ.KeyDown", std::to_string(shift), keyCode);
    return true;
  }
  if (Sz(kMidiKeyInput) == 1) {
    if (autoRepeat && !IsCursorKey(keyCode)) return true;
    上下左右键动光标(keyCode);
    return true;
  }
  if (JianpuInputMode == 1) {
    // A key held with Ctrl or Alt is a menu's, never a digit or modifier of
    // the key map: Ctrl+A with nothing to redo enters no "do".
    if ((shift & (kCtrlMask | kAltMask)) != 0) return false;
    if (autoRepeat && !IsCursorKey(keyCode)) return true;
    简谱专用键(keyCode);
    return true;
  }
  return false;
}

bool Form1_KeyUp(int keyCode, int shift, bool autoRepeat) {
  if (Sz(kKeyboardPlayMode) == 1) {
    if (!autoRepeat && keyCode != kBackspace && keyCode != kInsert)
      RunCommand("FORMDZQ.KeyUp", std::to_string(shift), keyCode);
    return true;
  }
  if (JianpuInputMode == 1) return true;
  if (shift != 0 || autoRepeat) return false;
  五线谱快捷键(keyCode);
  // The hover sprite shows the tool just chosen.
  Form1_MouseMove(1, 0, Sz(kLastPointerX) + 1, Sz(kLastPointerY));
  return false;
}

void jpzysr_Click() {
  JianpuInputMode = JianpuInputMode == 1 ? 0 : 1;
  Sz(kKeyboardPlayMode) = 0;
  Sz(kMidiKeyInput) = 0;
  if (JianpuInputMode == 1) {
    ++Form1.Slider1FocusRequests;
    Form1.Slider1Enabled = false;
    CursorColumn = FirstNoteColumn + 1;
    CursorLine = 0;
    Form1.Toolbar2Visible = true;
    Form1.Label1.Visible = true;
  } else {
    Form1.Label1.Visible = false;
    Form1.Toolbar2Visible = false;
    Form1.Slider1Enabled = true;
    ++Form1.Slider1FocusRequests;
  }
  Form1.Changed();
}
