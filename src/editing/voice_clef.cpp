#include "editing/voice_clef.h"

#include <algorithm>

#include "engraving/redraw_score.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/undo_rings.h"
#include "platform/message_box.h"
#include "platform/vb.h"

int32_t 调号作用到以后所有行 = 0;
int32_t 五线谱谱号 = 0;
int32_t 五线谱升降数 = 0;

const char* const kKeySignatureNames[15] = {"七个升号", "六个升号", "五个升号", "四个升号", "三个升号",
                                            "二个升号", "一个升号", "没有升降", "一个降号", "二个降号",
                                            "三个降号", "四个降号", "五个降号", "六个降号", "七个降号"};

void KeyDialogClefClick(int index) {
  if (index >= 0 && index <= 6) 五线谱谱号 = index;
}

void KeyDialogListClick(int index) {
  if (index >= 0 && index <= 14) 五线谱升降数 = 7 - index;
}

void KeyDialogCheckClick(bool ticked) { 调号作用到以后所有行 = (ticked ? 1 : 0) - 1; }

bool KeyDialogCheckTicked() { return 调号作用到以后所有行 + 1 == 1; }

namespace {

// Writes the line-start cell of line L with the dialog's clef and key. The
// column's count grows only when the cell was empty, so rewriting a clef
// leaves the count as it was.
void WriteLineStart(int L) {
  if (!Cells.Contains(FirstColumn, kCountRow, L)) return;
  SaveCellForUndo(FirstColumn, kLineStartRow, L);
  SaveCellForUndo(FirstColumn, kCountRow, L);
  ScoreCell& start = Cells(FirstColumn, kLineStartRow, L);
  if (start.符号类别 == 0) {
    ScoreCell& count = Cells(FirstColumn, kCountRow, L);
    count.符号类别 = static_cast<int16_t>(count.符号类别 + 1);
  }
  start.符号类别 = 19;
  start.音符头 = static_cast<uint8_t>(std::clamp(五线谱谱号, 0, 6));
  start.升降记号 = static_cast<int16_t>(std::clamp(五线谱升降数, -7, 7));
}

}  // namespace

void SetVoiceClef(int32_t column, int32_t /*row*/, int32_t line) {
  const int n = std::max(1, vb::CLng(Sz(kVoices)));
  const int v = line % n;
  if (column < FirstColumn + 6) {
    const int last = 调号作用到以后所有行 == 0 ? vb::CLng(Sz(kLastLineIndex)) : line;
    BeginUndoStep();
    for (int L = line; L <= last; L += n) WriteLineStart(L);
    if (五线谱谱号 == 3 || 五线谱谱号 == 6) {
      const std::string question = std::string("需要将当前声部所有行转换为打击乐音色吗？") + "\r\r" +
                                   "选择“否”请到随心设置的几声部设置中手动设置音色。";
      if (MsgBox(question, kYesNo + kDefaultButton2 + kExclamation, "打击乐器音色设置") == kYes && v <= 15) {
        Sz(kDrumFlagBase + v) = 1;
        Sz(kInstrumentBase + v) = 35;
        ChangeMark& initial = ChangeMarkTable(0);
        initial.DrumFlag[static_cast<size_t>(v)] = 1;
        // The page pass takes the voice's sound from entry 0: the key goes
        // there too, or the voice would sound key 0.
        initial.Instrument[static_cast<size_t>(v)] = 35;
        for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) initial.Drum[static_cast<size_t>(r + 3)][static_cast<size_t>(v)] = DrumMap(v, r);
      }
    } else if (v <= 15) {
      Sz(kDrumFlagBase + v) = 0;
      ChangeMarkTable(0).DrumFlag[static_cast<size_t>(v)] = 0;
    }
    RedrawWholePage();
    return;
  }
  if (line % n != 0) return;
  BeginUndoStep();
  for (int L = line; L <= line + n - 1; ++L) WriteLineStart(L);
  RedrawWholePage();
}
