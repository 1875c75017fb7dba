// Tuplets, ties and spans of older scores: a start cell and an end cell of
// their own codes (16/17, 32/33, 34/35, 36/37, 38/39), or a start text and an
// end text on numbered digits ("357头"/"357尾", "延音头"/"延音尾",
// "圆滑头"/"圆滑尾"). A start remembers its cell here; the matching end draws
// the curve between the two cells and clears the record. The records are
// kept from one cell, line and pass to the next.
//
// Every step takes the cell: column, row, grid line, the shown line's display
// position and the cell's point (x, y) in twips.
#pragma once

#include <array>
#include <cstdint>

#include "model/score_grid.h"  // the row names
#include "platform/vb_array.h"

struct OldTupletRecord {
  int32_t StartColumn = 0;  // 0: no open start
  int32_t StartRow = 0;
  int32_t StartLine = 0;
  int32_t Open = 0;
  int32_t EndColumn = 0;
  int32_t EndRow = 0;
};

// One record of the tie and span tables (the first four values are used).
struct OldSpanRecord {
  int32_t Column = 0;  // 0: no open start
  int32_t Row = 0;
  int32_t Line = 0;
  int32_t Flag = 0;
  int32_t Spare1 = 0, Spare2 = 0, Spare3 = 0;
};

// Record 1 is the open start, record 2 the end; record 0 is not used.
using OldSpanRecords = std::array<OldSpanRecord, 3>;

extern OldTupletRecord OldTupletState;
// One per row; a start's flag is 1 for a "延音头" text, 2 for a code-32 cell.
extern VbArray<OldSpanRecords, kTopPitchRow, kCountRow> OldTieTable;
extern OldSpanRecords OldSpanTable34;
extern OldSpanRecords OldSpanTable36;
extern OldSpanRecords OldSpanTable38;

// Code 16, or a digit with the text "357头".
void OldTupletStart(int column, int row, int line, int displayPosition, double x, double y);
// Code 17, or a digit with the text "357尾": draws the bracket with the note
// count, or removes both marks when the count is not 2..7 (a "357尾" text end
// is never removed).
void OldTupletEnd(int column, int row, int line, int displayPosition, double x, double y);
// Code 32, or a digit with the text "延音头".
void OldTieStart(int column, int row, int line, int displayPosition, double x, double y);
// Code 33, or a digit with the text "延音尾".
void OldTieEnd(int column, int row, int line, int displayPosition, double x, double y);
// For every digit drawn, before its texts: ties a "延音头" chain on to it.
void OldDigitTieChain(int column, int row, int line, int displayPosition, double x, double y);
// "圆滑头" and "圆滑尾" on a digit, through the open-arc table with ID 0.
void OldSlurTextStart(int column, int row, int line, int displayPosition);
void OldSlurTextEnd(int column, int row, int line, int displayPosition);
// Codes 34, 36 and 38.
void OldSpanStart(int column, int row, int line, int displayPosition, double x, double y);
// Codes 35, 37 and 39.
void OldSpanEnd(int column, int row, int line, int displayPosition, double x, double y);
// The line-edge handling of code-34 spans after the redraw has drawn column
// c of a line: at FirstColumn an end without its start on the line is made to
// start at the line start; at ColumnsPerRow - 1 a span still open is drawn
// to that column and closed.
void OldSpanAfterColumn(int column, int displayPosition);

