// Grace notes of numbered notation: up to four small digits beside a main
// note, with their underlines and octave dots, joined to the note by a hook.
#pragma once

#include <cstdint>

// One grace note as the page pass gathers it from the grid.
struct GraceNoteItem {
  uint8_t NoteHead = 0;      // degree bit: 1 do .. 64 ti, 128 rest; 0 = no note
  int16_t SymbolCode = 0;    // symbol code of the grace-note digit's cell
  uint8_t DurationKind = 0;  // 64 one underline, 65 two, 66 three
  int16_t OctaveMark = 0;    // 60/59 one/two dots above, 61/62 one/two below
};

// The grace notes of the mark being drawn: mode 1 = after the note (mark 92),
// 2 = before it (mark 93); Count is the index of the last item (0..3).
struct GraceNoteListRecord {
  int16_t Mode = 0;
  int16_t Count = 0;
  GraceNoteItem Items[4];
};
extern GraceNoteListRecord GraceNoteList;

// Draws the items of GraceNoteList beside the mark's column on the score
// line, then the hook that joins them to the main note. Declared with the
// other page furniture in notation/page_furniture.h:
//   void DrawGraceNotes(int32_t column, int32_t row, int32_t line);

// The hooks: n grace notes drawn, the mark's column, the score line and the
// hook height k in rows (0..3). Drawn on the main window only.
void DrawGraceHookBefore(int32_t n, int32_t column, int32_t line, int32_t k);
void DrawGraceHookAfter(int32_t n, int32_t column, int32_t line, int32_t k);
