/*
 * Turns key presses and releases into staff notes. A press opens a chord or joins the open one and
 * is written at the cursor at once as a quarter; the last release, or a press too late to join,
 * writes the whole chord again with its final value and moves the cursor on. ChordKeys, ChordHeld
 * and ChordKeyCount carry the chord between events, so they may be reset only after the closing
 * write has read them. StartMidiKeyInput sets the beat length with which the joining window and
 * the hold limits scale.
 */
#include "editing/midi_key_entry.h"

#include <algorithm>
#include <cmath>

#include "editing/block_editor.h"
#include "editing/cursor_control.h"
#include "editing/entry_cursor.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "model/editor_modes.h"
#include "model/part_clefs.h"
#include "model/page_coordinates.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "model/window_hooks.h"
#include "platform/vb.h"

std::array<ChordKey, 11> ChordKeys;
int32_t ChordHeld = 0;
int32_t ChordKeyCount = 0;
float SecondsPerBeat = 0.5f;

namespace {

constexpr int kMiddleRow = 23;
constexpr int kOctaveUpMark = 135;
constexpr int kOctaveDownMark = 137;
// Record 0 of the eleven holds the start time, which leaves ten for keys.
constexpr int32_t kMostChordKeys = 10;

void ResetChord() {
  ChordKeys = {};
  ChordHeld = 0;
  ChordKeyCount = 0;
}

// The key's cell at the cursor: its row and accidental, and the octave mark
// (0 none) to write two rows above it.
struct KeyPlace {
  int32_t row = kMiddleRow;
  int accidental = 0;
  bool ownRow = false;
  int32_t mark = 0;
};

// Looks the key up with the clef and key values of the line-start cell. A key beyond the rows is
// tried again one octave nearer: a key 100 above them is looked up as 88 and gets mark 135. If
// that fails too, ownRow stays false and the note goes to row 23.
KeyPlace PlaceOfKey(int32_t key, int32_t line) {
  const ScoreCell& start = Cells.Read(FirstColumn, kLineStartRow, line);
  KeyPlace place;
  int accidental = 0;
  int32_t row = PitchToRow(start.音符头, start.升降记号, key, accidental);
  place.accidental = accidental;
  place.ownRow = row != PitchAboveRows && row != PitchBelowRows;
  if (row == PitchAboveRows) {
    row = PitchToRow(start.音符头, start.升降记号, key - 12, accidental);
    if (row != PitchAboveRows && row != PitchBelowRows) {
      place.mark = kOctaveUpMark;
      place.accidental = accidental;
      place.ownRow = true;
    }
  }
  if (row == PitchBelowRows) {
    row = PitchToRow(start.音符头, start.升降记号, key + 12, accidental);
    if (row != PitchAboveRows && row != PitchBelowRows) {
      place.mark = kOctaveDownMark;
      place.accidental = accidental;
      place.ownRow = true;
    }
  }
  place.row = place.ownRow ? row : kMiddleRow;
  return place;
}

}  // namespace

// The first limit that fits wins, so the tests must run upward. At f = 0.5 the limits are 67.5,
// 150, 300, 625, 1150 and 1650 ms: a hold of 500 ms is a quarter (4), one of 1500 ms a dotted half
// (3).
int32_t HoldValueClass(int64_t d, float f) {
  const double t = static_cast<double>(d);
  // A negative span would pass the first limit below and come out as 32.
  if (d < 0) return 1;
  // A hold too short for any value is the shortest value.
  if (t < 10 * f) return 32;
  if (t <= 135 * f) return 32;
  if (t <= 300 * f) return 16;
  if (t <= 600 * f) return 8;
  if (t <= 1250 * f) return 4;
  if (t <= 2300 * f) return 2;
  if (t <= 3300 * f) return 3;
  return 1;
}

