#include "editing/arc_placement.h"

#include <string>
#include <string_view>

#include "editing/bar_check.h"
#include "editing/note_entry.h"
#include "editing/tool_state.h"
#include "model/option_settings.h"
#include "model/undo_rings.h"
#include "engraving/redraw_score.h"
#include "model/message_texts.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/arc_labels.h"
#include "model/window_hooks.h"
#include "notation/curve_dialog.h"
#include "platform/message_box.h"
#include "platform/vb.h"

namespace {

constexpr int kStartCode = 30;
constexpr int kEndCode = 31;

bool IsNoteLike(int code) { return code == 5 || code == -1 || code == 1 || code == 2 || code == 3; }

struct ArcKind {
  int tool;            // its Sz index
  std::string_view start, end;
  const char* button;  // its toolbar button
};
// Later rows win when more than one tool holds the value.
constexpr ArcKind kArcKinds[] = {
    {kSlurTool, kSlurStartMark, kSlurEndMark, "a11"},
    {kTieTool, kTieStartMark, kTieEndMark, "a39"},
    {kTupletTool, kTupletStartMark, kTupletEndMark, "a12"},
};

const ArcKind* ToolAt(int value) {
  const ArcKind* found = nullptr;
  for (const ArcKind& k : kArcKinds)
    if (Sz(k.tool) == value) found = &k;
  return found;
}

// Puts the label of the mark into the cell beside the labels of other arcs
// that the cell holds (a slur may end where a tie starts); a label of the
// same mark that the cell held goes (the first click's own start when the
// ends swap). Without labels the cell's text is the label alone.
void WriteLabel(int c, int r, int l, int code, std::string_view mark, double a1, double r1, double a2,
                double r2, std::string_view drop = {}) {
  ScoreCell& cell = Cells(c, r, l);
  const std::string label = WriteArcLabel(mark, ArcIdCounter, "U", a1, r1, a2, r2);
  const std::string* held = ArcLabelText(c, r, l);
  std::string kept = held ? *held : std::string();
  if (!drop.empty()) kept = WithoutArcLabel(kept, drop);
  if (!IsNoteLike(cell.符号类别)) cell.符号类别 = static_cast<int16_t>(code);
  cell.文本串 = HoldsAnyArcMark(kept) ? WithArcLabel(kept, mark, label) : label;
}

bool HoldsMark(int c, int r, int l, std::string_view mark) {
  const std::string* text = ArcLabelText(c, r, l);
  return text && HasArcMark(*text, mark);
}

constexpr const char* kSameKindHere = "这个音符已是另一条同类连线的一端，请点击别的音符。";
constexpr const char* kEndOnStart = "连线的两端不能在同一个音符上，请点击别的音符。";

// The undo step that holds what the first click of a two-click tool wrote.
const Ctrlz* g_startStep = nullptr;
int g_startSlot = -1;

int Slot(int index) { return vb::CLng(Sz(index)); }

// True when slot s lies after `from` and at or before `to`, going round the ring.
bool InRing(int s, int from, int to) {
  for (int i = from; i != to;) {
    i = i == 30 ? 0 : i + 1;
    if (i == s) return true;
  }
  return false;
}

}  // namespace

bool ArcClickRefused(int32_t column, int32_t row, int32_t line) {
  if (const ArcKind* kind = ToolAt(2)) {
    if (!HoldsMark(column, row, line, kind->start)) return false;
    MsgBox(kSameKindHere, kOkOnly);
    return true;
  }
  const ArcKind* kind = ToolAt(1);
  if (!kind) return false;
  const int startColumn = vb::CLng(Sz(kClickStartColumn));
  const int startLine = vb::CLng(Sz(kClickStartLine));
  const int startRow = vb::CLng(Sz(kClickStartRow));
  const char* refusal = nullptr;
  if (column == startColumn && row == startRow && line == startLine) {
    refusal = kEndOnStart;
  } else if (line > startLine || (line == startLine && column > startColumn)) {
    if (HoldsMark(column, row, line, kind->end)) refusal = kSameKindHere;
  } else if (HoldsMark(column, row, line, kind->start) || HoldsMark(startColumn, startRow, startLine, kind->end)) {
    refusal = kSameKindHere;
  }
  if (!refusal) return false;
  MsgBox(refusal, kOkOnly);
  return true;
}

