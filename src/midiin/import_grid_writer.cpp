#include "midiin/import_grid_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editing/bar_check.h"
#include "midiin/import_layout.h"
#include "midiin/import_note_values.h"
#include "midiin/midi_import_state.h"
#include "model/cell_routines.h"
#include "model/part_clefs.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/layout_values.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "model/arc_labels.h"
#include "platform/message_box.h"
#include "platform/vb.h"
#include "drawing/note_glyphs.h"

VbArray<int32_t, 0, 15> PartColumnPos;
int32_t ImportCellColumn = 0, ImportCellLine = 0;
int32_t ChordRowMark = 23;
int32_t PrevNoteColumn = 0, PrevNoteLine = 0;
VbArray<int32_t, kTopPitchRow, kBottomPitchRow> OpenTieIds;
bool ImportCutShort = false;

namespace {

constexpr int kMiddleRow = 23;
constexpr int kStaffNote = 5;
constexpr int kBarLine = 4;
constexpr int kFinalBarLine = 251;  // thin and thick: the piece's end
constexpr int kOctaveLower = 135;   // written an octave lower than it sounds
constexpr int kOctaveHigher = 137;  // written an octave higher than it sounds

constexpr const char* kCutShortText = "这个MIDI文件太长，乐谱已写到最后一行，后面的音符没有调入。";

// Set when the part being written reached the end of the score.
bool g_partStopped = false;

// The pitch of every row of the part being written, with its key signature
// and without it (a sign counts from the latter), as the player reads them.
RowPitchTable g_keyedRows, g_plainRows;
// The same rows looked up by pitch: a pitch no row gives answers
// PitchBelowRows or PitchAboveRows.
RowPitchTable g_keyedLookup, g_plainLookup;
// The sign carried on each row since the bar began, in semitones from the
// row's plain pitch: the player gives it to every later note of the row up
// to the bar line. kNoSign where the key signature holds.
constexpr int32_t kNoSign = 99;
VbArray<int32_t, kTopPitchRow, kBottomPitchRow> g_barSigns;
// True once a sign was carried since the bar began.
bool g_barHasSigns = false;

void ClearBarSigns() {
  if (g_barHasSigns) g_barSigns.Fill(kNoSign);
  g_barHasSigns = false;
}

// The written pitch on each row of a note column; -1 where none is. The
// rows set are listed, so that emptying the column touches only them.
struct ColumnPitches {
  VbArray<int32_t, kTopPitchRow, kBottomPitchRow> pitch;
  std::array<int8_t, 48> rows{};
  int count = 0;

