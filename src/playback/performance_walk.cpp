/*
 * Moves one part through the score in the order it is performed, following repeats, voltas, jump
 * marks, D.S. and D.C. WalkStep advances one column and then applies the rules of the column it
 * lands on; a rule that jumps goes through WalkJump, which keeps column, line and system line
 * consistent. Jumps already taken are remembered outside the position, in the part state table,
 * the settings counts and the mark cells, so walking changes shared state. SaveWalkState copies
 * that state and RestoreWalkState writes it back.
 */
#include "playback/performance_walk.h"

#include <algorithm>
#include <string>

#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/vb.h"
#include "playback/bar_fields.h"
#include "playback/compile_state.h"

namespace {

constexpr int kVoltaRow = 16;
constexpr int kJumpMarkRow = 23;
constexpr int kVoltaStart = 34;
constexpr int kJumpMark = 96;

bool InTable(int number, int part) { return number >= 0 && number <= kMaxPartStateNumber && part >= 1 && part <= 16; }

PartStateEntry& Entry(int kind, int number, int part) { return PartStateTable(kind, number, 1, part); }

bool IsPartStart(int part, const WalkPosition& pos) { return pos.Column == FirstColumn && pos.Line == 0 && part >= 1; }

// The volta rule: the pass number counts the arrivals at the volta since the
// compile (a return to the score's start does not count, a D.S. or D.C.
// starts the count again); a volta whose label does not name this pass is
// skipped to its end mark.
void VoltaRule(int part, WalkPosition& pos, ScoreCell& v) {
  // The volta cell's note fields serve as its memory: MidiKey is the pass plus one, and the other
  // three hold the counts last seen. Taking one off here cancels the increment below, so a return
  // to the start leaves the pass unchanged.
  if (Sz(kStartReturns) != v.Velocity) {
    v.Velocity = static_cast<uint8_t>(vb::CLng(Sz(kStartReturns)) & 0xFF);
    if (v.MidiKey > 1) --v.MidiKey;
  }
  if (Sz(kDalSegnoJumps) != v.SoundLength) {
    v.SoundLength = vb::CLng(Sz(kDalSegnoJumps));
    v.MidiKey = 1;
  }
  if (Sz(kDaCapoJumps) != v.Duration) {
    v.Duration = Sz(kDaCapoJumps);
    v.MidiKey = 1;
  }
  // The cap keeps the byte from wrapping to 0. After a reset to 1, the next arrival gives 2, which
  // is pass 1.
  if (v.MidiKey < 255) ++v.MidiKey;
  const int pass = v.MidiKey - 1;
  bool skip = false;
  for (int i : {1, 3, 5, 7}) {
    const std::string ch = vb::MidChars(v.文本串, i, 1);
    double value = 0;
    if (!ch.empty() && vb::ParseNumber(ch, value) && value == pass) skip = true;
  }
  if (!skip) return;
  const int m = Cells.Read(pos.Column, kBarRow, pos.Line).音符头;
  if (!InTable(m, part)) return;
  const PartStateEntry& end = Entry(10, m, part);
  // A volta whose end mark was never written is played, not skipped.
  if (end.Column == 0 && end.Line == 0) return;
  WalkJump(part, pos, end.Column, end.Line);
}

void JumpMarkRule(int part, WalkPosition& pos, ScoreCell& j) {
  // The mark alternates: an arrival with 0 only arms it, and the next one disarms it and jumps to
  // the column in Velocity and the line in SoundLength.
  if (j.yingl == 1) {
    j.yingl = 0;
    WalkJump(part, pos, j.Velocity, j.SoundLength);
  } else {
    j.yingl = 1;
  }
}

void RepeatEndRule(int part, WalkPosition& pos, const ScoreCell& bar) {
  const int m = RepeatEndNumber(bar);
  // A repeat end whose number the table cannot keep is passed through, so
  // that it cannot repeat without end.
  if (!InTable(m, part)) return;
  PartStateEntry& end = Entry(2, m, part);
  if (end.Flag != 0) return;
  // Set before the jump, so the next arrival at this repeat end passes through instead of looping.
  end.Flag = 1;
  const int k = PairedRepeatStart(bar);
  const PartStateEntry& start = Entry(1, InTable(k, part) ? k : 0, part);
  WalkJump(part, pos, start.Column, start.Line);
  // Tested after the jump, because it asks where the walk landed; the volta rule compares this
  // count with its own.
  if (IsPartStart(part, pos)) Sz(kStartReturns) += 1;
}

void BarKindRule(int part, WalkPosition& pos, const ScoreCell& bar) {
  switch (bar.符号类别) {
    case 242:
    case 249: RepeatEndRule(part, pos, bar); return;
    case 243: {
      PartStateEntry& back = Entry(3, 0, part);
      if (back.Flag != 0) return;
      back.Flag = 1;
      const PartStateEntry& target = Entry(2, 0, part);
      WalkJump(part, pos, target.Column, target.Line);
      return;
    }
    case 244:
      // This bar ends the part only once its D.S. or D.C. has been taken; before that the walk
      // passes it.
      if (Entry(5, 0, part).Flag == 1 || Entry(6, 0, part).Flag == 1) pos.Done = 1;
      return;
    case 245:
    case 246: {
      // Clearing the number 0 flags lets those repeats be taken again after the jump.
      Entry(2, 0, part).Flag = 0;
      Entry(3, 0, part).Flag = 0;
      PartStateEntry& jump = Entry(bar.符号类别 == 245 ? 5 : 6, 0, part);
      if (jump.Flag != 0) return;
      jump.Flag = 1;
      if (bar.符号类别 == 245) {
        const PartStateEntry& segno = Entry(7, 0, part);
        WalkJump(part, pos, segno.Column, segno.Line);
        Sz(kDalSegnoJumps) += 1;
      } else {
        // Part p starts on line p - 1, which makes SystemLine 0.
        WalkJump(part, pos, FirstColumn, part - 1);
        Sz(kDaCapoJumps) += 1;
      }
      return;
    }
    default: return;
  }
}

}  // namespace

