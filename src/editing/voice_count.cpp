#include "editing/voice_count.h"

#include <algorithm>
#include <string>

#include "editing/block_cells.h"
#include "editing/block_editor.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "model/editor_modes.h"
#include "model/message_texts.h"
#include "model/cell_routines.h"
#include "model/new_score.h"
#include "model/option_settings.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/undo_rings.h"
#include "model/window_hooks.h"
#include "notation/grid_upkeep.h"
#include "platform/message_box.h"
#include "platform/vb.h"
#include "playback/compile_state.h"
#include "playback/score_compiler.h"

namespace {

constexpr int kMaxVoices = 16;
constexpr int kLineStartCode = 19;

// With no percussion voice among voices 0..15, voice index 9 becomes one.
// The score's initial settings take it too, so that the page pass, which
// brings them back at the top of the score, keeps it.
void MakePercussionVoice() {
  Single sum = 0;
  for (int v = kDrumFlagBase; v <= kDrumFlagBase + 15; ++v) sum += Sz(v);
  if (sum != 0) return;
  Sz(kDrumFlagBase + 9) = 1;
  Sz(kInstrumentBase + 9) = 35;
  Sz(kPlayStyleBase + 9) = 0;
  ChangeMark& initial = ChangeMarkTable(0);
  initial.DrumFlag[9] = 1;
  initial.Instrument[9] = 35;
  initial.PlayStyle[9] = 0;
}

void UnmarkBlock() {
  Sz(kBlockMarked) = 0;
  ClearCopyMarks();
}

bool LineInGrid(int line) { return line >= 0 && Cells.Contains(FirstColumn, kCountRow, line); }

// The grid lines written by a conversion are empty or hold what the
// conversion itself put there; the counts only grow.
void AddToCount(int column, int line, int amount) {
  ScoreCell& count = Cells(column, kCountRow, line);
  count.符号类别 = static_cast<int16_t>(count.符号类别 + amount);
}

// Moves every symbol of rows -3..44 of the line's note columns by step rows
// (-1 up, +1 down). The symbol pushed out of the rows in use lowers its
// column's count.
void ShiftRows(int line, int step) {
  Sz(kSkipToolRecord) = 1;
  if (LineInGrid(line)) {
    const ScoreGrid& grid = Cells;
    const int leaving = step < 0 ? -3 : 44;
    OpenStepAtFirstChange();
    for (int c = FirstNoteColumn; c <= ColumnsPerRow - 1; ++c) {
      if (grid(c, leaving, line).符号类别 != 0) {
        SaveBeforeChange(c, kCountRow, line);
        AddToCount(c, line, -1);
      }
      if (step < 0) {
        for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
          PutCell(c, r - 1, line, PackCell(grid(c, r, line)));
          EmptyCell(c, r, line);
        }
      } else {
        for (int r = kBottomPitchRow - 1; r >= kTopPitchRow; --r) {
          PutCell(c, r + 1, line, PackCell(grid(c, r, line)));
          EmptyCell(c, r, line);
        }
      }
    }
    CloseStepAtFirstChange();
  }
  Sz(kScoreModified) = 1;
  UnmarkBlock();
  RedrawWholePage();
}

}  // namespace

int ConfirmVoiceChange(int32_t n) {
  if (static_cast<Single>(n) == Sz(kVoices)) return 1;
  const int answer = MsgBox(MessageTexts(27), kYesNo + kExclamation + kDefaultButton2, MessageTexts(28));
  return answer == kYes ? 2 : 0;
}