  ColumnPitches() { pitch.Fill(-1); }
  int32_t operator()(int row) const { return pitch(row); }
  void Set(int row, int32_t p) {
    if (pitch(row) < 0 && count < static_cast<int>(rows.size()))
      rows[static_cast<size_t>(count++)] = static_cast<int8_t>(row);
    pitch(row) = p;
  }
  void Clear() {
    for (int i = 0; i < count; ++i) pitch(rows[static_cast<size_t>(i)]) = -1;
    count = 0;
  }
  // The row holding p, or kNoRow.
  int32_t RowOf(int32_t p) const {
    for (int i = 0; i < count; ++i)
      if (pitch(rows[static_cast<size_t>(i)]) == p) return rows[static_cast<size_t>(i)];
    return kNoRow;
  }
  static constexpr int32_t kNoRow = -999;
};
// The column being written, and the last note column (which a tied piece
// goes on from).
ColumnPitches g_columnPitches[2];
ColumnPitches* g_column = &g_columnPitches[0];
ColumnPitches* g_prevColumn = &g_columnPitches[1];

// Reads a cell without giving an empty place storage.
const ScoreCell& Look(int column, int row, int line) { return std::as_const(Cells)(column, row, line); }

// Writes a symbol code, keeping the column's count of occupied cells.
ScoreCell& PutCode(int column, int row, int line, int code) {
  ScoreCell& cell = Cells(column, row, line);
  int16_t& count = Cells(column, kCountRow, line).符号类别;
  if (cell.符号类别 == 0 && code != 0) ++count;
  if (cell.符号类别 != 0 && code == 0) --count;
  cell.符号类别 = static_cast<int16_t>(code);
  return cell;
}

bool Absent(int32_t row) { return row == PitchAboveRows || row == PitchBelowRows; }

void StartPartPitches(int t) {
  BuildRowPitchTable(g_keyedRows, PartClefs(t), ImportKeySharps, Sz(kBaseOctave), 1, 1);
  BuildRowPitchTable(g_plainRows, PartClefs(t), 0, Sz(kBaseOctave), 1, 1);
  BuildRowPitchTable(g_keyedLookup, PartClefs(t), ImportKeySharps, Sz(kBaseOctave), PitchBelowRows, PitchAboveRows);
  BuildRowPitchTable(g_plainLookup, PartClefs(t), 0, Sz(kBaseOctave), PitchBelowRows, PitchAboveRows);
  g_barSigns.Fill(kNoSign);
  g_barHasSigns = false;
  g_column->Clear();
  g_prevColumn->Clear();
}

// The column just written is the last note column now.
void EndNoteColumn() {
  g_prevColumn->Clear();
  std::swap(g_column, g_prevColumn);
}

// True when a sign on the row can give the pitch (double flat to double
// sharp from the row's plain pitch).
bool SignCanGive(int32_t row, int32_t pitch) {
  const int32_t off = pitch - g_plainRows.PitchByRow(row);
  return off >= -2 && off <= 2;
}

int32_t LookUp(const RowPitchTable& table, int32_t pitch) {
  if (pitch < decltype(table.RowByPitch)::Lower) return PitchBelowRows;
  if (pitch > decltype(table.RowByPitch)::Upper) return PitchAboveRows;
  return table.RowByPitch(pitch);
}

// The row of the pitch as a musician spells it under the key, or a mark that
// no row gives it. A pitch of the key stands on its row. A pitch outside the
// key is the natural of a letter the key alters where it can be (under three
// flats A, B and E are naturals, not B double-flat, C flat and F flat), else
// one sign on the neighbouring letter: a sharp under a sharp key, a flat
// under a flat key or none (F sharp under three flats is G flat). Only
// where no row spells it so does it take the next row up with the sign that
// row needs.
int32_t RowOfPitch(int clef, int32_t pitch) {
  int32_t row = LookUp(g_keyedLookup, pitch);
  if (Absent(row) && pitch != 0) row = LookUp(g_plainLookup, pitch);
  if (Absent(row) && pitch != 0) row = LookUp(g_plainLookup, ImportKeySharps > 0 ? pitch - 1 : pitch + 1);
  if (Absent(row)) {
    int spelledFlat = 0;
    row = PitchToRow(clef, ImportKeySharps, pitch, spelledFlat);
  }
  if (!Absent(row) && row < -1) row = -1;
  if (Absent(row) || SignCanGive(row, pitch)) return row;
  // Very high pitches are answered with the highest row the grid has.
  return row < kMiddleRow ? PitchAboveRows : PitchBelowRows;
}

// The sign (升降记号) a note of the pitch written on the row needs: none when
// the row sounds the pitch already under the key signature and the signs
// carried in the bar, else sharp, flat, natural or a double sign, which is
// then carried to the bar line.
int16_t TakeSign(int32_t row, int32_t pitch) {
  if (pitch < 0 || !SignCanGive(row, pitch)) return 0;
  const int32_t plain = g_plainRows.PitchByRow(row);
  const int32_t carried = g_barSigns(row);
  const int32_t sounds = carried == kNoSign ? g_keyedRows.PitchByRow(row) : plain + carried;
  if (sounds == pitch) return 0;
  g_barSigns(row) = pitch - plain;
  g_barHasSigns = true;
  switch (pitch - plain) {
    case -2: return -2;
    case -1: return -1;
    case 0: return 3;  // natural
    case 1: return 1;
    default: return 2;
  }
}

// The rows planned for the keys of the chord being written (kNoPlan where
// none is), and the keys planned.
constexpr int32_t kNoPlan = -999;
std::array<int32_t, 128> g_plannedRows = [] {
  std::array<int32_t, 128> a{};
  a.fill(kNoPlan);
  return a;
}();
std::array<int, 48> g_plannedKeys{};
int g_plannedCount = 0;

// How far a sign takes the pitch from the row's plain pitch (0 none or a
// natural, 1 a sharp or flat, 2 a double sign); 3 where no sign can.
int SignSize(int32_t row, int32_t pitch) {
  if (row < -1 || row > kBottomPitchRow || !SignCanGive(row, pitch)) return 3;
  return std::abs(pitch - g_plainRows.PitchByRow(row));
}

// Plans the rows of the chord that starts at x (x, the notes of no length
// after it and the note with a length that ends it). Each key takes the row
// that spells it under the key; where two keys of the chord want one row
// (G and G-sharp, D-flat and D), one of them takes the neighbouring row on
// its side (the lower key the row below, the higher one the row above),
// whichever way the two need the smaller signs. Keys an octave sign moves
// are left to the writer.
void PlanChordRows(MidiNode x, int clef, int column, int line) {
  for (int i = 0; i < g_plannedCount; ++i) g_plannedRows[static_cast<size_t>(g_plannedKeys[static_cast<size_t>(i)])] = kNoPlan;
  g_plannedCount = 0;
  std::array<int, 48> keys{};
  int count = 0;
  for (; IsEventNode(x) && x->类别 == 1 && count < static_cast<int>(keys.size()); x = x->下节点) {
    const int key = x->音高 & 0x7F;
    if (std::find(keys.begin(), keys.begin() + count, key) == keys.begin() + count) keys[static_cast<size_t>(count++)] = key;
    if (x->时间 != 0) break;
  }
  if (count < 2) return;  // a single note keeps the row of its key
  std::sort(keys.begin(), keys.begin() + count);
  // The key planned on each row.
  VbArray<int32_t, kTopPitchRow, kBottomPitchRow> onRow;
  onRow.Fill(-1);
  auto freeRow = [&](int32_t r) {
    return r >= -1 && r <= kBottomPitchRow && onRow(r) < 0 && Look(column, r, line).符号类别 == 0;
  };
  for (int i = 0; i < count; ++i) {
    const int key = keys[static_cast<size_t>(i)];
    const int32_t row = RowOfPitch(clef, key);
    if (Absent(row)) continue;
    int32_t take = row;
    if (onRow(row) >= 0) {
      const int lower = onRow(row);
      const int up = freeRow(row - 1) ? SignSize(row - 1, key) : 3;
      const int down = freeRow(row + 1) ? SignSize(row + 1, lower) : 3;
      const int stay = SignSize(row, key) - SignSize(row, lower);
      if (up < 3 && (down >= 3 || up <= down + stay)) {
        take = row - 1;
      } else if (down < 3) {
        onRow(row + 1) = lower;
        g_plannedRows[static_cast<size_t>(lower)] = row + 1;
      } else {
        continue;  // no neighbour spells it: the writer decides
      }
    }
    onRow(take) = key;
    g_plannedRows[static_cast<size_t>(key)] = take;
    g_plannedKeys[static_cast<size_t>(g_plannedCount++)] = key;
  }
}

// The row for a pitch whose own row in the column holds another pitch of the
// chord: the free neighbouring row whose sign for the pitch is the smallest
// (a single sign before a double one), above for a pitch higher than the
// other one when both are alike; the row itself when neither is free.
int32_t NeighbourRowFor(int32_t row, int32_t pitch, int32_t other, int column, int line) {
  int32_t best = row;
  int bestSign = 3;
  const int32_t tries[2] = {pitch > other ? row - 1 : row + 1, pitch > other ? row + 1 : row - 1};
  for (int32_t r : tries) {
    if (r < -1 || r > kBottomPitchRow || (*g_column)(r) >= 0 || Look(column, r, line).符号类别 != 0 || !SignCanGive(r, pitch))
      continue;
    const int sign = std::abs(pitch - g_plainRows.PitchByRow(r));
    if (sign < bestSign) {
      best = r;
      bestSign = sign;
    }
  }
  return best;
}

bool TiedFromPiece(const MidiNode& n) { return n->延长 == 2 || n->延长 == 3; }

// Line and column of position p of part t, growing the grid when the line
// lies past the last line in use; false past the last line a score may have.
bool TakeCell(int64_t p, int t) {
  const int32_t line = ImportLine(p, t);
  while (line > vb::CLng(Sz(kLastLineIndex))) {
    const int32_t next = std::min<int32_t>(vb::CLng(Sz(kLastLineIndex)) + 16, kMaxLastLine);
    if (line > kMaxLastLine || !GrowScoreLines(static_cast<Single>(next))) {
      g_partStopped = true;
      return false;
    }
  }
  ImportCellColumn = ImportColumn(p);
  ImportCellLine = line;
  return true;
}

// The tie labels of a piece of a held note: the end of the tie from the
// piece before (its ID is the one last started on the row) and the start of
// a tie on to the next piece. A middle piece carries both.
void LabelTie(int column, int row, int line, bool end, bool start) {
  std::string text;
  if (end && OpenTieIds(row) > 0) text = WriteArcLabel(kTieEndMark, OpenTieIds(row));
  if (start) {
    // Once the four digits of the ID are used up, further ties stay unlabelled.
    if (ArcIdCounter >= kMaxArcId) {
      OpenTieIds(row) = 0;
    } else {
      const int32_t id = NewArcId();
      OpenTieIds(row) = id;
      text += WriteArcLabel(kTieStartMark, id);
    }
  }
  if (end || !text.empty()) Cells(column, row, line).文本串 = text;
}

// Gives every note of the column the value and dots (the chord of notes of
// no length written there before is completed); with tieStart each starts
// a tie.
void CompleteChord(int column, int line, int value, int dots, bool tieStart) {
  for (int j = kTopPitchRow; j <= kBottomPitchRow; ++j) {
    if (Look(column, j, line).符号类别 != kStaffNote) continue;
    ScoreCell& x = Cells(column, j, line);
    x.增减时线 = static_cast<uint8_t>(value);
    x.附点音符 = static_cast<uint8_t>(dots);
    if (tieStart) LabelTie(column, j, line, false, true);
  }
}

}  // namespace

