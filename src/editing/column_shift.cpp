// Column insert and delete: in all voices of a system (the rest of the score
// flowing on through the following systems), or on one voice line with the
// bar lines staying where they are, and the moves of the lyric texts that go
// with a whole line inserted or deleted in all voices.
#include <algorithm>
#include <vector>

#include "editing/block_cells.h"
#include "editing/block_editor.h"
#include "editing/tool_state.h"
#include "model/cell_routines.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"

namespace {

// Positions in reading order. A line holds W = ColumnsPerRow - wrap
// positions (columns wrap .. ColumnsPerRow - 1); position W of a line, the
// column ColumnsPerRow that the page does not show, counts as the first
// position of the next system.
struct Layout {
  int voices;
  int wrap;
  int width;  // W
};

Layout CurrentLayout() {
  Layout l;
  l.voices = VoicesPerSystem();
  l.wrap = WrapColumn();
  l.width = ColumnsPerRow - l.wrap;
  if (l.width < 1) l.width = 1;
  return l;
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }

// The reading-order position of a column within its voice.
long Position(const Layout& l, int line, int column) {
  return static_cast<long>(SystemStart(line) / l.voices) * l.width + (column - l.wrap);
}

// The column and line of a position of the voice.
void FromPosition(const Layout& l, long position, int voice, int& line, int& column) {
  const int system = FloorDiv(static_cast<int>(position), l.width);
  column = l.wrap + FloorMod(static_cast<int>(position), l.width);
  line = system * l.voices + voice;
}

int VoiceOf(int line) { return line - SystemStart(line); }

// The columns per operation of the one-voice shifts: a whole line counts as
// one line of positions.
int OneVoiceAmount() {
  int m = vb::CLng(Sz(kInsertDeleteAmount));
  if (m == ColumnsPerRow - FirstColumn && Sz(kBlockStartColumn) >= FirstNoteColumn)
    m -= FirstNoteColumn - FirstColumn;
  return m;
}

bool WholeLineAmount() { return vb::CLng(Sz(kInsertDeleteAmount)) == ColumnsPerRow - FirstColumn; }

// The last line (or -1 when no line would grow) that an all-voice insert of n
// columns at the act point needs: the last occupied column of the score in
// reading order moves furthest.
int LastLineNeededByInsert(const Layout& l, int n) {
  const int clickColumn = vb::CLng(Sz(kActColumn));
  const int clickSystem = SystemStart(vb::CLng(Sz(kActLine)));
  int needed = -1;
  for (int system = SystemStart(vb::CLng(Sz(kLastLineIndex))); system >= clickSystem && needed < 0;
       system -= l.voices) {
    for (int line = system; line <= system + l.voices - 1; ++line) {
      if (!Cells.Contains(FirstColumn, kCountRow, line)) continue;
      const int low = system == clickSystem ? clickColumn : l.wrap;
      for (int c = ColumnsPerRow; c >= low; --c) {
        if (!ColumnOccupied(c, line)) continue;
        const int t = c - l.wrap + n;
        needed = std::max(needed, line + static_cast<int>(vb::Fix(static_cast<double>(t) / l.width)) * l.voices);
        break;
      }
    }
  }
  return needed;
}

// The line texts that a whole-line insert moves on need one system of room
// after the last of them.
int LastLineNeededByTexts(const Layout& l) {
  if (!(Sz(kEntryMode) == 9 && Sz(kInsertAllVoices) == 1 && WholeLineAmount())) return -1;
  const int first = SystemStart(vb::CLng(Sz(kActLine)));
  for (int i = std::min(vb::CLng(Sz(kLastLineIndex)), LineTexts.Upper); i >= first && i >= 0; --i)
    if (!LineTexts(i).empty()) return i + l.voices;
  return -1;
}

// One slot of a one-voice shift: a column a moved column may land on.
struct Slot {
  int line;
  int column;
};

// A column of the voice to move, with the slot it stands in.
struct Source {
  int line;
  int column;
  long slot;
};

// The slots and the moving columns of one voice from the act point on.
// Bar-line columns are no slots: they stay where they are. The walk ends at
// the first bar line when stopAtBar is set (the bar line itself not taken),
// else at the score's last line. Returns the last line walked; barFound tells
// whether the walk ended at a bar line.
int CollectVoiceSlots(const Layout& l, bool stopAtBar, std::vector<Slot>& slots, std::vector<Source>& sources,
                      bool& barFound) {
  barFound = false;
  const ScoreGrid& grid = Cells;
  const int first = vb::CLng(Sz(kActLine));
  const int clickColumn = vb::CLng(Sz(kActColumn));
  int walked = first;
  if (clickColumn < grid.ColumnLo() || clickColumn > ColumnsPerRow || first < 0) return walked;
  for (int line = first; line <= Sz(kLastLineIndex); line += l.voices) {
    if (!grid.Contains(FirstColumn, kCountRow, line)) break;
    walked = line;
    for (int c = line == first ? clickColumn : l.wrap; c <= ColumnsPerRow; ++c) {
      const bool bar = grid(c, kBarRow, line).符号类别 != 0;
      if (bar && stopAtBar) {
        barFound = true;
        return walked;
      }
      if (bar) continue;
      // The column the page does not show stands in the slot of the next
      // system's first column.
      if (ColumnOccupied(c, line)) sources.push_back({line, c, static_cast<long>(slots.size())});
      if (c <= ColumnsPerRow - 1) slots.push_back({line, c});
    }
  }
  return walked;
}

// Extends the slots into the voice's lines after lastLine, which lie past the
// score's end and are empty.
void ExtendSlots(const Layout& l, int lastLine, std::vector<Slot>& slots, long count) {
  int line = lastLine + l.voices;
  int column = l.wrap;
  while (static_cast<long>(slots.size()) < count) {
    slots.push_back({line, column});
    if (++column > ColumnsPerRow - 1) {
      column = l.wrap;
      line += l.voices;
    }
  }
}

// Grows the score to last when it ends before, the new lines in the clef and
// key of the lines before them, as part of the edit's undo step.
void GrowAndCarry(int last) {
  const int before = vb::CLng(Sz(kLastLineIndex));
  if (last <= before) return;
  GrowScoreLines(static_cast<Single>(last));
  CarryLineStarts(before + 1, last, true);
}

// Inserts m columns in the voice: every moving column advances m slots,
// passing the bar lines. With stopAtBar the columns up to the next bar line
// move (nothing when no bar line follows) and those pushed past it are
// dropped; else the rest of the voice moves and the score grows to hold it.
bool InsertInVoice(int m, bool stopAtBar) {
  if (m <= 0) return true;
  const Layout l = CurrentLayout();
  std::vector<Slot> slots;
  std::vector<Source> sources;
  bool barFound = false;
  const int lastLine = CollectVoiceSlots(l, stopAtBar, slots, sources, barFound);
  if (sources.empty() || (stopAtBar && !barFound)) return true;
  const bool grow = !stopAtBar;
  if (grow) {
    ExtendSlots(l, lastLine, slots, sources.back().slot + m + 1);
    const int needed = slots[static_cast<size_t>(sources.back().slot + m)].line;
    if (needed > kMaxLastLine) {
      ReportScoreTooLong();
      return false;
    }
    GrowAndCarry(needed);
  }
  for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
    const long target = it->slot + m;
    if (target >= static_cast<long>(slots.size())) {
      DropColumn(it->column, it->line);
      continue;
    }
    const Slot& to = slots[static_cast<size_t>(target)];
    MoveColumn(it->column, it->line, to.column, to.line);
  }
  return true;
}

