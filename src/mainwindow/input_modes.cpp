#include "mainwindow/input_modes.h"

#include <cmath>
#include <string>

#include "editing/entry_cursor.h"
#include "editing/midi_key_entry.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/playback_commands.h"
#include "mainwindow/window_controls.h"
#include "midiin/midi_input.h"
#include "model/editor_modes.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/message_texts.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "notation/bar_lines.h"
#include "platform/message_box.h"
#include "platform/vb.h"

std::array<int32_t, 2> LyricLayoutSave{};

namespace {

void Press(const std::string& key, bool down) {
  Controls.Button(key).Pressed = down;
  Controls.Changed();
}

void Enable(const std::string& key, bool on) {
  Controls.Button(key).Enabled = on;
  Controls.Changed();
}

// Steps 1 to 4 of turning a keyboard input mode on.
void KeyboardModeOn(const std::string& key) {
  if (JianpuInputMode == 1) JianpuInputMode = 0;
  else ++Form1.Slider1FocusRequests;
  Form1.Slider1Enabled = false;
  CursorLine = 0;
  CursorColumn = FirstNoteColumn + 1;
  LockMainUi();
  Enable(key, true);
  Form1.Changed();
}

void KeyboardModeOff() {
  Form1.Slider1Enabled = true;
  ++Form1.Slider1FocusRequests;
  UnlockMainUi();
  Enable("a3", true);
  Enable("a4", true);
  Enable("a5", false);
  Enable("a6", false);
}

void ShowCursorControls(bool shown) {
  Form1.Toolbar2Visible = shown;
  Form1.Label1.Visible = shown;
  Form1.Changed();
}

// The categories by k = 100 - code.
struct Category {
  std::array<int, 3> Members;  // 0 ends the list
  std::array<int, 3> Shown;
  std::array<int, 4> CloseOrder;  // codes of the other categories
};
const Category kCategories[5] = {
    {{3, 4, 5}, {3, 4, 0}, {98, 97, 96, 99}},     // "a100"
    {{6, 7, 0}, {6, 0, 0}, {98, 97, 96, 100}},    // "a99"
    {{8, 9, 10}, {8, 9, 0}, {97, 99, 96, 100}},   // "a98"
    {{11, 12, 0}, {11, 12, 0}, {98, 99, 96, 100}},  // "a97"
    {{13, 14, 0}, {13, 0, 0}, {97, 98, 99, 100}},   // "a96"
};

bool Listed(const std::array<int, 3>& list, int member) {
  for (int m : list)
    if (m == member) return true;
  return false;
}

}  // namespace

const std::array<int, 3>& PaletteCategoryMembers(int32_t code) { return kCategories[100 - code].Members; }

bool ComputerKeyInputCommand() {
  Sz(kComputerKeyInput) = std::fabs(Sz(kComputerKeyInput) - 1);
  if (Sz(kComputerKeyInput) == 1) {
    KeyboardModeOn("a20");
    Sz(kKeyboardPlayMode) = 1;
    Sz(kKeyboardTonic) = static_cast<Single>(LineDegreeTonic(0));
    // The on-screen keyboard, loaded without being shown, takes the keys.
    RunCommand("FORMDZQ.Load");
    ShowCursorControls(true);
  } else {
    KeyboardModeOff();
    Form1.Toolbar2Visible = false;
    RunCommand("FORMDZQ.Unload");
    Sz(kKeyboardPlayMode) = 0;
    Form1.Label1.Visible = false;
    Form1.Changed();
  }
  return true;
}

bool MidiKeyInputCommand() {
  if (Sz(kMidiKeyInput) == 0) {
    // Without a sequencer or an input port the mode never starts: one
    // message says why (no device dialog, no second box).
    const std::string missing = MissingMidiInputText(MidiInPorts());
    if (!missing.empty()) {
      MsgBox(missing, kOkOnly + kExclamation);
      Press("a84", false);
      return false;
    }
  }
  Sz(kMidiKeyInput) = std::fabs(Sz(kMidiKeyInput) - 1);
  if (Sz(kMidiKeyInput) == 1) {
    KeyboardModeOn("a84");
    MidiInErrorFlag = 0;
    RunCommand("NEWmidiin.Load");
    if (!MidiInIsOpen()) {
      // No input: the mode ends at once, its button released.
      MsgBox(MessageTexts(15), kOkOnly);
      return MidiKeyInputCommand();
    }
    RunCommand("FORMDZQ.Load");
    ShowCursorControls(true);
  } else {
    KeyboardModeOff();
    Press("a84", false);
    RunCommand("NEWmidiin.Unload");
    RunCommand("FORMDZQ.Unload");
    ShowCursorControls(false);
  }
  return false;
}