void ClearImportWriting() {
  PartColumnPos.Fill(0);
  ImportCellColumn = 0;
  ImportCellLine = 0;
  ChordRowMark = 23;
  PrevNoteColumn = 0;
  PrevNoteLine = 0;
  OpenTieIds.Fill(0);
  ImportCutShort = false;
}

void WriteImportBarLine(int64_t p, int t, int kind) {
  if (!TakeCell(p, t)) return;
  const int column = ImportCellColumn, line = ImportCellLine;
  PutCode(column, kBarRow, line, kind);
  ClearBarSigns();
  if (column > FirstNoteColumn) AutoCheckBar(column - 1, kMiddleRow, line);
}

void WriteImportedNote(int t) {
  const MidiNode n = CurrentNode;
  const int64_t length = n->时间;
  if (!TakeCell(PartColumnPos(t), t)) return;
  const int column = ImportCellColumn, line = ImportCellLine;
  const int clef = PartClefs(t);

  // The first note of a column plans the rows of its chord.
  if (ChordRowMark == 23) PlanChordRows(n, clef, column, line);
  const int32_t r0 = RowOfPitch(clef, n->音高);
  int32_t row = r0;
  int32_t written = n->音高;
  if (!Absent(r0)) {
    // A tied piece stays on the row of the piece it goes on from.
    const int32_t before = TiedFromPiece(n) ? g_prevColumn->RowOf(n->音高) : ColumnPitches::kNoRow;
    const int32_t planned = g_plannedRows[static_cast<size_t>(n->音高 & 0x7F)];
    if (before != ColumnPitches::kNoRow) row = before;
    else if (planned != kNoPlan) row = planned;
  }
  if (Absent(r0)) {
    const bool high = r0 == PitchAboveRows;
    written = n->音高 + (high ? -12 : 12);
    row = RowOfPitch(clef, written);
    if (!Absent(row)) PutCode(column, row - 2, line, high ? kOctaveLower : kOctaveHigher);
  }
  // A note of the chord on the row already (G and G-sharp together): the
  // note takes a free neighbouring row, with the sign that makes it sound.
  if (!Absent(row) && written == n->音高 && (*g_column)(row) >= 0 && (*g_column)(row) != written)
    row = NeighbourRowFor(row, written, (*g_column)(row), column, line);

  ScoreCell* cell = nullptr;
  if (Absent(row)) {
    // No row carries the key even an octave away: a rest takes its place,
    // unless a note of its chord stands on the middle line already.
    row = kMiddleRow;
    const bool taken = Look(column, row, line).符号类别 != 0;
    cell = &Cells(column, row, line);
    if (!taken) {
      PutCode(column, row, line, kStaffNote);
      cell->音符头 = 2;
    }
  } else {
    // The key struck twice at one moment is one note: the copy that came
    // first wrote the sign, and the sign it carried to the bar line tells
    // the second copy that none is needed, so the second leaves it alone.
    const bool again = (*g_column)(row) == written;
    cell = &PutCode(column, row, line, kStaffNote);
    cell->音符头 = 1;
    if (!again) cell->升降记号 = TakeSign(row, written);
    g_column->Set(row, written);
  }
  const int value = NoteValueOfLength(length);
  const int dots = DotsOfLength(length);
  cell->增减时线 = static_cast<uint8_t>(value);
  cell->附点音符 = static_cast<uint8_t>(dots);
  if (MidiFileInfo.DrumTracks(t) != 1 && !Absent(r0)) {
    if (n->组合 == 1) cell->共组合标 = 1;
    else if (n->组合 == 3) cell->共组合标 = 2;
    else if (n->组合 == 2) cell->共组合标 = 3;
  }

  // 延长: 1 tied on to the next piece, 2 tied from the piece before, 3 both.
  const bool tiedFrom = n->延长 == 2 || n->延长 == 3;
  const bool tiedOn = n->延长 == 1 || n->延长 == 3;
  if (length != 0 && ChordRowMark != 23) CompleteChord(column, line, value, dots, n->延长 == 1);
  if (n->延长 == 1) LabelTie(column, row, line, false, true);
  if (tiedFrom) {
    // The whole chord of the previous note column goes on, each note with
    // the sign its pitch needs in this bar.
    bool ownRowLabelled = false;
    for (int i = kTopPitchRow; i <= kBottomPitchRow; ++i) {
      const ScoreCell& before = Look(PrevNoteColumn, i, PrevNoteLine);
      if (before.符号类别 == 0 || before.增减时线 == 0) continue;
      const int16_t code = before.符号类别;
      const int32_t pitch = (*g_prevColumn)(i);
      const bool writtenHere = (*g_column)(i) >= 0;  // the note itself
      ScoreCell& x = PutCode(column, i, line, code);
      if (!writtenHere) {
        x.升降记号 = TakeSign(i, pitch);
        if (pitch >= 0) g_column->Set(i, pitch);
      }
      x.增减时线 = static_cast<uint8_t>(value);
      x.附点音符 = static_cast<uint8_t>(dots);
      LabelTie(column, i, line, true, tiedOn);
      ownRowLabelled = ownRowLabelled || i == row;
    }
    if (!ownRowLabelled) LabelTie(column, row, line, true, tiedOn);
  }

  if (length == 0) {
    // A chord member: the next note is written into the same column.
    if (ChordRowMark > 5 && ChordRowMark < 41) ChordRowMark -= 6;
    return;
  }
  PrevNoteColumn = column;
  PrevNoteLine = line;
  EndNoteColumn();
  ChordRowMark = 23;
}

