#include "mainwindow/pointer_input.h"

#include <optional>
#include <string>

#include "editing/block_editor.h"
#include "editing/cell_popup_menu.h"
#include "editing/chord_digits.h"
#include "editing/hover_sprite.h"
#include "editing/input_dispatcher.h"
#include "editing/note_entry.h"
#include "editing/tool_state.h"
#include "model/undo_rings.h"
#include "engraving/redraw_score.h"
#include "platform/surfaces.h"
#include "mainwindow/control_state.h"
#include "mainwindow/toolbar_command.h"
#include "mainwindow/window_controls.h"
#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/compile_state.h"
#include "playback/midi_output.h"

int32_t MiddleDegree = 0;
int32_t MouseValueCycle = 0;
int32_t Auditioning = 0;
DragSourceCell DragSource;
bool Dragging = false;
std::function<void(int, int)> MovePointerTo;

namespace {

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;
constexpr int kNoteOn = 144;
constexpr int kNoteOff = 128;
constexpr int kBarRow = 45;
constexpr int kCountRow = 46;

int32_t SzInt(int index) { return vb::CLng(Sz(index)); }

bool IsDown(const std::string& key) {
  auto it = Controls.Buttons.find(key);
  return it != Controls.Buttons.end() && it->second.Pressed;
}

// The cell under the pointer as the press handler finds it; no value off the
// page.
std::optional<PageCell> PressCell(double x, double y) {
  std::optional<PageCell> at = CellAtPoint(x, y);
  if (!at || at->column < FirstColumn || at->column > ColumnsPerRow) return std::nullopt;
  if (CurrentTool == 1 && Sz(kOctaveShift) == 6 && at->row != 23) at->row = 23;
  if (at->row < -3 || at->row > 46) return std::nullopt;
  return at;
}

// Semitones above the tonic's lower neighbour of a degree bit; 0 for none.
int DegreeOffset(int32_t bit) {
  switch (bit) {
    case 1: return 1;
    case 2: return 3;
    case 4: return 5;
    case 8: return 6;
    case 16: return 8;
    case 32: return 10;
    case 64: return 12;
    default: return 0;
  }
}

int OctaveOffset(int32_t shift) {
  switch (shift) {
    case 1: return 12;
    case 2: return 24;
    case 3: return -12;
    case 4: return -24;
    case 5: return 36;
    case 6: return -36;
    default: return 0;
  }
}

void Send(uint32_t message) { MidiOutShortMsg(message); }

// The numbered tool sounds while the left button is held: a real press
// prepares its messages, a move re-runs the press and sounds them.
void Audition(const PageCell& at) {
  const int offset = DegreeOffset(DegreeBit);
  if (offset == 0) return;
  const int32_t voice = vb::Mod(at.line, Sz(451));
  const bool percussion = Sz(700 + voice) == 1;
  int32_t pitch = 59 + offset + OctaveOffset(SzInt(kOctaveShift)) + 12 * SzInt(408);
  if (!percussion) pitch += ClefOffset;
  for (int i : {kCopyClicks, kManualGroupClicks, kPasteMode, kInsertAllVoices, kInsertInBar, kDeleteAllVoices,
                kDeleteInBar, kSlurTool, kVoltaTool, kHairpinTool, kTupletTool, kTieTool})
    if (Sz(i) != 0) return;
  const int velocity = Sz(kAuditionMuted) == 0 ? 119 : 0;
  if (CurrentTool != 1) return;
  if (!percussion) {
    if (!IsMidiKey(pitch)) return;
    const int32_t channel = SetupChannels(voice);
    StrSz(29) = std::to_string(NoteMessage(kNoteOff, channel, pitch, 119));
    if (Auditioning == 1) Send(NoteMessage(kNoteOn, channel, pitch, velocity));
    return;
  }
  const int32_t last = SzInt(kLastDrumKey);
  if (Auditioning == 1 && IsMidiKey(last)) Send(NoteMessage(kNoteOn, 9, last, 0));
  const int32_t key = pitch + SzInt(360 + voice) - 60;
  Sz(kLastDrumKey) = static_cast<Single>(key);
  if (Auditioning == 1 && IsMidiKey(key)) Send(NoteMessage(kNoteOn, 9, key, velocity));
  Sz(kPreviewOffSent) = 0;
}

void StartDrag(const PageCell& at) {
  int row = at.row;
  const int code = Cells.Read(at.column, row, at.line).符号类别;
  if (code >= 58 && code <= 63) row += 1;
  else if (code >= 64 && code <= 69) row -= 1;
  if (Cells.Contains(at.column, row, at.line) && Cells.Read(at.column, row, at.line).符号类别 != 0) {
    DragSource = {at.column, row, at.line};
    Dragging = true;
  }
  if (Cells.Read(at.column, kBarRow, at.line).符号类别 != 0) {
    DragSource = {at.column, kBarRow, at.line};
    Dragging = true;
  }
}

// The sliding pick-up: the pointer's height over a numbered line chooses the
// degree and the octave while the left button is held.
void SlidePick(int row) {
  if (SzInt(kLeftButtonDown) != 1 || row == 23 || Sz(kSlidePickOff) != 0 || CurrentTool != 1 ||
      SzInt(kEntryMode) == 9)
    return;
  for (int i : {kTupletTool, kSlurTool, kVoltaTool, kHairpinTool, kTieTool})
    if (Sz(i) == 1 || Sz(i) == 2) return;
  const int r = row < -3 ? -3 : row > 54 ? 54 : row;
  const int shift = SzInt(kOctaveShift);
  int degree = -1;
  if (r < 22) {
    degree = vb::Mod(22 - r, 7);
    const int band = static_cast<int>(vb::Fix((21 - r) / 7.0));
    if (band == 1 && shift != 1) ToolbarCommand("a7", 0);
    else if (band == 2 && shift != 2) ToolbarCommand("a8", 0);
    else if (band == 3 && shift != 5) ToolbarCommand("a55", 0);
    else if (band == 0 && shift != 0) {
      Sz(kOctaveShift) = 0;
      for (const char* k : {"a7", "a8", "a9", "a10", "a55", "a56"}) Controls.Button(k).Pressed = false;
      Controls.Changed();
    }
  } else if (r > 24) {
    degree = vb::Mod(46 - r, 7);
    const int band = static_cast<int>(vb::Fix((r - 25) / 7.0));
    if (band == 0 && shift != 3) ToolbarCommand("a9", 0);
    else if (band == 1 && shift != 4) ToolbarCommand("a10", 0);
    else if (band == 2 && shift != 6) ToolbarCommand("a56", 0);
  }
  if (degree >= 0) {
    ToolbarCommand("a" + std::to_string(degree + 30), 1);
    SetToolCursorGlyph();
  }
}

void UnmarkBlock() {
  if (Sz(kBlockMarked) != 1) return;
  Sz(kBlockMarked) = 0;
  RedrawWholePage();
  ClearCopyMarks();
}

}  // namespace