// Deletes m columns in the voice: every moving column goes back m slots,
// passing the bar lines; those that would land before the act point are
// dropped.
void DeleteInVoice(int m, bool stopAtBar) {
  if (m <= 0) return;
  const Layout l = CurrentLayout();
  std::vector<Slot> slots;
  std::vector<Source> sources;
  bool barFound = false;
  CollectVoiceSlots(l, stopAtBar, slots, sources, barFound);
  for (const Source& s : sources) {
    const long target = s.slot - m;
    if (target < 0) {
      DropColumn(s.column, s.line);
      continue;
    }
    const Slot& to = slots[static_cast<size_t>(target)];
    MoveColumn(s.column, s.line, to.column, to.line);
  }
}

}  // namespace

bool AllVoiceInsertFits() {
  const Layout l = CurrentLayout();
  const int n = static_cast<int>(vb::Fix(Sz(kCopyCount) / l.voices));
  if (n <= 0) return true;
  return std::max(LastLineNeededByInsert(l, n), LastLineNeededByTexts(l)) <= kMaxLastLine;
}

bool EditCopy::Yidongn() {
  const Layout l = CurrentLayout();
  const int n = static_cast<int>(vb::Fix(Sz(kCopyCount) / l.voices));
  if (n <= 0) return true;
  const int needed = std::max(LastLineNeededByInsert(l, n), LastLineNeededByTexts(l));
  if (needed > kMaxLastLine) {
    ReportScoreTooLong();
    return false;
  }
  const int lastSystem = SystemStart(vb::CLng(Sz(kLastLineIndex)));
  GrowAndCarry(needed);
  // The texts move once the score has room for all of them.
  if (WholeLineAmount()) {
    int first = SystemStart(vb::CLng(Sz(kActLine)));
    插入一行文本(first);
  }

  const int clickColumn = vb::CLng(Sz(kActColumn));
  const int clickSystem = SystemStart(vb::CLng(Sz(kActLine)));
  // From the end of the score backwards, so that every target is empty
  // before it is written.
  for (int system = lastSystem; system >= clickSystem; system -= l.voices) {
    const int low = system == clickSystem ? clickColumn : l.wrap;
    for (int c = ColumnsPerRow; c >= low; --c) {
      for (int line = system + l.voices - 1; line >= system; --line) {
        if (!ColumnOccupied(c, line)) continue;
        const int t = c - l.wrap + n;
        const int newColumn = l.wrap + vb::Mod(t, l.width);
        const int newLine = line + static_cast<int>(vb::Fix(static_cast<double>(t) / l.width)) * l.voices;
        MoveColumn(c, line, newColumn, newLine);
      }
    }
  }
  return true;
}

