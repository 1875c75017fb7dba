#include "mainwindow/pointer_input.h"

#include <optional>
#include <string>
#include <utility>

#include "editing/cell_popup_menu.h"
#include "editing/hover_sprite.h"
#include "editing/input_dispatcher.h"
#include "editing/note_entry.h"
#include "editing/pointer_edits.h"
#include "editing/tool_state.h"
#include "mainwindow/control_state.h"
#include "mainwindow/toolbar_command.h"
#include "mainwindow/window_controls.h"
#include "model/editor_modes.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/option_settings.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/page_coordinates.h"
#include "model/score_settings.h"
#include "platform/vb.h"
#include "drawing/pass_cell.h"

int32_t MiddleDegree = 0;
int32_t MouseValueCycle = 0;
std::function<void(int, int)> MovePointerTo;

namespace {

// Indices in Sz of the pointer's place during a held press.
constexpr int kPressPointerX = 1009;  // pointer x at a press during a left press
constexpr int kPressPointerY = 1010;  // pointer y at a press during a left press

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

int32_t SzInt(int index) { return vb::CLng(Sz(index)); }

bool IsDown(const std::string& key) {
  auto it = Controls.Buttons.find(key);
  return it != Controls.Buttons.end() && it->second.Pressed;
}

// Set by a drop until the release that made it has been handled.
bool g_dropped = false;

// Presses the buttons of the sliding pick at the pointer's row.
void SlidePickButtons(int row) {
  const SlidePick pick = SlidePickAt(row);
  if (!pick.octaveKey.empty()) ToolbarCommand(pick.octaveKey, 0);
  if (!pick.degreeKey.empty()) {
    ToolbarCommand(pick.degreeKey, 1);
    SetToolCursorGlyph();
  }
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
  if (button == kLeft && SzInt(kDragMarker) == 89) PickUpSymbol(*at);
  else AuditionAt(*at);
}

void Form1_MouseUp(int button, int shift, double x, double y) {
  // The release that dropped a dragged symbol ends the drag mode once it has
  // been handled as a release in that mode (which enters nothing): one drag
  // at a time, then the window is unlocked with the tool in use, as when the
  // move button is clicked again.
  struct EndDragMode {
    bool dropped;
    ~EndDragMode() {
      if (dropped && Sz(kDragMode) == 1) ToolbarCommand("a85", 0);
    }
  } endDrag{std::exchange(g_dropped, false)};
  if (CellPopupMenu().弹出标志MOUSEUP == 1) return;
  if (button == kLeft) Sz(kLeftButtonDown) = 0;
  if (Sz(kPlayState) != 0) return;
  if (button == kLeft) {
    Sz(kPressHeld) = 0;
    SendHeldMessage(kAuditionNoteOff);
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
    SlidePickButtons(r);
  }
  if (Sz(kPressHeld) == 1) {
    SendHeldMessage(kAuditionNoteOff);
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
    Sz(kPressPointerX) = static_cast<Single>(x);
    Sz(kPressPointerY) = static_cast<Single>(y);
    Form1_MouseMove(button, shift, x, y);
  } else {
    EntryX = vb::CLng(x);
    EntryY = vb::CLng(y);
    Sz(kScoreModified) = 1;
    UnmarkBlock();
  }
}

void Form1_DblClick() { DeleteAtLastClick(); }

void Form1_DragDrop(double x, double y) {
  DropDraggedSymbol(x, y);
  g_dropped = true;
}