void WalkJump(int part, WalkPosition& pos, int column, int line) {
  pos.SystemLine = line - part + 1;
  pos.Column = column;
  pos.Line = line;
}

void WalkStep(int part, WalkPosition& pos) {
  pos.Column += 1;
  if (pos.Column > ColumnsPerRow - 1) {
    pos.Column = FirstColumn;
    pos.SystemLine += std::max(1, vb::CLng(Sz(kVoices)));
    if (pos.SystemLine + part - 1 > Sz(kLastLineIndex)) pos.Done = 1;
  }
  pos.Line = pos.SystemLine + part - 1;
  if (part < 1 || part > 16 || !Cells.Contains(pos.Column, kBarRow, pos.Line)) return;
  if (Cells.Read(pos.Column, kVoltaRow, pos.Line).符号类别 == kVoltaStart) {
    VoltaRule(part, pos, Cells(pos.Column, kVoltaRow, pos.Line));
    // A volta column ends the step here, so its jump mark and bar kind are not looked at.
    return;
  }
  if (Cells.Read(pos.Column, kJumpMarkRow, pos.Line).符号类别 == kJumpMark)
    JumpMarkRule(part, pos, Cells(pos.Column, kJumpMarkRow, pos.Line));
  // The jump mark may have moved the position, so the bar rule reads the column jumped to, which
  // has to be checked anew.
  if (!Cells.Contains(pos.Column, kBarRow, pos.Line)) return;
  BarKindRule(part, pos, Cells.Read(pos.Column, kBarRow, pos.Line));
}

KeptWalkState SaveWalkState() {
  KeptWalkState kept;
  for (int part = 1; part <= 16; ++part)
    for (int kind : {2, 3, 5, 6})
      for (int number = 0; number <= kMaxPartStateNumber; ++number) {
        const int16_t flag = Entry(kind, number, part).Flag;
        // Flags of 0 are left out and the restore does not clear them, so it relies on the table
        // having been reset beforehand.
        if (flag != 0) kept.Flags.push_back({{kind, number, part}, flag});
      }
  for (int i = 0; i < 3; ++i) kept.Counts[i] = Sz(kStartReturns + i);
  const int lastLine = std::min(Cells.LineHi(), vb::CLng(Sz(kLastLineIndex)) + 16);
  for (int line = 0; line <= lastLine; ++line)
    for (int column = FirstColumn; column <= ColumnsPerRow - 1; ++column) {
      if (!Cells.Contains(column, kBarRow, line)) continue;
      const ScoreCell& v = Cells.Read(column, kVoltaRow, line);
      if (v.符号类别 == kVoltaStart) kept.Voltas[{column, line}] = {v.MidiKey, v.Velocity, v.SoundLength, v.Duration};
      const ScoreCell& j = Cells.Read(column, kJumpMarkRow, line);
      if (j.符号类别 == kJumpMark) kept.JumpMarks[{column, line}] = j.yingl;
    }
  return kept;
}

void RestoreWalkState(const KeptWalkState& kept) {
  for (const auto& [key, flag] : kept.Flags) Entry(key[0], key[1], key[2]).Flag = flag;
  for (int i = 0; i < 3; ++i) Sz(kStartReturns + i) = kept.Counts[i];
  for (const auto& [at, v] : kept.Voltas) {
    if (!Cells.Contains(at.first, kVoltaRow, at.second)) continue;
    ScoreCell& cell = Cells(at.first, kVoltaRow, at.second);
    // In a cell that no longer holds the mark, these fields may belong to a note, and writing them
    // would change its key, velocity and lengths.
    if (cell.符号类别 != kVoltaStart) continue;
    cell.MidiKey = v.PassCount;
    cell.Velocity = v.Returns;
    cell.SoundLength = v.DsJumps;
    cell.Duration = v.DcJumps;
  }
  for (const auto& [at, armed] : kept.JumpMarks) {
    if (!Cells.Contains(at.first, kJumpMarkRow, at.second)) continue;
    ScoreCell& cell = Cells(at.first, kJumpMarkRow, at.second);
    if (cell.符号类别 == kJumpMark) cell.yingl = armed;
  }
}
