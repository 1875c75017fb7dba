/*
 * Loads an old score by reading its items in one fixed sequence, so every value must be consumed
 * even when it is not kept. The tag is checked first, and a failure there returns before the grid
 * or the score settings change. After that the header and voice values go into the shared settings
 * and tables, and the cell records into the grid, through the small mappers above the reader. A
 * failure in this later part returns Damaged and leaves in place whatever was already written.
 */
#include "model/old_score_file.h"

#include <QFileInfo>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "model/layout_values.h"
#include "model/score_file.h"
#include "model/score_file_size.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/shared_routines.h"
#include "model/window_hooks.h"
#include "platform/message_box.h"
#include "platform/plain_file.h"

namespace {

// The modes that carry a beam-group and a flip mark, with the head of a note.
struct OldMode {
  int16_t mode, group, flip, head;
};
// Every mode listed here becomes symbol 5, so the group and flip columns keep what would otherwise
// be lost: -5 gives group 1 without flip, 2 gives group 3 with flip.
const OldMode kNoteModes[] = {
    {1, 1, 1, 1},  {2, 3, 1, 1},  {3, 2, 1, 1},  {-1, 0, 1, 1}, {-5, 1, 0, 1},
    {-2, 3, 0, 1}, {-3, 2, 0, 1}, {-6, 0, 0, 1}, {20, 0, 0, 2},
};

// Null means the mode is not in the table; the mappers then return the mode itself or a mark of 0.
const OldMode* FindMode(int16_t mode) {
  for (const OldMode& m : kNoteModes)
    if (m.mode == mode) return &m;
  return nullptr;
}

// The symbol code of a cell, an empty one for a place outside the grid.
int16_t CodeAt(int c, int r, int l) { return Cells.Contains(c, r, l) ? Cells.Read(c, r, l).符号类别 : 0; }


}  // namespace

int16_t OldCodeToSymbol(int16_t mode) { return FindMode(mode) ? 5 : mode; }

int16_t OldModeToGroupMark(int16_t mode) {
  const OldMode* m = FindMode(mode);
  return m ? m->group : 0;
}

int16_t OldModeToFlipMark(int16_t mode) {
  const OldMode* m = FindMode(mode);
  return m ? m->flip : 0;
}

// Row 0 becomes 1 and row 33 becomes 34, while row 36 stays 36.
int OldRowToRow(int row) {
  if (row < 34) return row + 1;
  if (row == 35) return kBarRow;
  return row;
}

std::string ConvertedScorePath(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  // The base name test keeps a file called just ".mus" out of this branch, so it becomes
  // ".musTvcv.mus"; "song.MUS" becomes "songTvcv.mus".
  if (info.suffix().compare("mus", Qt::CaseInsensitive) == 0 && !info.completeBaseName().isEmpty())
    return path.substr(0, path.size() - 4) + "Tvcv.mus";
  return path + "Tvcv.mus";
}