// Runs at each press for the new key and once more over the whole chord at its end. The closing
// run overwrites the quarters in place, which works because the cursor does not advance while keys
// are being pressed.
void EnterMidiChord(int32_t first, int32_t last, int32_t pressed, int64_t heldTime) {
  if (first > last) {
    RedrawWholePage();
    return;
  }
  bool filled = false;
  int32_t column = 0;
  for (int32_t i = first; i <= last; ++i) {
    if (i < 1 || i >= static_cast<int32_t>(ChordKeys.size())) break;
    // 1. A bar line at the cursor: the chord goes two columns on.
    ClampCursor();
    column = CursorColumn;
    int32_t line = CursorGridLine();
    if (Cells.Read(column, kBarRow, line).符号类别 != 0) {
      CursorColumn += 2;
      修正光标();
    }
    KeepEntryOnShownColumns();
    ClampCursor();
    // Read again because the step over a bar line changes CursorColumn; the old value would put
    // the note on the bar line.
    column = CursorColumn;
    line = CursorGridLine();
    // 2.-3. Growth and scroll.
    GrowScoreAtCursor();
    line = CursorGridLine();
    if (CursorLine > Sz(kFirstShown) + VisibleLineCount() - 1) {
      Sz(kFirstShown) = static_cast<Single>(CursorLine);
      Announce(WindowHooks.ScrollTo, CursorLine);
    }
    // 4. An empty record ends the call without a redraw.
    const int32_t key = ChordKeys[static_cast<size_t>(i)].Key;
    if (key == 0) return;
    // 5. The row.
    const KeyPlace place = PlaceOfKey(key, line);
    const int32_t row = place.row;
    SaveCellForUndo(column, row, line);
    SaveCellForUndo(column, kCountRow, line);
    if (place.mark != 0 && row - 2 >= kTopPitchRow) {
      SaveCellForUndo(column, row - 2, line);
      Cells(column, row - 2, line).符号类别 = static_cast<int16_t>(place.mark);
    }
    // 6. A new cell counts in its column.
    filled = Cells.Read(column, row, line).符号类别 != 0;
    // The press takes an empty column from 0 to 1; the closing run finds the cell filled and
    // leaves the 1 standing.
    if (!filled) Cells(column, kCountRow, line).符号类别 += 1;
    // 7. The note.
    ScoreCell& cell = Cells(column, row, line);
    cell.符号类别 = 5;
    cell.音符头 = 1;
    if (place.ownRow) cell.升降记号 = static_cast<int16_t>(place.accidental);
    // 8.-9. The value.
    int32_t valueClass = HoldValueClass(heldTime, SecondsPerBeat);
    // In single-step input the hold time is ignored, and a MidiStepValue outside the list leaves a
    // quarter.
    if (Sz(kMidiKeyInput) == 1 && MidiStepMode == 1) {
      valueClass = 4;
      for (int32_t v : {1, 2, 3, 8, 16, 32})
        if (MidiStepValue == v) valueClass = v;
    }
    if (pressed != 0) valueClass = 4;
    // 10. At the last key the cursor moves on once.
    if (i == last) {
      // No advance while a key is being pressed, so that further keys of the chord land in the
      // same column.
      const int32_t advance =
          pressed != 0 && valueClass == 4 ? 0 : ValueClassAdvance(valueClass, Sz(kEntrySpacingMode) == 0);
      if (advance != 0) {
        CursorColumn += advance;
        修正光标();
      }
    }
    // A dotted half is written as a half with its dot.
    ScoreCell& note = Cells(column, row, line);
    // The stored code is three times the class: a quarter gives 12, an eighth 24, a dotted half 6
    // plus the dot. The cursor may have moved by now, but column and line still name the cell just
    // written.
    note.增减时线 = static_cast<uint8_t>(valueClass == 3 ? 6 : 3 * valueClass);
    note.附点音符 = valueClass == 3 ? 1 : 0;
    note.符号类别 = 5;
    note.音符头 = 1;
    Sz(kScoreModified) = 1;
  }
  // 11.
  if (filled) RedrawWholePage();
  else RedrawScore(0, 0, 0, column);
}

void MidiKeyEvent(int64_t time, int32_t key, int32_t /*velocity*/, int32_t direction) {
  if (key < 1 || key > 127) return;
  const int64_t start = ChordKeys[0].Time;
  if (direction > 0) {
    // With five keys held, a further press is dropped before it can join or open a chord.
    if (ChordHeld > 4) return;
    if (start == 0 || static_cast<double>(time - start) > 150.0 * SecondsPerBeat) {
      // The late press closes the previous chord, whose value then comes from the time between the
      // two chord starts. At 0.5 seconds a beat the window is 75 ms: after a start at 1000, a key
      // at 1060 joins and one at 1080 comes here.
      if (ChordKeyCount > 0) EnterMidiChord(1, ChordKeyCount, 0, time - start);
      ResetChord();
      // Each chord is one undo step.
      BeginUndoStep();
      // 0 means that no chord is open, so a chord that starts at time 0 is stored as 1.
      ChordKeys[0].Time = time == 0 ? 1 : time;
      ChordKeyCount = 1;
      ChordKeys[1].Key = static_cast<uint8_t>(key);
      ChordHeld = 1;
      EnterMidiChord(1, 1, 1, 0);
      return;
    }
    // A chord holds ten keys at most.
    if (ChordKeyCount >= kMostChordKeys) return;
    ChordKeyCount += 1;
    ChordKeys[static_cast<size_t>(ChordKeyCount)].Key = static_cast<uint8_t>(key);
    ChordHeld += 1;
    EnterMidiChord(ChordKeyCount, ChordKeyCount, 1, 0);
    return;
  }
  if (direction < 0) {
    bool found = false;
    for (int32_t i = 1; i <= ChordKeyCount; ++i)
      if (ChordKeys[static_cast<size_t>(i)].Key == key) {
        found = true;
        ChordHeld -= 1;
      }
    // A key left over from a chord that a later press has closed is not in the records, so its
    // release changes nothing. Otherwise the chord waits until no key is held.
    if (!found || ChordHeld > 0) return;
    EnterMidiChord(1, ChordKeyCount, 0, time - start);
    ResetChord();
  }
}

void StartMidiKeyInput() {
  Sz(kKeyboardSpeed) = Sz(kTempo);
  Sz(kKeyboardTonic) = static_cast<Single>(LineDegreeTonic(0));
  Sz(kScoreModified) = 1;
  if (Sz(kBlockMarked) == 1) {
    Sz(kBlockMarked) = 0;
    RedrawWholePage();
    ClearCopyMarks();
  }
  // The clamp keeps the index within PartClefs, and a part without a clef found keeps its present
  // one.
  const int32_t n = std::clamp<int32_t>(vb::CInt(Sz(kVoices)), 0, PartClefs.Upper);
  for (int32_t index = 0; index <= n; ++index) PartClefs(index) = FindLineClef(index).value_or(PartClefs(index));
  // The keyboard input modes start at the first note; the keyboard opened
  // on its own leaves the cursor where the entry goes on.
  if (Sz(kKeyboardPlayMode) == 1 || Sz(kMidiKeyInput) == 1) {
    CursorColumn = FirstEntryColumn();
    CursorLine = 0;
  }
  // A speed of 120 gives 0.5; the fallback avoids dividing by a speed of 0.
  SecondsPerBeat = Sz(kKeyboardSpeed) > 0 ? 60.0f / Sz(kKeyboardSpeed) : 0.5f;
  ResetChord();
}
