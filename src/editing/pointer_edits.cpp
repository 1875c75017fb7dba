/*
 * Turns pointer events on the page into changes of the score grid, sounded notes or button picks.
 * A press becomes a grid cell, and that cell is then sounded or picked up as the start of a drag.
 * DragSource and Dragging carry the drag from press to drop, where the symbol is copied, its old
 * cell cleared and moved staff notes regrouped. The sliding pick turns a row into button keys for
 * the window to press, while the double click works from the stored place of the last click. Cells
 * are saved to the undo ring before they change, and the page is redrawn afterwards.
 */
#include "editing/pointer_edits.h"

#include "editing/bar_check.h"
#include "editing/block_editor.h"
#include "editing/chord_digits.h"
#include "editing/note_entry.h"
#include "editing/tool_state.h"
#include "engraving/redraw_score.h"
#include "model/cell_routines.h"
#include "model/pitch_tables.h"
#include "model/editor_modes.h"
#include "model/layout_values.h"
#include "model/option_settings.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/undo_rings.h"
#include "model/window_hooks.h"
#include "platform/surfaces.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/compile_state.h"
#include "playback/midi_output.h"

DragSourceCell DragSource;
bool Dragging = false;
int32_t Auditioning = 0;

namespace {

constexpr int kNoteOn = 144;
constexpr int kStaffNote = 5;
constexpr int kNoteOff = 128;

int32_t SzInt(int index) { return vb::CLng(Sz(index)); }

// The codes do not run in order of pitch: 1, 2, 5 raise by one, two and three octaves, and 3, 4, 6
// lower likewise. SlidePickAt compares against the same codes.
int OctaveOffset(int32_t shift) {
  switch (shift) {
    case 1: return 12;
    case 2: return 24;
    case 3: return -12;
    case 4: return -24;
    case 5: return 36;
    case 6: return -36;
    default: return 0;
  }
}

void Send(uint32_t message) { MidiOutShortMsg(message); }

// The octave shift goes off and its six buttons show released.
void OctaveShiftOff() {
  Sz(kOctaveShift) = 0;
  for (const char* k : {"a7", "a8", "a9", "a10", "a55", "a56"}) Announce(WindowHooks.ButtonPressed, k, false);
}

// A staff note dropped at (c, r, l) from the source cell: the chords it
// joined and left take their stems and beams as entry gives them to a note
// clicked there (a head beside a second stands aside by its chord's stem),
// each bar regrouped after its notes are saved into the drop's step.
[[gnu::cold]] void SettleMovedNote(int c, int r, int l, const DragSourceCell& source) {
  if (Sz(kAutoGroupSwitch) != 0) return;
  // The voice is read from the dropped copy because the source cell is already cleared by now; it
  // serves for both columns.
  const int voice = Cells.Read(c, r, l).共旋律号;
  RegroupBar(c, r, l);
  // A move within one bar of one line regroups that bar once; otherwise the bar left behind is
  // regrouped too.
  const bool sameBar = source.line == l && BarStart(source.column, source.row, l) == BarStart(c, r, l);
  if (!sameBar) RegroupBar(source.column, source.row, source.line);
  ChooseStemDirection(c, l, voice);
  ChooseStemDirection(source.column, source.line, voice);
}

}  // namespace

std::optional<PageCell> PressCell(double x, double y) {
  std::optional<PageCell> at = CellAtPoint(x, y);
  if (!at || at->column < FirstColumn || at->column > ColumnsPerRow) return std::nullopt;
  // Set before the range test below, so the test sees row 23 and not the row under the pointer.
  if (CurrentTool == 1 && Sz(kOctaveShift) == 6 && at->row != 23) at->row = 23;
  if (at->row < kTopPitchRow || at->row > kCountRow) return std::nullopt;
  return at;
}