void EditCopy::Yidongna() {
  const Layout l = CurrentLayout();
  const int n = static_cast<int>(vb::Fix(Sz(kCopyCount) / l.voices));
  if (n >= 0) return;
  if (WholeLineAmount()) {
    int first = SystemStart(vb::CLng(Sz(kActLine)));
    删除一行文本(first);
  }
  const int clickColumn = vb::CLng(Sz(kActColumn));
  const int clickSystem = SystemStart(vb::CLng(Sz(kActLine)));
  const long clickPosition = Position(l, clickSystem, clickColumn);
  // From the act point forwards: every target has been moved on before.
  for (int system = clickSystem; system <= Sz(kLastLineIndex); system += l.voices) {
    const int low = system == clickSystem ? clickColumn : l.wrap;
    for (int c = low; c <= ColumnsPerRow; ++c) {
      for (int line = system; line <= system + l.voices - 1; ++line) {
        if (!ColumnOccupied(c, line)) continue;
        const long position = Position(l, line, c) + n;
        if (position < clickPosition) {
          DropColumn(c, line);
          continue;
        }
        int newLine = 0, newColumn = 0;
        FromPosition(l, position, VoiceOf(line), newLine, newColumn);
        MoveColumn(c, line, newColumn, newLine);
      }
    }
  }
}

void EditCopy::Yidongc() { InsertInVoice(OneVoiceAmount(), true); }

bool EditCopy::YidongE() { return InsertInVoice(OneVoiceAmount(), false); }

void EditCopy::Yidongd() { DeleteInVoice(OneVoiceAmount(), Sz(kShiftBeyondBar) == 0); }

void EditCopy::插入一行文本(int32_t& firstLine) {
  if (!(Sz(kEntryMode) == 9 && Sz(kInsertAllVoices) == 1)) return;
  const int voices = VoicesPerSystem();
  for (int i = std::min(vb::CLng(Sz(kLastLineIndex)), LineTexts.Upper); i >= 0; --i) {
    if (i <= firstLine + voices - 1 || i - voices < LineTexts.Lower) continue;
    LineTexts(i) = LineTexts(i - voices);
    LineTexts(i - voices) = "";
  }
}

void EditCopy::删除一行文本(int32_t& firstLine) {
  if (!(Sz(kEntryMode) == 9 && Sz(kDeleteAllVoices) == 1)) return;
  const int voices = VoicesPerSystem();
  const int last = vb::CLng(Sz(kLastLineIndex));
  for (int i = std::max(0, firstLine); i <= last; ++i) {
    if (i + voices > LineTexts.Upper) {
      LineTexts(i) = "";
      continue;
    }
    LineTexts(i) = LineTexts(i + voices);
    LineTexts(i + voices) = "";
  }
}
