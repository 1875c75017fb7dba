/*
 * Enters staff notes and rests with the value, head and melody number set by the tools, and
 * previews their sound. PlaceNote writes the cell, then has the bar regrouped, works out the MIDI
 * key, starts the preview and redraws. A preview leaves its note-off as text in StrSz and clears
 * kPreviewOffSent until that message has gone out, so the next preview can end the one before. The
 * other routines set the tool, cursor sprite and clef state.
 */
#include "editing/note_entry.h"

#include <cmath>
#include <string>

#include "editing/bar_check.h"
#include "editing/hover_sprite.h"
#include "editing/tool_state.h"
#include "model/editor_modes.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "engraving/redraw_score.h"
#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/pitch_tables.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/compile_state.h"
#include "playback/midi_output.h"
#include "drawing/pass_cell.h"

namespace {

constexpr int kRestHead = 2;
constexpr int kWholeNote = 3;
constexpr int kNoteOn = 144;
constexpr int kNoteOff = 128;
constexpr int kVelocity = 119;

std::string Number(double v) { return vb::Trim(vb::Str(v)); }

double HeldNumber(int index) {
  double v = 0;
  vb::ParseNumber(StrSz(index), v);
  return v;
}

// The exponent of the preview's length by the numbered duration setting.
double LengthExponent(int durationLines) {
  switch (durationLines) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return -1;
    case 5: return -1.72;
    case 6: return -2;
    default: return 0;
  }
}

}  // namespace

void SendHeldMessage(int index) {
  if (StrSz(index).empty()) return;
  MidiOutShortMsg(static_cast<uint32_t>(static_cast<int64_t>(HeldNumber(index))));
}

void PreviewEnteredNote(int32_t channel, int32_t key, bool sound) {
  // 0 means that a note-off is still owed. It must go out before the slot is overwritten below, or
  // the earlier note would keep sounding.
  if (Sz(kPreviewOffSent) == 0) {
    SendHeldMessage(kPreviewNoteOff);
    Sz(kPreviewOffSent) = 1;
  }
  if (!IsMidiKey(key)) {
    // No note of its own: nothing sounds and no note-off is held.
    StrSz(kPreviewNoteOff).clear();
    return;
  }
  // For channel 0 and key 60 this is 128 + 15360 + 7798784 = 7814272; the matching note-on is 16
  // higher.
  StrSz(kPreviewNoteOff) = Number(NoteMessage(kNoteOff, channel, key, kVelocity));
  StrSz(kPreviewStartTime) = Number(TimeGetTime());
  const double e = LengthExponent(vb::CLng(Sz(kDurationLines)));
  // At tempo 120 an exponent of 0 gives 240000 / 4 / 120 = 500 ms; 1 halves that and -1 doubles
  // it.
  StrSz(kPreviewLength) = Number(240000.0 / (4.0 * std::pow(2.0, e)) / Sz(kTempo));
  if (sound) MidiOutShortMsg(NoteMessage(kNoteOn, channel, key, kVelocity));
  Sz(kPreviewOffSent) = 0;
}

// Only rests move. A whole rest clicked at row 25 goes to 21 and a shorter one to 23; below row 28
// they go to 28 and 29, while above row 18 both share row 17.
int32_t EntryRow(int32_t head, int32_t valueCode, int32_t row) {
  if (head != kRestHead) return row;
  const bool whole = valueCode == kWholeNote;
  if (row < 18) return 17;
  if (row <= 28) return whole ? 21 : 23;
  return whole ? 28 : 29;
}

bool PlaceNote(int32_t column, int32_t& row, int32_t line) {
  if (row < kTopPitchRow || row > kBarRow) return false;
  const int32_t clicked = row;
  row = EntryRow(NoteHeadDigit, NoteValueCode, row);
  // Only a row that a rest has moved to is saved here; saving the clicked cell is left to the
  // caller.
  if (row != clicked) SaveCellForUndo(column, row, line);
  {
    ScoreCell& cell = Cells(column, row, line);
    cell.符号类别 = 5;
    cell.音符头 = static_cast<uint8_t>(NoteHeadDigit & 0xFF);
    cell.yingl = 0;
    cell.增减时线 = static_cast<uint8_t>(NoteValueCode & 0xFF);
    cell.升降记号 = 0;
    cell.共组合标 = 0;
    cell.共旋律号 = static_cast<uint8_t>(MelodyNumber & 0xFF);
  }
  // The dot is not reset above, so a dot already in the cell goes along with the new value.
  SetColumnNoteValue(column, row, line, MelodyNumber, NoteValueCode, Cells.Read(column, row, line).附点音符);
  if (Sz(kAutoGroupSwitch) == 0) AutoCheckBar(column, row, line);

  const int32_t voice = vb::Mod(line, Sz(kVoices));
  const int32_t channel = SetupChannels(voice);
  int32_t key;
  // On a drum voice the row selects an entry of DrumMap, and clef and key signature play no part.
  if (Sz(kDrumFlagBase + voice) == 1) {
    key = DrumMap(voice, row);
  } else {
    const ScoreCell& start = Cells.Read(FirstColumn, kLineStartRow, line);
    key = RowToPitch(start.音符头, start.升降记号, row);
  }
  PreviewEnteredNote(channel, key, Cells.Read(column, row, line).音符头 != kRestHead);

  if (Sz(kKeyboardPlayMode) == 1) RedrawScore(0, 0, 0, column);
  else RedrawWholePage();
  return true;
}

void SelectNoteTool(int32_t n) {
  Sz(kEntryMode) = 0;
  CurrentTool = 5;
  CurrentGlyph = 120;
  // Each button doubles the code: n = -1 gives 3 (whole), -3 gives 12 (quarter) and -7 gives 192,
  // which still fits the cell's byte.
  NoteValueCode = 3 * (1 << std::abs(n + 1));
}

void RestoreTool() {
  if (!LastTool.Key.empty()) {
    Announce(WindowHooks.ButtonPressed, LastTool.Key, true);
  }
  // Set after the button is announced, so that these values prevail over any that the press sets.
  CurrentGlyph = LastTool.Glyph;
  CurrentTool = LastTool.Tool;
  Sz(kEntryMode) = static_cast<Single>(LastTool.EntryMode);
}

// The sprites lie 26 apart: bit 1 has 3 as its last number, bit 2 has 29, bit 32 has 133. A value
// that is not one of these bits leaves the sprite as it was.
void SetToolCursorGlyph() {
  switch (DegreeBit) {
    case 1: CursorSprite = {4, 6, 3, 3}; break;
    case 2: CursorSprite = {5, 17, 3, 29}; break;
    case 4: CursorSprite = {5, 17, 3, 55}; break;
    case 8: CursorSprite = {5, 17, 3, 81}; break;
    case 16: CursorSprite = {5, 17, 3, 107}; break;
    case 32: CursorSprite = {5, 17, 3, 133}; break;
    default: break;
  }
}

void BlitToolCursor() {
  HideHoverSprite();
  Sz(kHoverStale) = 1;
}

void PassLineClef(int32_t /*row*/, int32_t line) {
  // Zeroed first, so a line outside the grid or without a clef (19) gets no offset. With a clef,
  // head 2 gives 0 and head 3 gives 1.
  ClefOffset = 0;
  if (!Cells.Contains(FirstColumn, kLineStartRow, line)) return;
  const ScoreCell& start = Cells.Read(FirstColumn, kLineStartRow, line);
  if (start.符号类别 == 19) {
    ClefOffset = start.音符头 - 2;
    ClearKeyAccidentals();
  }
}