void AuditionAt(const PageCell& at) {
  const int offset = DegreeSemitones(DegreeBit);
  if (offset == 0) return;
  const int32_t voice = vb::Mod(at.line, Sz(kVoices));
  const bool percussion = Sz(kDrumFlagBase + voice) == 1;
  // Both shifts add up: octave shift code 1 gives 12, an octave mark shift of 1 another 12, so 24
  // semitones in all.
  const int32_t pitch = DegreeKey(offset, OctaveOffset(SzInt(kOctaveShift)) + 12 * SzInt(kOctaveMarkShift),
                                  LineDegreeTonic(at.line), percussion);
  // While one of these modes or tools is on, no note sounds and no note-off is prepared.
  for (int i : {kCopyClicks, kManualGroupClicks, kPasteMode, kInsertAllVoices, kInsertInBar, kDeleteAllVoices,
                kDeleteInBar, kSlurTool, kVoltaTool, kHairpinTool, kTupletTool, kTieTool})
    if (Sz(i) != 0) return;
  const int velocity = Sz(kAuditionMuted) == 0 ? 119 : 0;
  if (CurrentTool != 1) return;
  if (!percussion) {
    if (!IsMidiKey(pitch)) return;
    const int32_t channel = SetupChannels(voice);
    StrSz(kAuditionNoteOff) = std::to_string(NoteMessage(kNoteOff, channel, pitch, 119));
    if (Auditioning == 1) Send(NoteMessage(kNoteOn, channel, pitch, velocity));
    return;
  }
  const int32_t last = SzInt(kLastDrumKey);
  // A note-on with velocity 0 ends the drum sounded before; it must go out before kLastDrumKey is
  // overwritten. Channel 9, counted from 0, is the General MIDI drum channel.
  if (Auditioning == 1 && IsMidiKey(last)) Send(NoteMessage(kNoteOn, 9, last, 0));
  // Key 60 stands for the voice's base drum: with base 36, pitch 62 gives 38. The result is stored
  // even outside the MIDI range, hence the test on the last key above.
  const int32_t key = pitch + SzInt(kInstrumentBase + voice) - 60;
  Sz(kLastDrumKey) = static_cast<Single>(key);
  if (Auditioning == 1 && IsMidiKey(key)) Send(NoteMessage(kNoteOn, 9, key, velocity));
  Sz(kPreviewOffSent) = 0;
}

void PickUpSymbol(const PageCell& at) {
  int row = at.row;
  const int code = Cells.Read(at.column, row, at.line).符号类别;
  // Rows count downwards: codes 58 to 63 sit above their digit, 64 to 69 below it. A press on code
  // 64 in row 24 picks up row 23.
  if (code >= 58 && code <= 63) row += 1;
  else if (code >= 64 && code <= 69) row -= 1;
  if (Cells.Contains(at.column, row, at.line) && Cells.Read(at.column, row, at.line).符号类别 != 0) {
    DragSource = {at.column, row, at.line};
    Dragging = true;
  }
  // Tested last, so in a column with a bar-row symbol that symbol replaces whatever was picked up
  // above.
  if (Cells.Read(at.column, kBarRow, at.line).符号类别 != 0) {
    DragSource = {at.column, kBarRow, at.line};
    Dragging = true;
  }
}

bool DropDraggedSymbol(double x, double y) {
  // Cleared before the tests, so a refused drop ends the drag as well.
  Dragging = false;
  std::optional<PageCell> at = CellAtPoint(x, y);
  if (!at || at->row == 0) return false;
  const DragSourceCell source = DragSource;
  if (at->column == source.column && at->row == source.row && at->line == source.line) return false;
  if (source.row == kBarRow) at->row = kBarRow;
  // The drop keeps to the cells a click may reach.
  if (at->column > ColumnsPerRow || OutsideEntryBounds(y, *at)) return false;
  if (Sz(kProtectionMode) == 0 && at->column < FirstNoteColumn) return false;
  if (!Cells.Contains(source.column, source.row, source.line)) return false;
  const int c = at->column, r = at->row, l = at->line;
  // Read before the copy fills the cell.
  const bool wasEmpty = Cells.Read(c, r, l).符号类别 == 0;
  // Both cells are saved within one step, each before it changes, and the source is cleared only
  // after it has been copied.
  BeginUndoStep();
  SaveCellForUndo(c, r, l);
  CopyCellTo(c, r, l, source.column, source.row, source.line);
  SaveCellForUndo(source.column, source.row, source.line);
  ClearCell(source.column, source.row, source.line);
  if (wasEmpty) {
    SaveCellForUndo(c, kCountRow, l);
    Cells(c, kCountRow, l).符号类别 += 1;
  }
  if (Cells.Read(c, r, l).符号类别 == kStaffNote) SettleMovedNote(c, r, l, source);
  RedrawWholePage();
  return true;
}

