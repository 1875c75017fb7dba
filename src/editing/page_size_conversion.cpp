#include "editing/page_size_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "editing/block_editor.h"
#include "editing/note_entry.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "model/cell_routines.h"
#include "model/editor_modes.h"
#include "model/option_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/window_hooks.h"
#include "platform/message_box.h"
#include "platform/vb.h"
#include "playback/score_compiler.h"

namespace {

constexpr int kCornerMarker = 1011;

void SetCorner(int column, int row, int line, int first) {
  Sz(first) = static_cast<Single>(column);
  Sz(first + 1) = static_cast<Single>(row);
  Sz(first + 2) = static_cast<Single>(line);
}

// The last line a paste from line 0 needs for entries buffer entries.
int LastLineForPaste(int entries) {
  const int voices = std::max(1, vb::CLng(Sz(kVoices)));
  const int columns = (entries + voices - 1) / voices;
  const int perSystem = std::max(1, ColumnsPerRow - FirstNoteColumn);
  const int systems = std::max(1, (columns + perSystem - 1) / perSystem);
  return systems * voices - 1;
}

}  // namespace

void CopyWholeScore() {
  Sz(kCopyClicks) = 1;
  SetCorner(FirstNoteColumn, 11, 0, kBlockStartColumn);
  Sz(kBlockMarked) = 1;
  Sz(kCornerMarker) = -50;
  Sz(kCopyClicks) = 0;
  Sz(kCornerMarker) = 60;
  SetCorner(ColumnsPerRow, 34, vb::CLng(Sz(kLastLineIndex)), kBlockEndColumn);
  // The whole score, however long: no column is left behind at the
  // buffer's limit for ordinary copies.
  CopyBuffer.Unbounded = true;
  BlockEditor->Copyn();
  CopyBuffer.Unbounded = false;
}

void PasteWholeScore() {
  Sz(kActColumn) = static_cast<Single>(FirstNoteColumn);
  Sz(kActRow) = 11;
  Sz(kActLine) = 0;
  Sz(kBlockStartColumn) = static_cast<Single>(FirstNoteColumn);
  // Room for every copied column before the paste, so that the paste never
  // stops at the score's old last line.
  const int needed = LastLineForPaste(vb::CLng(Sz(kCopyCount)));
  if (needed > kMaxLastLine) {
    MsgBox("乐曲将超过最大行数（" + std::to_string(kMaxLastLine + 1) + "行），超出的部分未能放入。",
           kOkOnly + kExclamation);
  }
  if (needed > Sz(kLastLineIndex)) {
    const int before = vb::CLng(Sz(kLastLineIndex));
    GrowScoreLines(static_cast<Single>(std::min(needed, kMaxLastLine)));
    CarryLineStarts(before + 1, vb::CLng(Sz(kLastLineIndex)));
  }
  int32_t mode = 1;
  Kuaifz(mode);
  Sz(kPasteMode) = 0;
  RestoreTool();
}

void CheckDurationsCommand() {
  Sz(kSkipToolRecord) = 1;
  Sz(kShowBarErrors) = std::abs(Sz(kShowBarErrors) - 1);
  Announce(WindowHooks.ButtonPressed, std::string("a24"), Sz(kShowBarErrors) == 1);
  CompileScore();
  RedrawWholePage();
}
