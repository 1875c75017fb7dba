#include "midiin/import_grid_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editing/bar_check.h"
#include "midiin/import_note_values.h"
#include "midiin/midi_import_state.h"
#include "model/cell_routines.h"
#include "model/part_clefs.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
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
constexpr int kMiddleRow = 23;
constexpr int kStaffNote = 5;
constexpr int kBarLine = 4;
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
VbArray<int32_t, -3, 44> g_barSigns;
// True once a sign was carried since the bar began.
bool g_barHasSigns = false;

void ClearBarSigns() {
  if (g_barHasSigns) g_barSigns.Fill(kNoSign);
  g_barHasSigns = false;
}

// The written pitch on each row of a note column; -1 where none is. The
// rows set are listed, so that emptying the column touches only them.
struct ColumnPitches {
  VbArray<int32_t, -3, 44> pitch;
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
  if (row < -1 || row > kBottomRow || !SignCanGive(row, pitch)) return 3;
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
  VbArray<int32_t, -3, 44> onRow;
  onRow.Fill(-1);
  auto freeRow = [&](int32_t r) {
    return r >= -1 && r <= kBottomRow && onRow(r) < 0 && Look(column, r, line).符号类别 == 0;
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
    if (r < -1 || r > kBottomRow || (*g_column)(r) >= 0 || Look(column, r, line).符号类别 != 0 || !SignCanGive(r, pitch))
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

// Moves the part past a note or rest of value code v with dots: 48 / v
// columns and half as much again for one dot, always at least one column,
// so that no two notes or rests of a part share a column.
// The bars whose first column stands a column clear of the bar line before
// it (indexed by bar, from 0), the bar the part being written is in, and
// whether the first note or rest of that bar is still to come.
std::vector<bool> g_clearBars;
size_t g_bar = 0;
bool g_barStartPending = false;

void Advance(int t, int v, int dots) {
  const int32_t before = PartColumnPos(t);
  double p = vb::RoundHalfEven(before + 48.0 / v);
  if (dots == 1) p = vb::RoundHalfEven(p + 24.0 / v);
  // The first note of a bar that starts a column late ends where it would
  // have ended, so the bar keeps its columns.
  if (g_barStartPending && g_bar < g_clearBars.size() && g_clearBars[g_bar]) p -= 1;
  g_barStartPending = false;
  PartColumnPos(t) = std::max<int32_t>(before + 1, static_cast<int32_t>(p));
}

// A new bar of part t starts: its first column moves a column on where the
// bar is one that stands clear of its bar line.
void StartBar(int t, size_t bar) {
  g_bar = bar;
  g_barStartPending = true;
  if (bar < g_clearBars.size() && g_clearBars[bar]) PartColumnPos(t) += 1;
}

// True when a note of the chord that ends at the node with a length from x
// on is written with a sign at the start of a bar (no sign carried yet):
// its row does not sound it under the key, or two of its keys want one row.
bool ChordStartsWithASign(MidiNode x, int clef) {
  VbArray<int32_t, -3, 44> taken;
  taken.Fill(-1);
  for (int steps = 0; IsEventNode(x) && x->类别 == 1 && steps < 48; x = x->下节点, ++steps) {
    int32_t pitch = x->音高;
    int32_t row = RowOfPitch(clef, pitch);
    if (Absent(row)) {
      pitch += row == PitchAboveRows ? -12 : 12;
      row = RowOfPitch(clef, pitch);
    }
    if (!Absent(row)) {
      if (g_keyedRows.PitchByRow(row) != pitch || (taken(row) >= 0 && taken(row) != pitch)) return true;
      taken(row) = pitch;
    }
    if (x->时间 != 0) break;
  }
  return false;
}

// Decides, before any part is written, which bars start a column clear of
// their bar line: those whose first column carries a sign in some part (the
// sign, drawn left of its note, would stand on the bar line), where every
// part's first note or rest of the bar is a quarter or longer: it leaves
// free columns after it, so the bar's columns and the parts' columns stay as
// they were and the next note keeps room for a sign of its own.
void ChooseClearBars(int last) {
  std::vector<bool> sign, room;
  for (int t = 0; t <= last; ++t) {
    StartPartPitches(t);
    const int clef = PartClefs(t);
    size_t bar = 0;
    bool atStart = true;
    for (MidiNode x = FirstNodeOf(t); IsEventNode(x); x = x->下节点) {
      if (atStart && (x->类别 == 1 || x->时间 != 0)) {
        if (sign.size() <= bar) {
          sign.resize(bar + 1, false);
          room.resize(bar + 1, true);
        }
        if (x->类别 == 1 && ChordStartsWithASign(x, clef)) sign[bar] = true;
        MidiNode end = x;
        for (int steps = 0; IsEventNode(end->下节点) && end->时间 == 0 && steps < 48; ++steps) end = end->下节点;
        if (NoteValueOfLength(end->时间) > 12) room[bar] = false;
        atStart = false;
      }
      if (x->时间 != 0 && x->后小节线 == 1) {
        ++bar;
        atStart = true;
      }
    }
  }
  g_clearBars.assign(sign.size(), false);
  for (size_t b = 0; b < sign.size(); ++b) g_clearBars[b] = sign[b] && room[b];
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
  for (int j = kTopRow; j <= kBottomRow; ++j) {
    if (Look(column, j, line).符号类别 != kStaffNote) continue;
    ScoreCell& x = Cells(column, j, line);
    x.增减时线 = static_cast<uint8_t>(value);
    x.附点音符 = static_cast<uint8_t>(dots);
    if (tieStart) LabelTie(column, j, line, false, true);
  }
}

// The bar line that follows a node ending on one, in a column of its own.
void BarLineAfter(const MidiNode& node, int t) {
  if (node->后小节线 != 1) return;
  WriteImportBarLine(PartColumnPos(t), t);
  PartColumnPos(t) += 1;
  StartBar(t, g_bar + 1);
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
    for (int i = kTopRow; i <= kBottomRow; ++i) {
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
  Advance(t, value, dots);
  PrevNoteColumn = column;
  PrevNoteLine = line;
  EndNoteColumn();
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
    EndNoteColumn();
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
  Sz(kVoices) = static_cast<Single>(last + 1);
  Announce(WindowHooks.VoicesChanged);
  ImportCutShort = false;
  ChooseClearBars(last);
  for (int t = 0; t <= last; ++t) {
    PartColumnPos(t) = 0;
    ChordRowMark = 23;
    g_partStopped = false;
    StartPartPitches(t);
    StartBar(t, 0);
    for (CurrentNode = FirstNodeOf(t); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
      if (CurrentNode->类别 == 1) WriteImportedNote(t);
      else if (CurrentNode->时间 != 0) WriteImportedRest(t);
      if (g_partStopped) break;
    }
    ImportCutShort = ImportCutShort || g_partStopped;
  }
  if (ImportCutShort) MsgBox(kCutShortText, kOkOnly + kExclamation);
}
