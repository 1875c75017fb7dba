// The context menu of a cell ("弹出菜单"): a right press on a staff note, an
// arc end or a clef-zone cell opens it; its items force a note's stem up or
// down, turn an arc to the other side, move a beam up or down and show a
// note on the line above or below its own.
#pragma once

#include <cstdint>
#include <string>

class 弹出菜单类 {
 public:
  int32_t x = 0;      // column of the cell the menu was opened on
  int32_t y = 0;      // its row
  int32_t linee = 0;  // its line
  int32_t 弹出标志MOUSEUP = 0;  // 1 from the menu's popping up to the next left press

  // "朝上" / "朝下": the note's stem forced up ("up") or down.
  void 改变音符上下(const std::string& direction);
  // "改变弧线的上下": the arc whose label the cell carries turns over.
  void 改变弧线上下(const std::string& direction);
  // "显示在上行" (-1), "显示在原行" (0), "显示在下行" (1).
  void 跨行显示(int32_t mode);
  // Shows the items that fit the cell and hides the others.
  void 弹出菜单修正();
  // Opens the menu for the cell, when the cell has something to offer.
  void 坐标相应处理();
  // "向上" ("UP") / "向下": the cell's beam one step up or down.
  void 组合线上下(const std::string& direction);
};

// The one context-menu object, created on first use.
弹出菜单类& CellPopupMenu();