void Form1_MouseDown(int button, int /*shift*/, double x, double y) {
  if (button == kLeft) Sz(kLeftButtonDown) = 1;
  if (Sz(kPlayState) != 0) return;
  if (button == kMiddle) {
    Sz(kOtherButtonPressed) = 1;
    return;
  }
  Sz(kOtherButtonPressed) = 0;
  Sz(kPressHeld) = 1;
  Sz(kPressPending) = 1;
  const std::optional<PageCell> at = PressCell(x, y);
  if (!at) return;
  弹出菜单类& menu = CellPopupMenu();
  if (button == kRight) {
    if (menu.弹出标志MOUSEUP == 1) return;
    Sz(kOtherButtonPressed) = 1;
    menu.x = at->column;
    menu.y = at->row;
    menu.linee = at->line;
    menu.坐标相应处理();
    return;
  }
  menu.弹出标志MOUSEUP = 0;
  if (button == kLeft && SzInt(kDragMarker) == 89) StartDrag(*at);
  else Audition(*at);
}

void Form1_MouseUp(int button, int shift, double x, double y) {
  if (CellPopupMenu().弹出标志MOUSEUP == 1) return;
  if (button == kLeft) Sz(kLeftButtonDown) = 0;
  if (Sz(kPlayState) != 0) return;
  if (button == kLeft) {
    Sz(kPressHeld) = 0;
    SendHeldMessage(29);
    if (Sz(kPressPending) == 0) return;
    Sz(kPressPending) = 0;
  }
  if (button == kRight) {
    int16_t index = 0;
    CycleNoteValueByMouse(MouseValueCycle, index, button, shift, x, y);
  } else if (button == kMiddle) {
    if (MiddleDegree == 0) MiddleDegree = 1;
    MiddleDegree *= 2;
    if (MiddleDegree >= 128) MiddleDegree = 1;
    const std::string key = MiddleDegree == 64 ? "a30" : DegreeButtonKey(MiddleDegree);
    if (!IsDown(key)) {
      ToolbarCommand(key, 1);
      Form1_MouseMove(button, shift, x, y);
    }
  } else {
    EntryX = vb::CLng(x);
    EntryY = vb::CLng(y);
    PlaceSymbolAtCursor(Sz(kChordStackMode) != 0 ? 1 : 0);
  }
}