bool LineSettingsCommand() {
  Sz(kLineSettingsMode) = std::fabs(Sz(kLineSettingsMode) - 1);
  const bool on = Sz(kLineSettingsMode) != 0;
  Press("a58", on);
  for (int i = 0; i <= 5; ++i) Form1.Command1[static_cast<size_t>(i)].Visible = on;
  if (!on) JoinedRunState.LastBarLine = -1;
  Form1.Changed();
  // The same grid line stays at the top; when the new map hides it, the
  // page starts at the next line shown.
  const int32_t top = ShownLine(vb::CLng(Sz(kFirstShown)));
  BuildLineMap();
  int32_t first = top < 0 ? 0 : LineMapInverse(top);
  if (top >= 0 && LineMap(first) < top) first += 1;
  Sz(kFirstShown) = static_cast<Single>(first);
  SetVScroll1Value(first);
  return true;
}

bool LyricInputCommand() {
  Sz(kLyricInputMode) = std::fabs(Sz(kLyricInputMode) - 1);
  if (Sz(kLyricInputMode) == 1) {
    LyricLayoutSave = {ScoreWidth, FirstLineIndent};
    FixedSpacing = 1;
    FirstLineIndent = 0;
    RedrawWholePage();
    LockMainUi();
    Press("a59", true);
    Press("a-10", true);
    Enable("a-10", true);
    Enable("a59", true);
    for (int i = 0; i <= 6; ++i) {
      LineTextBox& box = Form1.Text1[static_cast<size_t>(i)];
      box.Visible = true;
      box.Enabled = true;
      const int line = ShownLine(vb::CLng(Sz(kFirstShown)) + i);
      box.Text = LineTexts.InRange(line) ? LineTexts(line) : std::string();
    }
    Form1.KeyPreview = false;
    Form1.Changed();
    return false;
  }
  ScoreWidth = LyricLayoutSave[0];
  FirstLineIndent = LyricLayoutSave[1];
  FixedSpacing = 0;
  // The boxes are gone: the keys are the page's again at once, not only once
  // the pointer next crosses the page (numbered entry and the value keys
  // typed without touching the mouse would be lost).
  Form1.KeyPreview = true;
  Press("a59", false);
  Press("a-10", false);
  Enable("a3", true);
  Enable("a4", true);
  for (int i = 0; i <= 6; ++i) {
    LineTextBox& box = Form1.Text1[static_cast<size_t>(i)];
    const int line = ShownLine(vb::CLng(Sz(kFirstShown)) + i);
    if (LineTexts.InRange(line)) LineTexts(line) = box.Text;
    box.Visible = false;
    box.Enabled = false;
  }
  Form1.Changed();
  UnlockMainUi();
  return true;
}

void PaletteCategoryCommand(int32_t code) {
  const int k = 100 - code;
  if (k < 0 || k > 4) return;
  const std::string key = "a" + std::to_string(code);
  Sz(kPaletteCategoryOpen + k) = std::fabs(Sz(kPaletteCategoryOpen + k) - 1);
  const Category& category = kCategories[k];
  if (Sz(kPaletteCategoryOpen + k) == 0) {
    Press(key, false);
    for (int m : category.Members)
      if (m != 0) Form1.Toolbar1[m].Visible = false;
    Form1.Changed();
    return;
  }
  Press(key, true);
  for (int member = 3; member <= 14; ++member) {
    if (Listed(category.Shown, member)) {
      Form1.Toolbar1[member].Visible = true;
    } else if (!Listed(category.Members, member)) {
      Form1.Toolbar1[member].Visible = false;
    }
  }
  for (int other : category.CloseOrder) {
    Sz(kPaletteCategoryOpen + 100 - other) = 0;
    Press("a" + std::to_string(other), false);
  }
  Form1.Changed();
}
