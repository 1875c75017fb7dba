/*
 * Opens a context menu for one grid cell and applies its items to that cell. 坐标相应处理 tests the cell
 * at x, y and linee and has 弹出菜单修正 choose the items before the menu opens; the item methods reread
 * those three fields, so they must still name the same cell.
 */
#include "editing/cell_popup_menu.h"

#include <memory>

#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "model/editor_modes.h"
#include "model/score_grid.h"
#include "model/window_hooks.h"
#include "model/arc_labels.h"

namespace {

constexpr int kStaffNote = 5;

// Null when the stored position lies outside the grid, so each caller tests it.
ScoreCell* MenuCell(const 弹出菜单类& m) {
  return Cells.Contains(m.x, m.y, m.linee) ? &Cells(m.x, m.y, m.linee) : nullptr;
}

}  // namespace

弹出菜单类& CellPopupMenu() {
  static std::unique_ptr<弹出菜单类> menu;
  if (!menu) menu = std::make_unique<弹出菜单类>();
  return *menu;
}

void 弹出菜单类::改变音符上下(const std::string& direction) {
  if (ScoreCell* c = MenuCell(*this)) c->共颠倒标 = direction == "up" ? 0 : 1;
  RedrawWholePage();
}

void 弹出菜单类::改变弧线上下(const std::string& /*direction*/) {
  if (MenuCell(*this)) FlipArc(x, y, linee);
  RedrawWholePage();
}

void 弹出菜单类::跨行显示(int32_t mode) {
  if (ScoreCell* c = MenuCell(*this)) {
    if (mode == -1) c->CrossLineMark = 99;
    else if (mode == 0) c->CrossLineMark = 0;
    else if (mode == 1) c->CrossLineMark = 101;
  }
  RedrawWholePage();
}

void 弹出菜单类::组合线上下(const std::string& direction) {
  // Case matters: "UP" subtracts one, anything else adds one; two "UP" calls take 0 to -2.
  if (ScoreCell* c = MenuCell(*this)) c->BeamShift = static_cast<int16_t>(c->BeamShift + (direction == "UP" ? -1 : 1));
  RedrawWholePage();
}

void 弹出菜单类::弹出菜单修正() {
  const ScoreCell* c = MenuCell(*this);
  const bool text = c && !c->文本串.empty();
  const bool note = c && c->符号类别 == kStaffNote;
  bool noteItems = true, arcItem = true, metreItems = true;
  // A note without text keeps only noteItems; text without a note keeps only arcItem.
  if (text && note) metreItems = false;
  if (!text && note) arcItem = metreItems = false;
  if (text && !note) noteItems = metreItems = false;
  if (x < FirstNoteColumn) noteItems = arcItem = false;
  Announce(WindowHooks.MenuItemShown, "yfsx", noteItems);
  Announce(WindowHooks.MenuItemShown, "huxianshang", arcItem);
  Announce(WindowHooks.MenuItemShown, "paihaofg", metreItems);
}

void 弹出菜单类::坐标相应处理() {
  const ScoreCell* c = MenuCell(*this);
  if (!c) return;
  // An empty clef-zone cell passes, and is left with metreItems alone.
  if (c->文本串.empty() && c->符号类别 != kStaffNote && x >= FirstNoteColumn) return;
  弹出菜单修正();
  弹出标志MOUSEUP = 1;
  Announce(WindowHooks.CellMenuOpened);
  Sz(kHoverStale) = 1;
}