SlidePick SlidePickAt(int row) {
  SlidePick pick;
  if (SzInt(kLeftButtonDown) != 1 || row == 23 || Sz(kSlidePickOff) != 0 || CurrentTool != 1 ||
      SzInt(kEntryMode) == 9)
    return pick;
  for (int i : {kTupletTool, kSlurTool, kVoltaTool, kHairpinTool, kTieTool})
    if (Sz(i) == 1 || Sz(i) == 2) return pick;
  // Seven rows make an octave. Row 14 gives degree 8 mod 7 = 1 and band 7 / 7 = 1, so "a31" with
  // "a7"; row 33 gives 13 mod 7 = 6 and band 1, so "a36" with "a10". Rows 22 to 24 choose nothing.
  const int r = row < kTopPitchRow ? kTopPitchRow : row > 54 ? 54 : row;
  const int shift = SzInt(kOctaveShift);
  int degree = -1;
  if (r < 22) {
    degree = vb::Mod(22 - r, 7);
    const int band = static_cast<int>(vb::Fix((21 - r) / 7.0));
    if (band == 1 && shift != 1) pick.octaveKey = "a7";
    else if (band == 2 && shift != 2) pick.octaveKey = "a8";
    else if (band == 3 && shift != 5) pick.octaveKey = "a55";
    else if (band == 0 && shift != 0) {
      OctaveShiftOff();
      pick.octaveOff = true;
    }
  } else if (r > 24) {
    degree = vb::Mod(46 - r, 7);
    const int band = static_cast<int>(vb::Fix((r - 25) / 7.0));
    if (band == 0 && shift != 3) pick.octaveKey = "a9";
    else if (band == 1 && shift != 4) pick.octaveKey = "a10";
    else if (band == 2 && shift != 6) pick.octaveKey = "a56";
  }
  if (degree >= 0) pick.degreeKey = "a" + std::to_string(degree + 30);
  return pick;
}

void UnmarkBlock() {
  if (Sz(kBlockMarked) != 1) return;
  // Cleared before the redraw, which would otherwise still find the block marked.
  Sz(kBlockMarked) = 0;
  RedrawWholePage();
  ClearCopyMarks();
}

void DeleteAtLastClick() {
  if (Sz(kPlayState) != 0 || Sz(kOtherButtonPressed) == 1 || Sz(kLeftButtonDown) == 1) return;
  Sz(kHoverStale) = 1;
  const std::optional<PageCell> at = CellAtPoint(EntryX, EntryY);
  // Rows are 60 twips high, and the added 30 rounds to the nearest: 1110 twips below row zero
  // gives 19, 1109 gives 18.
  const double v = vb::Fix((EntryY - RowZeroOffsetY - PageOriginY + 30) / 60.0);
  if (at && (at->row < kTopPitchRow || at->row > kBottomPitchRow)) return;
  // Every shown line takes a double click, from the top rows of the page down.
  if (!at || v < 19 || at->column > ColumnsPerRow || at->column < FirstColumn) {
    RedrawWholePage();
    return;
  }
  const int c = at->column, r = at->row, l = at->line;
  // Kept from before the clearing, since the column count is lowered only if the cell held
  // something.
  const int code = Cells.Read(c, r, l).符号类别;
  if (code == 19) ClefOffset = 0;
  SaveCellForUndo(c, kCountRow, l);
  SaveCellForUndo(c, r, l);
  // A chord slot is deleted together with the cells directly above and below it, so all three are
  // saved first.
  const bool slot = IsChordSlot(r);
  if (slot) {
    SaveCellForUndo(c, r - 1, l);
    SaveCellForUndo(c, r + 1, l);
  }
  if (Sz(kSlotRerouted) == 1) {
    UndoStep();
    Sz(kSlotRerouted) = 0;
  }
  ClearCell(c, r, l);
  if (slot) {
    ClearCell(c, r - 1, l);
    ClearCell(c, r + 1, l);
  }
  if (code != 0) LowerColumnCount(c, l);
  MainSurface->Cls();
  RedrawWholePage();
  Sz(kScoreModified) = 1;
  UnmarkBlock();
}
