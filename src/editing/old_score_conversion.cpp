/*
 * Converts a score read on the old 81-column layout to 57 columns and opens the result.
 * LoadOldScoreFile reads the file and makes its checks before ConvertOldLayout touches the grid,
 * then saves the converted score and loads it back from the new file. The conversion carries the
 * notes across in the copy buffer, because the grid is created anew in between.
 */
#include "editing/old_score_conversion.h"

#include <QFileInfo>
#include <cmath>

#include "editing/block_editor.h"
#include "editing/page_size_conversion.h"
#include "engraving/redraw_score.h"
#include "model/layout_values.h"
#include "model/message_texts.h"
#include "model/new_score.h"
#include "model/old_score_file.h"
#include "model/part_clefs.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "notation/grid_upkeep.h"
#include "platform/file_replace.h"
#include "platform/message_box.h"

namespace {

const char* const kHandCheck =
    "您调入的是旧版的文件，请手动将每一行的最后一个小节线对齐，如果旧版有一些没有配对的符号，请按ctrl+t显示控制点后"
    "用橡皮擦将多余的连线删除，否则有的音符显示可能有些错乱，如果有中途变调，需要手工加上。";

}  // namespace

bool OldScoreFitsConversion() {
  // The conversion makes the grid anew up to the old last line x 81 / 57,
  // taken twice, and 16 lines beyond: that must stay within the lines a
  // score may reach.
  const double ratio = static_cast<double>(kOldColumnsPerRow) / 57.0;
  // A last line of 99 gives about 99 x 2.02 + 16 = 216.
  return Sz(kLastLineIndex) * ratio * ratio + 16 <= kMaxLastLine;
}

void ConvertOldLayout() {
  ConvertOldArcMarks();
  // Must come before the layout values change, since the copy takes its corners from
  // FirstNoteColumn and ColumnsPerRow; the paste below then uses the new ones.
  CopyWholeScore();
  ColumnsPerRow = 57;
  FirstColumn = 2;
  FirstNoteColumn = 3;
  FirstNoteColumnReal = 3.0;
  Sz(kLastLineIndex) = static_cast<Single>(Sz(kLastLineIndex) * kOldColumnsPerRow / 57.0);

  // Line 0's start values go to every line start; each line takes the clef
  // of its part.
  const ScoreCell& start = Cells.Read(FirstColumn, kLineStartRow, 0);
  // Taken out as values, because start refers into the grid that Cells.Create replaces.
  const int16_t code = start.符号类别;
  const int16_t key = start.升降记号;
  const int16_t count = Cells.Read(FirstColumn, kCountRow, 0).符号类别;
  for (int p = 0; p <= static_cast<int>(Sz(kVoices)) && p <= 20; ++p) PartClefs(p) = Cells.Read(FirstColumn, kLineStartRow, p).音符头;

  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2,
               static_cast<int>(std::lround(Sz(kLastLineIndex) * kOldColumnsPerRow / 57.0 + 16)));
  PasteWholeScore();
  RestoreLineStarts(code, key, count);
}

bool LoadOldScoreFile(std::string& path) {
  const OldReadResult read = ReadOldScoreFile(path);
  if (read == OldReadResult::NotOpened) return false;
  if (read == OldReadResult::Damaged) {
    MsgBox("旧版乐谱文件已损坏，无法转换：" + path, kOkOnly + kExclamation);
    return false;
  }
  if (!OldScoreFitsConversion()) {
    MsgBox("旧版乐谱太长，超过了转换所能容纳的长度，无法转换：" + path, kOkOnly + kExclamation);
    return false;
  }
  const std::string converted = ConvertedScorePath(path);
  if (QFileInfo::exists(QString::fromStdString(converted)) &&
      MsgBox(MessageTexts(25) + LinkedFileNote(converted), kYesNo + kExclamation + kDefaultButton2, MessageTexts(26)) != kYes)
    return false;

  ConvertOldLayout();
  ClearCopyMarks();
  if (!SaveScoreFile(converted)) return false;
  NewScore();
  if (!LoadScoreFile(converted)) return false;
  // Assigned only after the new file has been read back, so a failure before this leaves the
  // caller without the converted name.
  path = converted;
  RedrawWholePage();
  MsgBox(kHandCheck, kOkOnly);
  return true;
}
