#include "editing/cursor_control.h"

#include <algorithm>
#include <cmath>

#include "editing/entry_cursor.h"
#include "editing/input_dispatcher.h"
#include "editing/tool_state.h"
#include "model/cell_routines.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/window_hooks.h"
#include "platform/vb.h"

int32_t FarthestCursorColumn = 0;
int32_t MidiStepMode = 0;
int32_t MidiStepValue = 0;

namespace {


// The last display position the line map holds.
int32_t LastPosition() {
  const int32_t lastLine = std::min(vb::CLng(static_cast<double>(Sz(kLastLineIndex)) + 18), LineMap.Upper);
  return std::max(0, LineMapInverse(std::max(0, lastLine)));
}

// The grid line at a display position; -1 before the first.
int32_t LineAt(int32_t p) {
  if (p < 0) return -1;
  return LineMap(std::min(p, LastPosition()));
}

int32_t Voices() { return std::max<int32_t>(1, vb::CInt(Sz(kVoices))); }

int32_t VoiceOf(int32_t line) { return vb::Mod(line, Voices()); }

void ScrollCursorIntoView() {
  if (CursorLine < Sz(kFirstShown) || CursorLine > Sz(kFirstShown) + VisibleLineCount() - 1) {
    Sz(kFirstShown) = static_cast<Single>(CursorLine);
    Announce(WindowHooks.ScrollTo, CursorLine);
  }
}

}  // namespace

int32_t CursorGridLine() {
  return LineMap(std::clamp(CursorLine, 0, LastPosition()));
}

void ClampCursor() {
  CursorColumn = std::clamp(CursorColumn, FirstEntryColumn(), ColumnsPerRow);
  CursorLine = std::clamp(CursorLine, 0, LastPosition());
}

void GrowScoreAtCursor() {
  if (CursorGridLine() <= Sz(kLastLineIndex) && CursorLine <= LastPosition()) return;
  const int32_t before = vb::CLng(Sz(kLastLineIndex));
  if (!GrowScoreLines(Sz(kLastLineIndex) + 16)) {
    // The tables end here: the cursor stays on the last line.
    CursorLine = LineMapInverse(std::clamp(vb::CLng(Sz(kLastLineIndex)), 0, LineMapInverse.Upper));
    return;
  }
  CarryLineStarts(before + 1, vb::CLng(Sz(kLastLineIndex)));
  BuildLineMap();
  ComputeLineHeights();
}

void 修正光标() {
  const int32_t n = Voices();
  const int32_t voice = VoiceOf(CursorGridLine());
  // The line's start columns hold its clef, key and metre: a cursor moved
  // back into them goes on to the end of the voice's previous line.
  if (CursorColumn < FirstEntryColumn()) {
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t line = LineAt(CursorLine - i);
      if (line < 0) {
        CursorColumn = FirstEntryColumn();
        break;
      }
      if (VoiceOf(line) == voice) {
        CursorLine -= i;
        CursorColumn = ColumnsPerRow;
        break;
      }
    }
  }
  if (CursorColumn > ColumnsPerRow) {
    CursorColumn = FirstEntryColumn();
    for (int32_t i = 1; i <= n; ++i) {
      if (VoiceOf(LineAt(CursorLine + i)) == voice) {
        CursorLine += i;
        break;
      }
    }
  }
}

void KeepEntryOnShownColumns() {
  if (CursorColumn <= ColumnsPerRow - 1) return;
  CursorColumn = ColumnsPerRow + 1;
  修正光标();
}

void 光标控制(const std::string& command) {
  if (CursorColumn > FarthestCursorColumn) FarthestCursorColumn = CursorColumn;
  if (command == "回头") {
    if (CursorColumn >= FirstNoteColumn) CursorColumn -= 1;
    修正光标();
  } else if (command == "向后") {
    CursorColumn += 1;
    修正光标();
  } else if (command == "大回头") {
    // Back to the start of the first line of the cursor's voice.
    const int32_t voice = VoiceOf(CursorGridLine());
    for (int32_t p = 0; p <= CursorLine; ++p)
      if (VoiceOf(LineAt(p)) == voice) {
        CursorLine = p;
        break;
      }
    CursorColumn = FirstEntryColumn();
  } else if (command == "大向后") {
    CursorColumn = std::clamp(FarthestCursorColumn, FirstEntryColumn(), ColumnsPerRow);
  } else if (command == "上一行") {
    if (CursorLine > 0) CursorLine -= 1;
  } else if (command == "下一行") {
    CursorLine += 1;
  } else if (command == "打开节拍器") {
    Sz(kAccompanimentOff) = 0;
  } else if (command == "停止节拍器") {
    Sz(kAccompanimentOff) = 1;
  } else if (command == "输入音符间距方式") {
    Sz(kEntrySpacingMode) = std::fabs(Sz(kEntrySpacingMode) - 1);
  }
  GrowScoreAtCursor();
  ScrollCursorIntoView();
}

int32_t DurationLineAdvance(int32_t durationLines, bool wide) {
  switch (durationLines) {
    case 0: return wide ? 4 : 1;
    case 1: return 2;
    case 2: case 3: return 1;
    case 4: return wide ? 8 : 4;
    case 5: return wide ? 12 : 6;
    case 6: return wide ? 16 : 8;
    default: return -1;
  }
}

int32_t ValueClassAdvance(int32_t valueClass, bool wide) {
  switch (valueClass) {
    case 32: case 16: return 1;
    case 8: return 2;
    case 4: return wide ? 4 : 1;
    case 2: return wide ? 8 : 4;
    case 3: return wide ? 12 : 6;
    case 1: return wide ? 16 : 8;
    default: return 0;
  }
}

void 简谱专用输入法(int32_t, int32_t) {
  ClampCursor();
  // 1. A bar line at the cursor: the entry goes two columns on, where the
  // first note of a bar stands (as the MIDI-keyboard entry and the tidy pass
  // put it), so that entered bars keep the width of the automatic bar lines.
  if (Cells.Read(CursorColumn, kBarRow, CursorGridLine()).符号类别 != 0) {
    CursorColumn += 2;
    修正光标();
  }
  KeepEntryOnShownColumns();
  // 2.-3. Growth and scroll.
  GrowScoreAtCursor();
  if (CursorLine > Sz(kFirstShown) + VisibleLineCount() - 1) {
    Sz(kFirstShown) = static_cast<Single>(CursorLine);
    Announce(WindowHooks.ScrollTo, CursorLine);
  }
  // 4. The current tool at the cursor, as a click on the middle line.
  EntryX = vb::CLng(XFromColumn(CursorColumn, CursorGridLine()));
  EntryY = vb::CLng(YFromRowLine(23, CursorLine));
  PlaceSymbolAtCursor(0);
  // 5. The cursor moves on by the written value.
  const int32_t advance = DurationLineAdvance(vb::CLng(Sz(kDurationLines)), Sz(kEntrySpacingMode) == 0);
  if (advance < 0) return;
  CursorColumn += advance;
  修正光标();
}