void WriteImportedRest(int t) {
  const MidiNode r = CurrentNode;
  const int64_t length = r->时间;
  if (!TakeCell(PartColumnPos(t), t)) return;
  const int column = ImportCellColumn, line = ImportCellLine;
  const int value = NoteValueOfLength(length);
  const int dots = DotsOfLength(length);
  if (ChordRowMark != 23) {
    // Notes of no length stand in this column: the silence after them is
    // their length, and they stay.
    CompleteChord(column, line, value, dots, false);
    PrevNoteColumn = column;
    PrevNoteLine = line;
    EndNoteColumn();
  } else {
    ScoreCell& cell = PutCode(column, kMiddleRow, line, kStaffNote);
    cell.音符头 = 2;
    cell.升降记号 = 0;
    cell.增减时线 = static_cast<uint8_t>(value);
    cell.附点音符 = static_cast<uint8_t>(dots);
  }
  ChordRowMark = 23;
}

namespace {

// A column the writer wrote: a moment of a bar of a part (its notes or
// rest), or the bar line that ends the bar.
struct WrittenColumn {
  int part = 0;
  size_t bar = 0;
  int64_t onset = 0;
  bool barLine = false;
  int32_t column = 0, line = 0;
};
std::vector<WrittenColumn> g_written;

void NoteWritten(int t, size_t bar, int64_t onset, bool barLine) {
  if (g_partStopped) return;
  const WrittenColumn w{t, bar, onset, barLine, ImportCellColumn, ImportCellLine};
  if (!g_written.empty()) {
    const WrittenColumn& x = g_written.back();
    if (x.column == w.column && x.line == w.line) return;
  }
  g_written.push_back(w);
}

// Writes part t: each moment of each bar at its place in the layout, the
// bar lines after the bars, and the final bar line after the piece.
void WritePart(int t) {
  PartColumnPos(t) = 0;
  ChordRowMark = 23;
  g_partStopped = false;
  StartPartPitches(t);
  size_t bar = 0;
  int64_t onset = 0;
  bool endsOnBarLine = false;
  for (CurrentNode = FirstNodeOf(t); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
    const MidiNode x = CurrentNode;
    if (x->类别 == 1 || x->时间 != 0) {
      PartColumnPos(t) = ImportMomentPosition(bar, onset);
      if (x->类别 == 1) WriteImportedNote(t);
      else WriteImportedRest(t);
      NoteWritten(t, bar, onset, false);
    }
    if (g_partStopped) break;
    if (x->时间 == 0) continue;
    onset += x->时间;
    endsOnBarLine = x->后小节线 == 1;
    if (!endsOnBarLine) continue;
    // The piece's end is a final bar line.
    const bool end = !IsEventNode(x->下节点);
    PartColumnPos(t) = ImportBarLinePosition(bar);
    WriteImportBarLine(PartColumnPos(t), t, end ? kFinalBarLine : kBarLine);
    NoteWritten(t, bar, 0, true);
    ++bar;
    onset = 0;
    if (g_partStopped) break;
  }
  if (!g_partStopped && !endsOnBarLine && onset > 0) {
    PartColumnPos(t) = ImportBarLinePosition(bar);
    WriteImportBarLine(PartColumnPos(t), t, kFinalBarLine);
    NoteWritten(t, bar, 0, true);
  }
  ImportCutShort = ImportCutShort || g_partStopped;
}

// Rows of two signs closer than this stand in separate columns of signs.
constexpr int kSignRows = 6;

// The columns of signs the chord of a column takes before its heads.
int SignColumns(int column, int line) {
  std::vector<std::vector<int>> columns;
  for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
    const ScoreCell& x = Look(column, r, line);
    if (x.符号类别 != kStaffNote || x.音符头 == 2 || x.升降记号 == 0) continue;
    size_t k = 0;
    for (; k < columns.size(); ++k)
      if (std::none_of(columns[k].begin(), columns[k].end(), [r](int o) { return r - o < kSignRows; })) break;
    if (k == columns.size()) columns.emplace_back();
    columns[k].push_back(r);
  }
  return static_cast<int>(columns.size());
}

