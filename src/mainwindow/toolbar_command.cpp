#include "mainwindow/toolbar_command.h"

#include <cmath>

#include "dialogs/dialog_windows.h"
#include "editing/arc_placement.h"
#include "editing/note_entry.h"
#include "editing/page_size_conversion.h"
#include "editing/tool_state.h"
#include "mainwindow/button_names.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "editing/voice_count.h"
#include "engraving/redraw_score.h"
#include "mainwindow/control_state.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/input_modes.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/palette_sets.h"
#include "mainwindow/playback_commands.h"
#include "mainwindow/window_controls.h"
#include "notation/palette_symbols.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

DragSaveRecord DragSave;

namespace {

// Indices in Sz that the tool choice clears.
constexpr int kToolLeftover1 = 31;     // cleared by every tool choice but a degree; nothing reads it
constexpr int kToolLeftover2 = 32;     // the same
constexpr int kToolLeftover3 = 33;     // the same
constexpr int kKeyToolCleared = 1118;  // cleared by the key-selection tool; nothing reads it


std::string KeyOf(int32_t n) { return "a" + std::to_string(n); }

void Press(const std::string& key, bool down) {
  Controls.Button(key).Pressed = down;
  Controls.Changed();
}

bool IsDown(const std::string& key) {
  auto it = Controls.Buttons.find(key);
  return it != Controls.Buttons.end() && it->second.Pressed;
}

void Enable(const std::string& key, bool on) {
  Controls.Button(key).Enabled = on;
  Controls.Changed();
}

// The codes whose branches start by keeping the command out of LastTool.
// The move button (85) is no tool to come back to either: the drag mode it
// starts ends with the drop, and the tool in use stays the one to return to.
bool SkipsToolRecord(int32_t n) {
  return (n >= 1 && n <= 10) || n == 19 || (n >= 21 && n <= 23) || n == 48 || (n >= 53 && n <= 56) ||
         n == 67 || n == 68 || n == 72 || n == 82 || n == 85;
}

// One of the two radio groups of six buttons (octave shift, duration lines):
// the button of the value in force turns the value off; another one takes it.
void RadioGroup(int sz, const int (&codes)[6], const int (&values)[6], int32_t n) {
  int value = 0;
  for (int i = 0; i < 6; ++i)
    if (codes[i] == n) value = values[i];
  if (Sz(sz) == value) {
    Sz(sz) = 0;
    for (int c : codes) Press(KeyOf(c), false);
    return;
  }
  Sz(sz) = static_cast<Single>(value);
  for (int c : codes) Press(KeyOf(c), c == n);
}

constexpr int kOctaveCodes[6] = {7, 8, 9, 10, 55, 56};
constexpr int kOctaveValues[6] = {1, 2, 3, 4, 5, 6};
constexpr int kLineCodes[6] = {21, 22, 23, 82, 67, 68};
constexpr int kLineValues[6] = {1, 2, 3, 4, 5, 6};

void SetSprite(int32_t x, int32_t y) {
  CursorSprite.OffsetX = x;
  CursorSprite.OffsetY = y;
}

// A tool that enters one symbol per click.
void OneClickTool(int32_t tool, int32_t glyph) {
  Sz(kEntryMode) = 0;
  CurrentTool = tool;
  CurrentGlyph = glyph;
}

// The numbered-notation digit tools.
void DigitTool(int32_t n) {
  struct Row {
    int32_t code, bit, glyph, x, y;
  };
  static constexpr Row kRows[] = {{31, 1, 35, 4, 6},   {32, 2, 36, 5, 17},  {33, 4, 37, 5, 17},
                                  {34, 8, 38, 5, 17},  {35, 16, 39, 5, 17}, {36, 32, 40, 5, 17},
                                  {30, 64, 41, 5, 17}, {37, 128, 34, 5, 17}, {87, 1, 120, 4, 6}};
  for (const Row& r : kRows) {
    if (r.code != n) continue;
    OneClickTool(1, r.glyph);
    DegreeBit = r.bit;
    SetSprite(r.x, r.y);
  }
  if (n == 37) {
    // A rest carries no octave mark: every octave button that is down is
    // clicked again, which turns the shift off.
    for (int c : {7, 8, 55, 9, 10, 56})
      if (IsDown(KeyOf(c))) ToolbarCommand(KeyOf(c), 0);
  }
}

void AccidentalTool(int32_t tool, int32_t glyph, int32_t x, int32_t y) {
  OneClickTool(tool, glyph);
  SetSprite(x, y);
}

void BarTool(int32_t tool, int32_t x, int32_t y, int32_t sx, int32_t sy) {
  OneClickTool(tool, 114);
  CursorSprite = {x, y, sx, sy};
}

// The two-click curve tools: the tool's flag armed, the other four off.
void CurveTool(int flag) {
  CurrentTool = 0;
  Sz(kEntryMode) = 9;
  for (int f : {kSlurTool, kTieTool, kTupletTool, kHairpinTool, kVoltaTool}) Sz(f) = f == flag ? 2 : 0;
  CurrentGlyph = 120;
}

// The block tools: what the next click or clicks do.
void BlockTool(std::initializer_list<std::pair<int, Single>> values) {
  Sz(kEntryMode) = 9;
  for (const auto& [index, value] : values) Sz(index) = value;
  CurrentGlyph = 120;
  EndInsertMode();
}

// The metre buttons: score metre and beat strengths, in the score's initial
// settings too.
void MetreButton(int32_t numerator, std::initializer_list<int32_t> strengths) {
  Sz(kMetreNumerator) = static_cast<Single>(numerator);
  ChangeMarkTable(0).MetreNum = numerator;
  Sz(kMetreDenominator) = 4;
  ChangeMarkTable(0).MetreDen = 4;
  int k = 0;
  for (int32_t s : strengths) {
    Sz(kBeatStrengthBase + k) = static_cast<Single>(s);
    ChangeMarkTable(0).BeatStrength[static_cast<size_t>(k)] = vb::CLng(Sz(kBeatStrengthBase + k));
    ++k;
  }
}

// The melody buttons; the two flags tell which of melodies 1 and 2 were down
// when the command came.
void MelodyButton(int32_t n, bool melody1, bool melody2) {
  OneClickTool(5, 120);
  switch (n) {
    case -13:
      MelodyNumber = 0;
      Press("a-13", true);
      Press("a-14", false);
      Press("a-15", false);
      Press("a-16", false);
      break;
    case -14:
      MelodyNumber = 1;
      Press("a-13", false);
      Press("a-14", true);
      Press("a-16", false);
      if (melody2) {
        Press("a-15", true);
        MelodyNumber = 5;
        if (melody1) {
          Press("a-15", false);
          MelodyNumber = 1;
        }
      }
      break;
    case -15:
      MelodyNumber = 2;
      Press("a-13", false);
      Press("a-15", true);
      Press("a-16", false);
      if (melody1) {
        Press("a-14", true);
        MelodyNumber = 5;
        if (melody2) {
          Press("a-14", false);
          Press("a-15", true);
          MelodyNumber = 2;
        }
      }
      break;
    case -16:
      MelodyNumber = 3;
      Press("a-13", false);
      Press("a-14", false);
      Press("a-15", false);
      Press("a-16", true);
      break;
    default: break;
  }
}

// Drag mode on or off.
void DragModeButton() {
  Sz(kDragMode) = std::abs(Sz(kDragMode) - 1);
  if (Sz(kDragMode) == 1) {
    LockMainUi();
    Enable("a85", true);
    DragSave = {CurrentGlyph, Sz(kDragMarker)};
    CurrentGlyph = 120;
    Sz(kDragMarker) = 89;
  } else {
    UnlockMainUi();
    Enable("a3", true);
    Enable("a4", true);
    Enable("a5", false);
    Enable("a6", false);
    CurrentGlyph = DragSave.Glyph;
    Sz(kDragMarker) = DragSave.Marker;
    // The tool in use, which the move button let go, shows pressed again.
    if (!LastTool.Key.empty()) Press(LastTool.Key, true);
  }
}

}  // namespace