void Form1_MouseMove(int button, int shift, double x, double y) {
  if (Sz(kMidiKeyInput) == 1) return;
  if (!Form1.KeyPreview) {
    Form1.KeyPreview = true;
    Form1.Changed();
  }
  if (y > 1380 && Form1.Toolbar1[5].Visible) {
    Form1.Toolbar1[5].Visible = false;
    Form1.Changed();
  }
  const std::optional<PageCell> at = CellAtPoint(x, y);
  MousePointer = 0;
  if (at) {
    const int r = at->row;
    if (Sz(kEntryMode) == 0) {
      if (CurrentTool == 327) CurrentGlyph = r < 24 ? 97 : 82;
      else if (CurrentTool == 329) CurrentGlyph = r < 24 ? 82 : 98;
    }
    SlidePick(r);
  }
  if (Sz(kPressHeld) == 1) {
    SendHeldMessage(29);
    Auditioning = 1;
    Form1_MouseDown(button, shift, x, y);
    Auditioning = 0;
  }
  // While a point is picked, the pointer keeps out of the clef zone.
  if (Sz(kPickPointMode) == 1 && x < FixedColumnWidth * FirstNoteColumn && MovePointerTo)
    MovePointerTo(8 * FirstNoteColumn, vb::CLng(y / 15));
  Sz(kLastPointerX) = static_cast<Single>(x);
  Sz(kLastPointerY) = static_cast<Single>(y);

  // The hover sprite.
  if (Sz(kHoverMoves) < 2) Sz(kHoverMoves) += 1;
  if (Sz(kHoverMoves) < 2) return;
  if (!at) {
    HideHoverSprite();
    return;
  }
  const int32_t hx = vb::CLng(XFromColumn(at->column, at->line) / 15);
  int32_t hy = vb::CLng(YFromRowLine(at->row, at->position) / 15);
  if (Sz(kTupletTool) == 1 || Sz(kVoltaTool) == 1 || Sz(kTieTool) == 1)
    hy = vb::CLng(YFromRowLine(Sz(kClickStartRow), at->position) / 15);
  HideHoverSprite();
  if (Sz(kHoverStale) == 1) {
    Sz(kHoverStale) = 0;
  } else {
    ShowHoverSprite(hx, hy, at->column, at->row, at->line, at->position);
  }
  Sz(kHoverSaved) = 1;
  Sz(kHoverX) = static_cast<Single>(hx);
  Sz(kHoverY) = static_cast<Single>(hy);
  Sz(kHoverHalfWidth) = 20;
  Sz(kHoverHalfHeight) = 70;
}

