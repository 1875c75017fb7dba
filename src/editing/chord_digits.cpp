#include "editing/chord_digits.h"

#include <algorithm>
#include <vector>

#include "editing/bar_check.h"
#include "editing/note_entry.h"
#include "editing/tool_state.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "engraving/redraw_score.h"
#include "model/cell_routines.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/compile_state.h"
#include "playback/midi_output.h"
#include "drawing/pass_cell.h"

namespace {

constexpr int kPercussionGlyph = 120;
constexpr int kNoteOn = 144;

bool IsDigitCode(int code) { return code == -1 || code == 1 || code == 2 || code == 3; }

int MarkOf(int c, int s, int l) { return Cells.Read(c, s - 1, l).符号类别; }

// Octave height of an octave mark: 58 three up .. 60 one up, none 0, 61 one
// down .. 63 three down.
int OctaveRank(int mark) {
  switch (mark) {
    case 58: return 3;
    case 59: return 2;
    case 60: return 1;
    case 61: return -1;
    case 62: return -2;
    case 63: return -3;
    default: return 0;
  }
}

void Redraw(int32_t column) {
  if (Sz(kKeyboardPlayMode) == 1) RedrawScore(0, 0, 0, column);
  else RedrawWholePage();
}

// One digit of a chord with its two marks.
struct ChordSlot {
  ScoreCell mark, digit, duration;
};

// Writes one cell of a slot, saving it for undo first. A mark row that holds
// a symbol of another kind keeps it unless a mark has to go there.
void WriteSlotCell(int c, int r, int l, const ScoreCell& want, bool chordKind) {
  const ScoreCell& cell = Cells.Read(c, r, l);
  if (SameEditedFields(cell, want)) return;
  if (!chordKind && cell.符号类别 != 0 && want.符号类别 == 0) return;
  SaveCellForUndo(c, r, l);
  CopyEditedFields(Cells(c, r, l), want);
}

}  // namespace

int DegreeSemitones(int32_t bit) {
  switch (bit) {
    case 1: return 1;
    case 2: return 3;
    case 4: return 5;
    case 8: return 6;
    case 16: return 8;
    case 32: return 10;
    case 64: return 12;
    default: return 0;
  }
}

int32_t SoundDigitWithOctave(int32_t column, int32_t row, int32_t line) {
  const int32_t voice = vb::Mod(line, Sz(kVoices));
  const int offset = DegreeSemitones(Cells.Read(column, row, line).音符头);
  if (offset == 0) {
    if (Sz(kAutoGroupSwitch) == 0) AutoCheckBar(column, row, line);
    Redraw(column);
    return 0;
  }
  int octave = 0;
  switch (Cells.Read(column, row - 1, line).符号类别) {
    case 58: octave = 36; break;
    case 59: octave = 24; break;
    case 60: octave = 12; break;
    case 61: octave = -12; break;
    case 62: octave = -24; break;
    case 63: octave = -36; break;
    default: break;
  }
  return DegreeKey(offset, octave + 12 * vb::CLng(Sz(kOctaveMarkShift)), LineDegreeTonic(line),
                   Sz(kDrumFlagBase + voice) == 1);
}