// The room the ink of a written column needs: on its left its signs and a
// head set left of the stem; on its right a flag of its own (a note not
// under a beam with its stem up), a dot, or a head set right of the stem.
void MeasureRoom(const WrittenColumn& w) {
  int left = SignColumns(w.column, w.line), right = 0;
  bool headLeft = false;
  for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r) {
    const ScoreCell& x = Look(w.column, r, w.line);
    if (x.符号类别 != kStaffNote) continue;
    if (x.附点音符 != 0) right = 1;
    if (x.音符头 == 2) continue;
    const int side = SecondSide(w.column, r, w.line);
    headLeft = headLeft || side < 0;
    if (side > 0) right = 1;
    if (x.增减时线 >= 24 && x.共组合标 == 0 && !StemPointsDown(x)) right = 1;
  }
  NeedImportRoom(w.bar, w.onset, left + (headLeft ? 1 : 0), right);
}

// Moves every written column to its place in the layout as it stands now.
void MoveWrittenColumns() {
  struct Moved {
    int part;
    int64_t position;
    std::vector<std::pair<int, ScoreCell>> cells;  // by row
  };
  std::vector<Moved> moved;
  moved.reserve(g_written.size());
  for (const WrittenColumn& w : g_written) {
    const int64_t p = w.barLine ? ImportBarLinePosition(w.bar) : ImportMomentPosition(w.bar, w.onset);
    if (ImportColumn(p) == w.column && ImportLine(p, w.part) == w.line) continue;
    Moved m{w.part, p, {}};
    for (const GridPlace& at : Cells.Occupied(w.line, w.line, w.column, w.column)) {
      if (at.Cell.符号类别 == 0 && at.Cell.文本串.empty()) continue;
      m.cells.emplace_back(at.Row, at.Cell);
      at.Cell = ScoreCell{};
    }
    moved.push_back(std::move(m));
  }
  for (Moved& m : moved) {
    g_partStopped = false;
    // Past the last line a score may have, the column is left out.
    if (!TakeCell(m.position, m.part)) {
      ImportCutShort = true;
      continue;
    }
    for (auto& [row, cell] : m.cells) Cells(ImportCellColumn, row, ImportCellLine) = std::move(cell);
  }
}