bool IsActionCode(int32_t n) {
  return (n >= 1 && n <= 10) || (n >= 19 && n <= 24) || n == 48 || (n >= 53 && n <= 56) || n == 58 ||
         n == 59 || n == 67 || n == 68 || n == 72 || (n >= 82 && n <= 84) || (n >= 96 && n <= 100) ||
         (n >= -16 && n <= -10);
}

bool IsKeptButton(int32_t n) {
  return n == 4 || (n >= 7 && n <= 10) || (n >= 20 && n <= 23) || (n >= 55 && n <= 59) || n == 67 || n == 68 ||
         (n >= 82 && n <= 86) || (n >= 96 && n <= 100) || n == -10 || (n >= -16 && n <= -13);
}

std::string DegreeButtonKey(int32_t degreeBit) {
  switch (degreeBit) {
    case 1: return "a31";
    case 2: return "a32";
    case 4: return "a33";
    case 8: return "a34";
    case 16: return "a35";
    case 32: return "a36";
    case 64: return "a30";
    case 128: return "a37";
    default: return {};
  }
}

void EndInsertMode() {
  if (Sz(kInsertMode) != 1) return;
  Sz(kInsertMode) = 0;
  Press("a57", false);
}

void SelectNoteHead(const std::string& key) {
  double value = 0;
  vb::ParseNumber(key.substr(1), value);
  NoteHeadDigit = vb::CLng(value);
  for (int i = 0; i <= 9; ++i) Form1.Toolbar4Buttons[static_cast<size_t>(i)].Pressed = i == NoteHeadDigit;
  Form1.Changed();
  const bool rest = key == "a2";
  for (int n = 1; n <= 7; ++n) Controls.Button(KeyOf(-n)).Picture = rest ? 24 + n : n;
  NameNoteValueButtons(rest);
  Controls.Changed();
}