void ConvertVoiceCount(float oldCount, float newCount) {
  const int from = vb::CLng(oldCount);
  const int to = vb::CLng(newCount);
  if (from < 1 || from > kMaxVoices || to < 1 || to > kMaxVoices || to == from) return;
  if (to < from) {
    MsgBox("只能转换到更多的声部，本次操作未执行。", kOkOnly + kExclamation);
    return;
  }
  // Every old system s becomes system s of the new layout, so the new layout
  // holds as many systems as the old one.
  const int last = vb::CLng(Sz(kLastLineIndex));
  const int lastSystem = last / from;
  const int newLast = (lastSystem + 1) * to - 1;
  if (newLast > kMaxLastLine) {
    ReportScoreTooLong();
    return;
  }
  if (newLast > Sz(kLastLineIndex)) GrowScoreLines(static_cast<Single>(newLast));
  ResetUndoRing();

  const ScoreGrid& grid = Cells;
  // From the last system back and from the bottom voice up, so that every
  // target is emptied before it is written.
  for (int s = lastSystem; s >= 0; --s) {
    const int newSystemEnd = to * s + to - 1;
    for (int line = from * s + from - 1; line >= from * s; --line) {
      if (!LineInGrid(line)) continue;
      const int voice = line - from * s;
      const int target = to * s + voice;
      const bool bottom = voice == from - 1;
      for (int c = ColumnsPerRow; c >= FirstColumn; --c) {
        if (grid(c, kCountRow, line).符号类别 == 0) continue;
        // The added voices take the bottom voice's bar lines.
        if (bottom && grid(c, kBarRow, line).符号类别 != 0) {
          const PackedCell bar = PackCell(grid(c, kBarRow, line));
          for (int added = to * s + from; added <= newSystemEnd; ++added) {
            CopyEditedFields(Cells(c, kBarRow, added), bar);
            AddToCount(c, added, 1);
          }
        }
        for (int r = -3; r <= 57; ++r) {
          if (grid(c, r, line).符号类别 == 0) continue;
          const PackedCell fields = PackCell(grid(c, r, line));
          ClearCell(c, r, line);
          if (fields.符号类别 == kLineStartCode) {
            // The lines from the target to the end of its system that have
            // no line start yet get this voice's clef and key: each voice
            // keeps its own, the added voices take the bottom voice's.
            // The target's count comes with the moved count row; on the lines
            // below it the count rises with the new cell, since an added voice
            // may already hold the bottom voice's bar-row cell in this column.
            for (int l = target; l <= newSystemEnd; ++l) {
              if (grid(c, r, l).符号类别 == kLineStartCode) continue;
              if (l != target && grid(c, r, l).符号类别 == 0) AddToCount(c, l, 1);
              ScoreCell& start = Cells(c, r, l);
              start.符号类别 = kLineStartCode;
              start.音符头 = fields.音符头;
              start.升降记号 = fields.升降记号;
            }
          }
          CopyEditedFields(Cells(c, r, target), fields);
        }
      }
      if (LineTexts.InRange(line) && LineTexts.InRange(target)) {
        std::string text = std::move(LineTexts(line));
        LineTexts(line).clear();
        LineTexts(target) = std::move(text);
      }
    }
  }

  Sz(kVoices) = static_cast<Single>(to);
  Announce(WindowHooks.VoicesChanged);
  if (to == 16) MakePercussionVoice();
  Sz(kScoreModified) = 1;
  UnmarkBlock();
  TrimScoreLines();
  RedrawWholePage();
}

void SetVoiceCount(int32_t& n) {
  if (n < 1 || n > kMaxVoices) return;
  const int answer = ConfirmVoiceChange(n);
  if (answer == 0) return;
  Sz(kVoices) = static_cast<Single>(n);
  Announce(WindowHooks.VoicesChanged);
  if (answer == 2) {
    ClearBarLines();
    // The bar lines of the old grouping cannot come back into the new one.
    ResetUndoRing();
  }
  if (n > 8) MakePercussionVoice();
  Announce(WindowHooks.VoiceCountSet);
}

void ClearBarLines() {
  Sz(kSettingsFirstVoice) = 0;
  const ScoreGrid& grid = Cells;
  const int last = vb::CLng(Sz(kLastLineIndex));
  OpenStepAtFirstChange();
  for (int line = 0; line <= last && LineInGrid(line); ++line) {
    for (int c = FirstColumn; c <= ColumnsPerRow - 1; ++c) {
      if (grid(c, kCountRow, line).符号类别 == 0 || grid(c, kBarRow, line).符号类别 == 0) continue;
      SaveBeforeChange(c, kBarRow, line);
      SaveBeforeChange(c, kCountRow, line);
      ScoreCell& bar = Cells(c, kBarRow, line);
      bar.符号类别 = 0;
      bar.文本串.clear();
      LowerColumnCount(c, line);
    }
  }
  CloseStepAtFirstChange();
  Sz(kScoreModified) = 1;
  UnmarkBlock();
}

void ShiftRowsUp(int32_t& line) { ShiftRows(line, -1); }

void ShiftRowsDown(int32_t& line) { ShiftRows(line, 1); }

void AutoFillRests() {
  Sz(kSkipToolRecord) = 1;
  FillRestsFlag = 1;
  CompileScore();
  RedrawWholePage();
  FillRestsFlag = 0;
}