OldReadResult ReadOldScoreFile(const std::string& path) {
  Sz(kFirstShown) = 0;
  std::vector<char> bytes;
  const WholeFileRead read = ReadWholePlainFile(path, kLargestScoreFileBytes, bytes);
  if (read == WholeFileRead::TooLarge) MsgBox(kScoreFileTooLarge, kOkOnly + kExclamation);
  if (read != WholeFileRead::Read) return OldReadResult::NotOpened;
  RecordReader in(BytesView(bytes));
  try {
    // An unreadable tag counts as a foreign file, not a damaged one, hence the separate try block.
    if (in.AtEnd() || in.ReadText() != "rez#2.5") return OldReadResult::NotOpened;
  } catch (const RecordError&) {
    return OldReadResult::NotOpened;
  }
  try {
    ColumnsPerRow = kOldColumnsPerRow;
    Cells.Create(FirstColumn - 2, kOldColumnsPerRow + 2, 160);

    MidiTitle = in.ReadText();
    MidiNotice = in.ReadText();
    MidiExtraText = in.ReadText();
    StrSz(kAcceptedTitle) = MidiTitle;
    StrSz(kAcceptedNotice) = MidiNotice;
    StrSz(kAcceptedExtraText) = MidiExtraText;

    // The list order is the order of the values in the file.
    for (int index :
         {kVoices, kScoreHeaderSpare, kTempo, kBaseOctave, kMetreNumerator, kMetreDenominator, kLastLineIndex})
      Sz(index) = in.ReadSingle();
    // The ranges are tested in negated form so that a NaN also fails. The values bound the loops
    // and table indices below.
    if (!(Sz(kVoices) >= 1 && Sz(kVoices) <= 16) || !(Sz(kLastLineIndex) >= 0 && Sz(kLastLineIndex) <= kMaxLastLine))
      throw RecordError("voices or lines outside the tables");
    MusicBy = in.ReadText();
    WordsBy = in.ReadText();
    ReservedText = in.ReadText();
    ScoreTitle = in.ReadText();
    // Sixteen texts are read and dropped only to bring the reader to the voice values.
    for (int k = 0; k < 16; ++k) in.ReadText();
    ScoreTitle = TitleFromPath(path);

    // A last line index of 10 gives 10 * 81 / 57 + 1 = 15.2, rounded to 15, and the grid is then
    // resized with 31.
    const int scrollMax = static_cast<int>(std::lround(Sz(kLastLineIndex) * kOldColumnsPerRow / 57.0 + 1));
    Announce(WindowHooks.ScrollRange, scrollMax, true);
    Cells.ResizeLines(scrollMax + 16);

    const int voices = static_cast<int>(Sz(kVoices));
    // The values are interleaved by part, and the upper bound is inclusive: 4 voices mean 5 groups
    // of 5 values.
    for (int p = 0; p <= voices; ++p)
      for (int base : {kInstrumentBase, kVoiceVolumeBase, kBeatStrengthBase, kPlayStyleBase, kDrumFlagBase})
        Sz(base + p) = in.ReadSingle();
    ChangeMark& start = ChangeMarkTable(0);
    start.Used = 1;
    start.MetreNum = static_cast<int32_t>(std::lround(Sz(kMetreNumerator)));
    start.MetreDen = static_cast<int32_t>(std::lround(Sz(kMetreDenominator)));
    start.Tempo = static_cast<int32_t>(std::lround(Sz(kTempo)));
    start.BaseOctave = static_cast<int32_t>(std::lround(Sz(kBaseOctave)));
    // All 21 slots are copied, so those above the voice count take what Sz held before the read.
    for (size_t k = 0; k <= 20; ++k) {
      const int i = static_cast<int>(k);
      start.BeatStrength[k] = static_cast<int32_t>(std::lround(Sz(kBeatStrengthBase + i)));
      start.Instrument[k] = static_cast<int32_t>(std::lround(Sz(kInstrumentBase + i)));
      start.PlayStyle[k] = static_cast<int32_t>(std::lround(Sz(kPlayStyleBase + i)));
      start.DrumFlag[k] = static_cast<int32_t>(std::lround(Sz(kDrumFlagBase + i)));
      start.Volume[k] = static_cast<int32_t>(std::lround(Sz(kVoiceVolumeBase + i)));
    }
    for (int v = 0; v <= 15; ++v) Sz(kPanBase + v) = in.ReadSingle();
    const int lastLine = static_cast<int>(Sz(kLastLineIndex));
    for (int k = 0; k <= lastLine; ++k) LineTexts(k) = in.ReadText();

    // Clef and key symbols are collected here until a record of a higher line arrives, which
    // writes them to the start cell of the line just left.
    int pendingClef = 0, pendingKey = 0, line = 0;
    while (!in.AtEnd()) {
      const int a = in.ReadInteger();
      const int b = in.ReadInteger();
      const int32_t c = in.ReadLong();
      const int32_t d = in.ReadLong();
      const int16_t m = in.ReadInteger();
      const int l = in.ReadInteger();
      // Skipped only after all six items are read, so that the next record starts at the right
      // place.
      if (a >= kOldColumnsPerRow) continue;
      if (l > line) {
        ScoreCell& lineStart = Cells(FirstColumn, kLineStartRow, line);
        lineStart.符号类别 = 19;
        lineStart.音符头 = static_cast<uint8_t>(pendingClef);
        lineStart.升降记号 = static_cast<int16_t>(pendingKey);
        Cells(FirstColumn, kCountRow, line).符号类别 += 1;
        pendingClef = 0;
        pendingKey = 0;
        line = l;
      }
      if (a < kOldClefZoneEnd && (m == 8 || m == 9 || m == 14 || m == 15 || m == 123)) {
        // Key symbols add up to a signed count: three records of mode 8 give 3, two of mode 9 give
        // -2.
        if (m == 8) ++pendingKey;
        if (m == 9) --pendingKey;
        if (m == 14) pendingClef = 0;
        if (m == 15) pendingClef = 2;
        if (m == 123) pendingClef = 1;
        continue;
      }
      const int row = OldRowToRow(b);
      ScoreCell& x = Cells(a, row, l);
      x.符号类别 = OldCodeToSymbol(m);
      // A dot record moves onto its note: two columns on over an empty one,
      // or right beside it.
      if (x.符号类别 == 7 && CodeAt(a - 1, row, l) == 0 && CodeAt(a - 2, row, l) == 5 &&
          Cells.Read(a - 2, row, l).附点音符 == 0) {
        Cells(a - 2, row, l).附点音符 = 1;
        // Clearing the symbol stops the tests below from counting the same dot again.
        x.符号类别 = 0;
      }
      if (x.符号类别 == 7 && CodeAt(a - 1, row, l) == 5) {
        Cells(a - 1, row, l).附点音符 = 1;
        x.符号类别 = 0;
      }
      // Second dot: with a note in column 10 and dots in 11 and 12, the first dot has already been
      // moved and column 11 emptied, so the dot in 12 raises the count to 2.
      if (x.符号类别 == 7 && CodeAt(a - 1, row, l) == 0 && CodeAt(a - 2, row, l) == 5 &&
          Cells.Read(a - 2, row, l).附点音符 == 1) {
        Cells(a - 2, row, l).附点音符 = 2;
        x.符号类别 = 0;
      }
      // The marks come from the file's mode, since the cell's symbol no longer tells the note
      // modes apart.
      x.共组合标 = static_cast<uint8_t>(OldModeToGroupMark(m));
      x.共颠倒标 = static_cast<uint8_t>(OldModeToFlipMark(m));
      if (x.符号类别 == 5) x.音符头 = 1;
      // Must follow the line above, because mode 20 also maps to symbol 5 and would otherwise keep
      // head 1.
      if (m == 20) x.音符头 = 2;
      x.yingl = static_cast<uint8_t>(c & 0xff);
      x.增减时线 = static_cast<uint8_t>((d & 0xff) * 3);
      Cells(a, kCountRow, l).符号类别 += 1;
    }
  } catch (const RecordError&) {
    return OldReadResult::Damaged;
  } catch (const std::out_of_range&) {
    return OldReadResult::Damaged;
  }
  return OldReadResult::Complete;
}
