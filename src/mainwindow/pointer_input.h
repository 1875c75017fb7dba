// The main window's pointer handlers on the page pass the events on: a left
// press and release commits an entry through the input dispatcher; a right
// press opens the cell's context menu and a right release steps the staff
// note value; the middle button steps the numbered degree; in drag mode a
// left press picks up the symbol under the pointer and the release drops it
// and ends the drag mode. While the left button is held the numbered tool is
// auditioned, and the pointer's height may choose its degree and octave. On
// every move the hover sprite follows the pointer. What these do to the
// score and the tool is editing's (editing/pointer_edits.h); here stay the
// buttons they press and the window's own state. Positions are twips of the
// page; buttons 1 left, 2 right, 4 middle.
#pragma once

#include <cstdint>
#include <functional>

#include "editing/pointer_edits.h"

void Form1_MouseDown(int button, int shift, double x, double y);
void Form1_MouseUp(int button, int shift, double x, double y);
void Form1_MouseMove(int button, int shift, double x, double y);
// Deletes the symbol at the position of the click that came before.
void Form1_DblClick();
// Moves the dragged symbol to the cell at (x, y); the window goes back to
// the tool in use.
void Form1_DragDrop(double x, double y);

// Steps the staff note value: half, quarter, eighth, sixteenth, half, ...
// The code is the last value of the cycle; the toolbar index comes back 30.
void CycleNoteValueByMouse(int32_t& code, int16_t& toolbarIndex, int button, int shift, double x, double y);

// The main window's values of the pointer.
extern int32_t MiddleDegree;     // the middle button's last degree bit
extern int32_t MouseValueCycle;  // the right button's last note-value step
// Moves the system pointer to a pixel of the page; the main window puts it
// in place.
extern std::function<void(int x, int y)> MovePointerTo;
