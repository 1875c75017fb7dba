// What the pointer on the page does to the score and the tool, apart from a
// click's entry (the input dispatcher): picking up a symbol and dropping it
// elsewhere, sounding the numbered tool while the left button is held, the
// sliding pick of degree and octave by the pointer's height, and the
// deletion by a double click. The main window passes its pointer events here
// and does the window's part (buttons, key preview, the pointer's shape).
// Positions are twips of the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "editing/input_dispatcher.h"

// The cell under the pointer as a press finds it: none off the page, and a
// numbered digit with three octaves down keeps to the middle row.
std::optional<PageCell> PressCell(double x, double y);

// The cell a drag started from, and whether a drag is under way.
struct DragSourceCell {
  int32_t column = 0, row = 0, line = 0;
};
extern DragSourceCell DragSource;
extern bool Dragging;
// A press in drag mode picks up the symbol of the cell (a digit's octave or
// duration mark picks up the digit, a bar line or change mark its kBarRow
// cell); nothing is picked up from an empty cell.
void PickUpSymbol(const PageCell& at);
// Moves the dragged symbol to the cell at (x, y) as one undo step, and ends
// the drag; false when nothing moved (the same cell, a place off the rows a
// click may reach, the protected clef zone).
bool DropDraggedSymbol(double x, double y);

// 1 while a pointer move re-runs the press as an audition.
extern int32_t Auditioning;
// The numbered tool sounds while the left button is held: a real press
// prepares the note-off, a move re-runs the press and sounds the note.
void AuditionAt(const PageCell& at);

// The sliding pick: while the left button is held over a numbered line, the
// pointer's height chooses the degree and the octave. What the window is to
// press: the octave button (or every octave button let go), the degree
// button; empty when nothing changes.
struct SlidePick {
  std::string octaveKey;
  bool octaveOff = false;
  std::string degreeKey;
};
SlidePick SlidePickAt(int row);

// A marked block loses its marks.
void UnmarkBlock();
// The double click: deletes the symbol at the place of the click that came
// before it (EntryX, EntryY) as part of that click's undo step, and redraws.
void DeleteAtLastClick();