// The staves stand far enough apart that the lowest ink of one (a head, or
// the stem of a note whose stem points down) clears the highest of the next
// by a staff space: a line that a part's range crowds is given extra
// spacing, as a user would give it in the line's settings (and it is saved
// with the score). Spacing already given is never taken away.
void SpaceCrowdedLines() {
  constexpr int kStemRows = 7, kHeadRows = 1, kClearRows = 2;
  const int last = std::min(vb::CLng(Sz(kLastLineIndex)), LineStyleTable.Upper);
  if (last < 1) return;
  std::vector<int> lowest(static_cast<size_t>(last) + 1, kFirstRow - 1), highest(static_cast<size_t>(last) + 1, kLastRow + 1);
  for (const GridPlace& at : Cells.Occupied(0, last, FirstNoteColumn, ColumnsPerRow, kFirstRow, kBarRow - 1)) {
    const ScoreCell& x = at.Cell;
    if (x.符号类别 != 5 || x.音符头 == 2) continue;
    const bool stem = x.增减时线 != 3;
    const bool down = stem && StemPointsDown(x);
    const auto l = static_cast<size_t>(at.Line);
    lowest[l] = std::max(lowest[l], at.Row + (down ? kStemRows : kHeadRows));
    highest[l] = std::min(highest[l], at.Row - (stem && !down ? kStemRows : kHeadRows));
  }
  // A line stands LineSpacing and its own extra spacing below the one
  // above it: the page puts a line's extra spacing wholly above its middle
  // line.
  for (int line = 1; line <= last; ++line) {
    LineStyle& style = LineStyleTable(line);
    const auto above = static_cast<size_t>(line - 1), here = static_cast<size_t>(line);
    if (lowest[above] >= kFirstRow && highest[here] <= kLastRow) {
      const int32_t missing = (lowest[above] - highest[here] + kClearRows) * RowSpacing - LineSpacing;
      if (missing > style.ExtraSpacing) {
        style.ExtraSpacing = missing;
        style.HasSettings = 1;
      }
    }
  }
}

}  // namespace

void WriteTracksToGrid(int last) {
  Sz(kVoices) = static_cast<Single>(last + 1);
  Announce(WindowHooks.VoicesChanged);
  ImportCutShort = false;
  // The parts are written with each moment as close as its values give it,
  // the room their ink needs is measured on what was written (the signs, the
  // stems and beams the bar check chose), and the columns then move to where
  // that room is given.
  CollectImportBars(last);
  LayOutImportBars();
  g_written.clear();
  for (int t = 0; t <= last; ++t) WritePart(t);
  for (const WrittenColumn& w : g_written)
    if (!w.barLine) MeasureRoom(w);
  const bool overLines = LayOutImportBars();
  MoveWrittenColumns();
  g_written.clear();
  SpaceCrowdedLines();
  if (overLines) {
    std::string bars;
    for (size_t b : ImportBarsOverLines()) bars += (bars.empty() ? "" : "、") + std::to_string(b);
    Announce(WindowHooks.StatusText, 1, "系统信息：第" + bars + "小节的音符太密，一行放不下，接到了下一行。");
  }
  if (ImportCutShort) MsgBox(kCutShortText, kOkOnly + kExclamation);
}