bool PlaceArcStart(int32_t column, int32_t row, int32_t line) {
  const ArcKind* kind = ToolAt(2);
  if (!kind) return false;
  NewArcId();
  WriteLabel(column, row, line, kStartCode, kind->start, 0, 0, 0, 0);
  Sz(kind->tool) = 1;
  Sz(kClickStartColumn) = static_cast<Single>(column);
  Sz(kClickStartLine) = static_cast<Single>(line);
  Sz(kClickStartRow) = static_cast<Single>(row);
  RememberCurveStart();
  return true;
}

int32_t PlaceArcEnd(int32_t column, int32_t row, int32_t line) {
  const ArcKind* kind = ToolAt(1);
  if (!kind) return 0;
  const int startColumn = vb::CLng(Sz(kClickStartColumn));
  const int startLine = vb::CLng(Sz(kClickStartLine));
  const int startRow = vb::CLng(Sz(kClickStartRow));
  const int s = LineMapInverse.InRange(line) ? LineMapInverse(line) : 0;

  if (Sz(kSlurTool) == 1 && column != startColumn) {
    const double x1 = XFromColumnPosDraw(startColumn, line);
    const double y1 = YFromRowLine(startRow, s);
    const double x2 = XFromColumn(column, line);
    const double y2 = YFromRowLine(row, s);
    进入时初始化各点(vb::CLng((row + startRow) / 2.0), vb::CLng(x1 / 15), vb::CLng(y1 / 15), vb::CLng(x2 / 15),
              vb::CLng(y2 / 15), 0);
    ShowCurveDialog();
  }
  const double a1 = CurveDialog.a1, r1 = CurveDialog.r1, a2 = CurveDialog.a2, r2 = CurveDialog.r2;

  if (line > startLine || (line == startLine && column > startColumn)) {
    WriteLabel(column, row, line, kEndCode, kind->end, a1, r1, a2, r2);
  } else {
    // Clicked at or before the start: the two ends swap roles, and the first
    // cell is rewritten too.
    WriteLabel(column, row, line, kStartCode, kind->start, a1, r1, a2, r2);
    SaveCellForUndo(startColumn, startRow, startLine);
    WriteLabel(startColumn, startRow, startLine, kEndCode, kind->end, a1, r1, a2, r2, kind->start);
  }
  if (Sz(kSlurTool) == 1 && row == startRow) MsgBox(MessageTexts(2), kOkOnly);
  // A tuplet's notes count together at its value: while entered notes are
  // grouped, the bar of its end is grouped anew (three eighths of a triplet
  // become one beamed group), into the same undo step.
  if (Sz(kTupletTool) == 1 && Sz(kAutoGroupSwitch) == 0) {
    const bool startFirst = line > startLine || (line == startLine && column > startColumn);
    RegroupBar(startFirst ? column : startColumn, startFirst ? row : startRow, startFirst ? line : startLine);
  }

  Sz(kind->tool) = 0;
  g_startStep = nullptr;
  if (Sz(kArcToolRepeat) == 0) {
    Announce(WindowHooks.ButtonPressed, kind->button, false);
    RestoreTool();
  } else {
    Sz(kind->tool) = 2;
  }
  RedrawWholePage();
  return -2;
}

void RememberCurveStart() {
  g_startSlot = Slot(kUndoIndex);
  g_startStep = UndoRing.at(static_cast<size_t>(g_startSlot)).get();
}

void TakeBackCurveStart() {
  const Ctrlz* step = g_startStep;
  g_startStep = nullptr;
  if (!step || g_startSlot < 0 || UndoRing.at(static_cast<size_t>(g_startSlot)).get() != step) return;
  const int index = Slot(kUndoIndex);
  if (g_startSlot == index) {
    // The newest step: its cells go back and the ring steps back over it,
    // with nothing left to redo.
    step->RestoreCells();
    int back = index - 1;
    if (back < 0) back = 30;
    Sz(kUndoIndex) = static_cast<Single>(back);
    Sz(kUndoNewest) = Sz(kUndoIndex);
    const Ctrlz* before = UndoRing.at(static_cast<size_t>(back)).get();
    SetUndoEnabled(back != Slot(kUndoOldest) && before && before->count > 0);
    SetRedoEnabled(false);
  } else if (InRing(g_startSlot, index, Slot(kUndoNewest))) {
    // Undone already: the start is gone; it must not come back by a redo.
    Sz(kUndoNewest) = Sz(kUndoIndex);
    SetRedoEnabled(false);
  } else {
    // Later steps follow it: only its cells go back.
    step->RestoreCells();
  }
  RedrawWholePage();
}
