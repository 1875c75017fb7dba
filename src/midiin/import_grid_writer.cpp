#include "midiin/import_grid_writer.h"

#include <algorithm>
#include <utility>

#include "editing/bar_check.h"
#include "midiin/import_note_values.h"
#include "midiin/midi_import_state.h"
#include "model/cell_routines.h"
#include "model/part_clefs.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/window_hooks.h"
#include "model/arc_labels.h"
#include "platform/message_box.h"
#include "platform/vb.h"

VbArray<int32_t, 0, 15> PartColumnPos;
int32_t ImportCellColumn = 0, ImportCellLine = 0;
int32_t ChordRowMark = 23;
int32_t PrevNoteColumn = 0, PrevNoteLine = 0;
VbArray<int32_t, -3, 44> OpenTieIds;
bool ImportCutShort = false;

namespace {

constexpr int kTopRow = -3;
constexpr int kBottomRow = 44;
constexpr int kBarRow = 45;
constexpr int kCountRow = 46;
constexpr int kMiddleRow = 23;
constexpr int kStaffNote = 5;
constexpr int kBarLine = 4;
constexpr int kOctaveLower = 135;   // written an octave lower than it sounds
constexpr int kOctaveHigher = 137;  // written an octave higher than it sounds

constexpr const char* kCutShortText = "这个MIDI文件太长，乐谱已写到最后一行，后面的音符没有调入。";

// Set when the part being written reached the end of the score.
bool g_partStopped = false;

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

// Line and column of position p of part t, growing the grid when the line
// lies past the last line in use; false past the last line a score may have.
bool TakeCell(int64_t p, int t) {
  const int32_t line = ImportLine(p, t);
  while (line > vb::CLng(Sz(62))) {
    const int32_t next = std::min<int32_t>(vb::CLng(Sz(62)) + 16, kMaxLastLine);
    if (line > kMaxLastLine || !GrowScoreLines(static_cast<Single>(next))) {
      g_partStopped = true;
      return false;
    }
  }
  ImportCellColumn = ImportColumn(p);
  ImportCellLine = line;
  return true;
}

// Moves the part past a note or rest of value code v with dots: 48 / v
// columns and half as much again for one dot, always at least one column,
// so that no two notes or rests of a part share a column.
void Advance(int t, int v, int dots) {
  const int32_t before = PartColumnPos(t);
  double p = vb::RoundHalfEven(before + 48.0 / v);
  if (dots == 1) p = vb::RoundHalfEven(p + 24.0 / v);
  PartColumnPos(t) = std::max<int32_t>(before + 1, static_cast<int32_t>(p));
}

void TieStart(int column, int row, int line) {
  // Once the four digits of the ID are used up, further ties stay unlabelled.
  if (ArcIdCounter >= kMaxArcId) {
    OpenTieIds(row) = 0;
    return;
  }
  const int32_t id = NewArcId();
  OpenTieIds(row) = id;
  Cells(column, row, line).文本串 = WriteArcLabel(kTieStartMark, id);
}

void TieEnd(int column, int row, int line, int32_t id) {
  if (id > 0) Cells(column, row, line).文本串 = WriteArcLabel(kTieEndMark, id);
}

// Gives every note of the column the value and dots (the chord of notes of
// no length written there before is completed); with tieStart each starts
// a tie.
void CompleteChord(int column, int line, int value, int dots, bool tieStart) {
  for (int j = kTopRow; j <= kBottomRow; ++j) {
    if (Look(column, j, line).符号类别 != kStaffNote) continue;
    ScoreCell& x = Cells(column, j, line);
    x.增减时线 = static_cast<uint8_t>(value);
    x.附点音符 = static_cast<uint8_t>(dots);
    if (tieStart) TieStart(column, j, line);
  }
}

// The bar line that follows a node ending on one, in a column of its own.
void BarLineAfter(const MidiNode& node, int t) {
  if (node->后小节线 != 1) return;
  WriteImportBarLine(PartColumnPos(t), t);
  PartColumnPos(t) += 1;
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

void WriteImportBarLine(int64_t p, int t) {
  if (!TakeCell(p, t)) return;
  const int column = ImportCellColumn, line = ImportCellLine;
  PutCode(column, kBarRow, line, kBarLine);
  if (column > FirstNoteColumn) AutoCheckBar(column - 1, kMiddleRow, line);
}

void WriteImportedNote(int t) {
  const MidiNode n = CurrentNode;
  const int64_t length = n->时间;
  if (!TakeCell(PartColumnPos(t), t)) return;
  const int column = ImportCellColumn, line = ImportCellLine;
  const int clef = PartClefs(t);

  int accidental = 0;
  const int32_t r0 = PitchToRow(clef, ImportKeySharps, n->音高, accidental);
  int32_t row = r0;
  int shiftedAccidental = 0;
  bool shifted = false;
  if (r0 == PitchAboveRows || r0 == PitchBelowRows) {
    const bool high = r0 == PitchAboveRows;
    row = PitchToRow(clef, ImportKeySharps, n->音高 + (high ? -12 : 12), shiftedAccidental);
    if (!Absent(row)) {
      PutCode(column, row - 2, line, high ? kOctaveLower : kOctaveHigher);
      shifted = true;
    }
  }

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
    cell = &PutCode(column, row, line, kStaffNote);
    cell->音符头 = 1;
    if (shifted) cell->升降记号 = static_cast<int16_t>(shiftedAccidental);
  }
  if (!Absent(r0)) cell->升降记号 = static_cast<int16_t>(accidental);
  const int value = NoteValueOfLength(length);
  const int dots = DotsOfLength(length);
  cell->增减时线 = static_cast<uint8_t>(value);
  cell->附点音符 = static_cast<uint8_t>(dots);
  if (MidiFileInfo.DrumTracks(t) != 1 && !Absent(r0)) {
    if (n->组合 == 1) cell->共组合标 = 1;
    else if (n->组合 == 3) cell->共组合标 = 2;
    else if (n->组合 == 2) cell->共组合标 = 3;
  }

  if (length != 0 && ChordRowMark != 23) CompleteChord(column, line, value, dots, n->延长 == 1);
  if (n->延长 == 1) TieStart(column, row, line);
  if (n->延长 == 2 || n->延长 == 3) {
    if (n->延长 == 2) TieEnd(column, row, line, OpenTieIds(row));
    // The whole chord of the previous note column goes on.
    for (int i = kTopRow; i <= kBottomRow; ++i) {
      const ScoreCell& before = Look(PrevNoteColumn, i, PrevNoteLine);
      if (before.符号类别 == 0 || before.增减时线 == 0) continue;
      const int16_t code = before.符号类别;
      const int16_t sign = before.升降记号;
      ScoreCell& x = PutCode(column, i, line, code);
      x.升降记号 = sign;
      x.增减时线 = static_cast<uint8_t>(value);
      x.附点音符 = static_cast<uint8_t>(dots);
      if (n->延长 == 2) TieEnd(column, i, line, OpenTieIds(i));
    }
  }

  if (length == 0) {
    // A chord member: the next note is written into the same column.
    if (ChordRowMark > 5 && ChordRowMark < 41) ChordRowMark -= 6;
    return;
  }
  Advance(t, value, dots);
  PrevNoteColumn = column;
  PrevNoteLine = line;
  BarLineAfter(n, t);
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
  } else {
    ScoreCell& cell = PutCode(column, kMiddleRow, line, kStaffNote);
    cell.音符头 = 2;
    cell.升降记号 = 0;
    cell.增减时线 = static_cast<uint8_t>(value);
    cell.附点音符 = static_cast<uint8_t>(dots);
  }
  Advance(t, value, dots);
  BarLineAfter(r, t);
  ChordRowMark = 23;
}

void WriteTracksToGrid(int last) {
  Sz(451) = static_cast<Single>(last + 1);
  Announce(WindowHooks.VoicesChanged);
  ImportCutShort = false;
  for (int t = 0; t <= last; ++t) {
    PartColumnPos(t) = 0;
    ChordRowMark = 23;
    g_partStopped = false;
    for (CurrentNode = FirstNodeOf(t); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
      if (CurrentNode->类别 == 1) WriteImportedNote(t);
      else if (CurrentNode->时间 != 0) WriteImportedRest(t);
      if (g_partStopped) break;
    }
    ImportCutShort = ImportCutShort || g_partStopped;
  }
  if (ImportCutShort) MsgBox(kCutShortText, kOkOnly + kExclamation);
}