void SortChordDigits(int32_t column, int32_t row, int32_t line) {
  const int c = column, l = line;
  // A repeat of a digit already in the chord takes the whole entry back.
  const int head = Cells.Read(c, row, l).音符头;
  for (int32_t s : kChordSlots) {
    if (s == row || !IsDigitCode(Cells.Read(c, s, l).符号类别)) continue;
    if (Cells.Read(c, s, l).音符头 == head && MarkOf(c, s, l) == MarkOf(c, row, l) && head != 0) {
      UndoStep();
      return;
    }
  }

  // Every digit with a tuplet count takes the entered digit's duration mark.
  const int16_t duration = Cells.Read(c, row + 1, l).符号类别;
  for (int32_t s : kChordSlots) {
    if (Cells.Read(c, s, l).yingl == 0 || Cells.Read(c, s + 1, l).符号类别 == duration) continue;
    SaveCellForUndo(c, s + 1, l);
    Cells(c, s + 1, l).符号类别 = duration;
    if (!IsDigitCode(Cells.Read(c, s, l).符号类别)) continue;
    SaveCellForUndo(c, s, l);
    Cells(c, s, l).增减时线 = static_cast<uint8_t>(DurationMarkValueCode(duration));
  }

  // The digits present, lowest first, packed from row 23 up.
  std::vector<ChordSlot> digits;
  for (int i = 4; i >= 0; --i) {
    const int s = kChordSlots[i];
    if (!IsDigitCode(Cells.Read(c, s, l).符号类别)) continue;
    ChordSlot slot;
    if (IsOctaveDotCode(Cells.Read(c, s - 1, l).符号类别)) slot.mark = Cells.Read(c, s - 1, l);
    slot.digit = Cells.Read(c, s, l);
    if (IsDurationMarkCode(Cells.Read(c, s + 1, l).符号类别)) slot.duration = Cells.Read(c, s + 1, l);
    digits.push_back(slot);
  }
  std::stable_sort(digits.begin(), digits.end(), [](const ChordSlot& a, const ChordSlot& b) {
    const int ra = OctaveRank(a.mark.符号类别), rb = OctaveRank(b.mark.符号类别);
    if (ra != rb) return ra < rb;
    return a.digit.音符头 < b.digit.音符头;  // a rest (128) counts as the highest degree
  });
  for (int i = 4, k = 0; i >= 0; --i, ++k) {
    const int s = kChordSlots[i];
    const ChordSlot slot = k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : ChordSlot{};
    WriteSlotCell(c, s - 1, l, slot.mark, IsOctaveDotCode(Cells.Read(c, s - 1, l).符号类别) != 0);
    WriteSlotCell(c, s, l, slot.digit, IsDigitCode(Cells.Read(c, s, l).符号类别));
    WriteSlotCell(c, s + 1, l, slot.duration, IsDurationMarkCode(Cells.Read(c, s + 1, l).符号类别) != 0);
  }
}

bool PlaceChordDigit(int32_t column, int32_t row, int32_t line) {
  if (!IsChordSlot(row)) return false;
  const int32_t voice = vb::Mod(line, Sz(kVoices));
  const bool percussion = Sz(kDrumFlagBase + voice) == 1;
  if (!percussion && CurrentGlyph == kPercussionGlyph) return false;

  {
    ScoreCell& cell = Cells(column, row, line);
    cell.音符头 = static_cast<uint8_t>(DegreeBit & 0xFF);
    cell.yingl = 0;
    cell.符号类别 = -1;
  }
  ClearCell(column, row - 1, line);
  ClearCell(column, row + 1, line);
  static constexpr int16_t kOctaveMarks[] = {0, 60, 59, 61, 62, 58, 63};
  static constexpr int16_t kDurationMarks[] = {0, 64, 65, 66, 67, 68, 69};
  const int octave = vb::CLng(Sz(kOctaveShift));
  const int lines = vb::CLng(Sz(kDurationLines));
  if (octave >= 1 && octave <= 6) Cells(column, row - 1, line).符号类别 = kOctaveMarks[octave];
  if (lines >= 1 && lines <= 6) Cells(column, row + 1, line).符号类别 = kDurationMarks[lines];
  // The digit lasts what its mark shows: the compiler, the bar checks and
  // the export read the length from the value code.
  Cells(column, row, line).增减时线 =
      static_cast<uint8_t>(DurationMarkValueCode(Cells.Read(column, row + 1, line).符号类别));

  const int32_t pitch = SoundDigitWithOctave(column, row, line);
  SortChordDigits(column, row, line);
  if (Sz(kAutoGroupSwitch) == 0) AutoCheckBar(column, row, line);
  const int32_t channel = SetupChannels(voice);

  if (!percussion) {
    // A rest has no pitch: its note-off is held, nothing sounds.
    PreviewEnteredNote(channel, pitch, pitch != 0);
    Redraw(column);
    return true;
  }
  const int32_t last = vb::CLng(Sz(kLastDrumKey));
  const int32_t key = vb::CLng(Sz(kInstrumentBase + voice));
  if (IsMidiKey(last)) MidiOutShortMsg(NoteMessage(kNoteOn, channel, last, 0));
  if (IsMidiKey(key)) MidiOutShortMsg(NoteMessage(kNoteOn, channel, key, 119));
  Sz(kLastDrumKey) = static_cast<Single>(key);
  Sz(kPreviewOffSent) = 0;
  Redraw(column);
  return false;
}