void CycleNoteValueByMouse(int32_t& code, int16_t& toolbarIndex, int button, int shift, double x, double y) {
  if (code == 0) code = 2;
  code *= 2;
  if (code >= 64) code = 4;
  const std::string target = code == 4 ? "a-2" : code == 8 ? "a-3" : code == 16 ? "a-4" : "a-5";
  const bool press = !IsDown(target);
  toolbarIndex = 30;
  if (AnyCurveToolIs(1) || AnyCurveToolIs(2) || CurrentTool != 1) ToolbarCommand("a-2", 30);
  if (press) {
    ToolbarCommand(target, 30);
    SetToolCursorGlyph();
    Form1_MouseMove(button, shift, x, y);
  }
  if (SzInt(kLeftButtonDown) == 1) {
    Sz(1009) = static_cast<Single>(x);
    Sz(1010) = static_cast<Single>(y);
    Form1_MouseMove(button, shift, x, y);
  } else {
    EntryX = vb::CLng(x);
    EntryY = vb::CLng(y);
    Sz(kScoreModified) = 1;
    UnmarkBlock();
  }
}

void Form1_DblClick() {
  if (Sz(kPlayState) != 0 || Sz(kOtherButtonPressed) == 1 || Sz(kLeftButtonDown) == 1) return;
  Sz(kHoverStale) = 1;
  const std::optional<PageCell> at = CellAtPoint(EntryX, EntryY);
  const double v = vb::Fix((EntryY - RowZeroOffsetY - PageOriginY + 30) / 60.0);
  if (at && (at->row < -3 || at->row > 44)) return;
  // Every shown line takes a double click, from the top rows of the page down.
  if (!at || v < 19 || at->column > ColumnsPerRow || at->column < FirstColumn) {
    RedrawWholePage();
    return;
  }
  const int c = at->column, r = at->row, l = at->line;
  const int code = Cells.Read(c, r, l).符号类别;
  if (code != 0) {
    if (code == 19) ClefOffset = 0;
    SaveCellForUndo(c, kCountRow, l);
    Cells(c, kCountRow, l).符号类别 -= 1;
  }
  SaveCellForUndo(c, r, l);
  const bool slot = IsChordSlot(r);
  if (slot) {
    SaveCellForUndo(c, r - 1, l);
    SaveCellForUndo(c, r + 1, l);
  }
  if (Sz(kSlotRerouted) == 1) {
    UndoStep();
    Sz(kSlotRerouted) = 0;
  }
  ClearCell(c, r, l);
  if (slot) {
    ClearCell(c, r - 1, l);
    ClearCell(c, r + 1, l);
  }
  MainSurface->Cls();
  RedrawWholePage();
  Sz(kScoreModified) = 1;
  UnmarkBlock();
}

void Form1_DragDrop(double x, double y) {
  Dragging = false;
  std::optional<PageCell> at = CellAtPoint(x, y);
  if (!at || at->row == 0) return;
  const DragSourceCell source = DragSource;
  if (at->column == source.column && at->row == source.row && at->line == source.line) return;
  if (source.row == kBarRow) at->row = kBarRow;
  // The drop keeps to the cells a click may reach.
  if (at->column > ColumnsPerRow || OutsideEntryBounds(y, *at)) return;
  if (Sz(kProtectionMode) == 0 && at->column < FirstNoteColumn) return;
  if (!Cells.Contains(source.column, source.row, source.line)) return;
  const int c = at->column, r = at->row, l = at->line;
  const bool wasEmpty = Cells.Read(c, r, l).符号类别 == 0;
  BeginUndoStep();
  SaveCellForUndo(c, r, l);
  CopyCellTo(c, r, l, source.column, source.row, source.line);
  SaveCellForUndo(source.column, source.row, source.line);
  ClearCell(source.column, source.row, source.line);
  if (wasEmpty) {
    SaveCellForUndo(c, kCountRow, l);
    Cells(c, kCountRow, l).符号类别 += 1;
  }
  RedrawWholePage();
}