void ToolbarCommand(const std::string& key, int16_t toolbarIndex) {
  // 1. The code.
  double value = 0;
  vb::ParseNumber(key.size() > 1 ? key.substr(1) : std::string(), value);
  const int32_t n = vb::CLng(value);
  const bool action = IsActionCode(n);

  // 2. Which melody buttons were down when the command came.
  const bool melody2 = MelodyNumber == 2 || MelodyNumber == 5;
  const bool melody1 = MelodyNumber == 1 || MelodyNumber == 5;

  if (!action) {
    // 3. Release every other tool button.
    auto release = [n](int32_t i) {
      if (i == n || IsKeptButton(i)) return;
      auto it = Controls.Buttons.find(KeyOf(i));
      if (it != Controls.Buttons.end()) it->second.Pressed = false;
    };
    for (int32_t i = -19; i <= 87; ++i) release(i);
    for (int32_t i = 101; i <= 340; ++i) release(i);
    // 4. Press the chosen one.
    if (n != 85) Controls.Button(key).Pressed = true;
    Controls.Changed();
    // 5. Abandon the half-finished work of the previous tool.
    if (n < 30 || n > 36) {
      Sz(kToolLeftover1) = 0;
      Sz(kToolLeftover2) = 0;
      Sz(kToolLeftover3) = 0;
    }
    for (int i : {kCopyClicks, kManualGroupClicks, kCopyMode, kPasteMode, kInsertAllVoices, kInsertInBar,
                  kDeleteAllVoices, kDeleteInBar})
      Sz(i) = 0;
    for (int i : {kSlurTool, kVoltaTool, kHairpinTool, kTupletTool, kTieTool}) {
      if (Sz(i) == 1) TakeBackCurveStart();
      Sz(i) = 0;
    }
  }

  // 6. Palette symbols.
  if ((n >= 101 && n <= 340) || n == 76 || n == 77) {
    Sz(kEntryMode) = 0;
    CurrentTool = UseExtendedFont().计算按钮偏移(n);
    CurrentGlyph = SymbolGlyphTables.Glyph(n);
  }

  // 7. The branch.
  // Kept apart too: a command that the branch runs inside clears the flag.
  const bool skipRecord = SkipsToolRecord(n);
  if (skipRecord) Sz(kSkipToolRecord) = 1;
  bool redraw = false;
  switch (n) {
    // Save and open.
    case 1: m14_Click(); break;
    case 2: m12_Click(); break;

    // Play and stop, following the music, pause and resume, run back.
    case 3: PlayStopCommand(); break;
    case 4: FollowCommand(); break;
    case 5: PauseResumeCommand(); break;
    case 6: RunBackCommand(); break;

    // Octave shift and duration lines.
    case 7: case 8: case 9: case 10: case 55: case 56:
      RadioGroup(kOctaveShift, kOctaveCodes, kOctaveValues, n);
      break;
    case 21: case 22: case 23: case 82: case 67: case 68:
      RadioGroup(kDurationLines, kLineCodes, kLineValues, n);
      break;

    // Numbered-notation digits.
    case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 87:
      DigitTool(n);
      break;

    // Accidentals.
    case 45: AccidentalTool(200, 51, 4, 7); break;
    case 46: AccidentalTool(201, 53, 3, 9); break;
    case 70: AccidentalTool(202, 54, 5, 9); break;
    case 69: AccidentalTool(203, 55, 6, 4); break;
    case 71: AccidentalTool(204, 52, 3, 7); break;

    // Single symbols.
    case 14: OneClickTool(341, 56); SetSprite(5, 4); break;
    case 15: OneClickTool(42, 96); break;
    case 16: OneClickTool(300, 88); SetSprite(2, 2); break;
    case 17: OneClickTool(303, 90); SetSprite(3, 3); break;
    case 38: OneClickTool(305, 87); SetSprite(4, 1); break;
    case 43: OneClickTool(329, 82); break;
    case 44: OneClickTool(327, 97); break;
    case 29: OneClickTool(53, 119); break;
    case 18: OneClickTool(54, 119); break;
    case 41: OneClickTool(209, 109); break;
    case 42:
      OneClickTool(210, 120);
      Sz(kKeyToolCleared) = 0;
      ShowKeySignatureDialog();
      break;
    case 75: OneClickTool(152, SymbolGlyphTables.Glyph(75)); SetSprite(3, 3); break;

    // Bar lines and repeat signs.
    case 13: BarTool(52, 1, 16, 115, 107); break;
    case 61: BarTool(141, 1, 13, 115, 3); break;
    case 62: BarTool(142, 8, 13, 115, 29); break;
    case 64: BarTool(144, 7, 8, 115, 55); break;
    case 63: BarTool(145, 7, 8, 115, 81); break;
    case 65: BarTool(146, 7, 8, 115, 159); break;
    case 66: BarTool(147, 2, 12, 115, 133); break;
    case 78: BarTool(148, 7, 8, 115, 159); break;
    case 79: BarTool(149, 7, 8, 115, 159); break;
    case 80: BarTool(150, 7, 8, 115, 159); break;
    case 81: BarTool(151, 7, 8, 115, 159); break;

    // Curves and manual grouping.
    case 11: CurveTool(kSlurTool); break;
    case 39: CurveTool(kTieTool); break;
    case 12: CurveTool(kTupletTool); break;
    case 73: CurveTool(kHairpinTool); break;
    case 74:
      CurveTool(kVoltaTool);
      if (Sz(kVoltaTool) != 0) ShowJumpDialog();
      break;
    case 47:
      Sz(kEntryMode) = 9;
      Sz(kManualGroupClicks) = 2;
      CurrentGlyph = 120;
      break;

    // Staff notes and melodies.
    case -1: case -2: case -3: case -4: case -5: case -6: case -7:
      SelectNoteTool(n);
      break;
    case -13: case -14: case -15: case -16:
      MelodyButton(n, melody1, melody2);
      break;

    // Row shifts of the line shown first.
    case -11: case -12: {
      int32_t line = LineMap(static_cast<int>(vb::Int(Sz(kFirstShown))));
      if (n == -11)
        ShiftRowsUp(line);
      else
        ShiftRowsDown(line);
      break;
    }

    // Edit buttons.
    case 53: UndoStep(); break;
    case 54: RedoStep(); break;
    case 57:
      Sz(kInsertMode) = std::abs(Sz(kInsertMode) - 1);
      Press("a57", Sz(kInsertMode) == 1);
      break;
    case 83:
      Sz(kAutoGroupSwitch) = std::abs(Sz(kAutoGroupSwitch) - 1);
      Press("a83", Sz(kAutoGroupSwitch) == 1);
      break;
    case 24: CheckDurationsCommand(); break;
    case 19:
      RunMenuCommand("kusjcu");
      RedrawWholePage();
      EndInsertMode();
      break;
    case 48:
      MetreButton(3, {120, 105, 90});
      redraw = true;
      break;
    case 72:
      MetreButton(4, {120, 100, 110, 90});
      redraw = true;
      break;
    case 25: BlockTool({{kCopyClicks, 2}, {kCopyMode, 1}}); break;
    case 26: BlockTool({{kCopyClicks, 2}, {kCopyMode, 2}}); break;
    case 49: BlockTool({{kCopyClicks, 0}, {kPasteMode, 1}}); break;
    case 50: BlockTool({{kCopyClicks, 0}, {kPasteMode, 2}}); break;
    case 27:
      BlockTool({{kInsertAllVoices, 1}, {kInsertInBar, 0}, {kDeleteAllVoices, 0}, {kDeleteInBar, 0}});
      break;
    case 51:
      BlockTool({{kDeleteAllVoices, 1}, {kInsertAllVoices, 0}, {kInsertInBar, 0}, {kDeleteInBar, 0}});
      break;
    case 28:
      BlockTool({{kShiftBeyondBar, 0}, {kInsertInBar, 1}, {kInsertAllVoices, 0}, {kDeleteAllVoices, 0},
                 {kDeleteInBar, 0}});
      SetSprite(3, 5);
      break;
    case 40:
      BlockTool({{kShiftBeyondBar, 1}, {kInsertInBar, 1}, {kInsertAllVoices, 0}, {kDeleteAllVoices, 0},
                 {kDeleteInBar, 0}});
      break;
    case 52:
      BlockTool({{kShiftBeyondBar, 0}, {kDeleteInBar, 1}, {kInsertAllVoices, 0}, {kDeleteAllVoices, 0},
                 {kInsertInBar, 0}});
      SetSprite(3, 5);
      break;
    case 60:
      BlockTool({{kShiftBeyondBar, 1}, {kDeleteInBar, 1}, {kInsertAllVoices, 0}, {kDeleteAllVoices, 0},
                 {kInsertInBar, 0}});
      break;

    // Drag mode.
    case 85: DragModeButton(); break;

    // The Chinese or the Western symbol set.
    case 86: UseExtendedFont().处理中西按钮(); break;

    // Input modes and palette categories.
    case 20: redraw = ComputerKeyInputCommand(); break;
    case 84: redraw = MidiKeyInputCommand(); break;
    case 58: redraw = LineSettingsCommand(); break;
    case 59: case -10: redraw = LyricInputCommand(); break;
    case 96: case 97: case 98: case 99: case 100: PaletteCategoryCommand(n); break;

    default: break;
  }

  // 8. The tail.
  if (redraw) RedrawWholePage();
  if (!skipRecord && Sz(kSkipToolRecord) == 0 && Sz(kEntryMode) == 0 && n != 30) {
    LastTool.Key = key;
    LastTool.Tool = CurrentTool;
    LastTool.Glyph = CurrentGlyph;
    LastTool.EntryMode = vb::CLng(Sz(kEntryMode));
    if (n == 20) {
      SetToolCursorGlyph();
      LastTool.Key = DegreeButtonKey(DegreeBit);
    }
  } else if (n == 30 && CurrentTool == 1) {
    LastTool = {DegreeButtonKey(DegreeBit), CurrentTool, CurrentGlyph, vb::CLng(Sz(kEntryMode)), LastTool.MelodyFlag1,
                LastTool.MelodyFlag2};
  }
  Sz(kSkipToolRecord) = 0;
  (void)toolbarIndex;
}
