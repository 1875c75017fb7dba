// Page layout values shared by the coordinate routines, the renderer, the
// editor and printing. All in twips unless said; start values as at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vb_array.h"

extern int32_t PageOriginX, PageOriginY;   // page origin (page set-up offsets, print run)
extern int32_t RowSpacing;                 // 60 between adjacent rows (45 compact)
extern int32_t StaffStyle;                 // page style: 0 normal, 1 compact (RowSpacing 45)
extern int32_t BaseLineSpacing;            // 1440 between staff lines before adjustment
extern int32_t LineSpacing;                // 1440 after the user's adjustment
extern int32_t LyricBoxLeft;               // left edge of the first lyric text box, twips
extern int32_t FirstLineIndent;            // first system's indent, 0..30
extern std::string TextFont;               // "宋体"
extern std::string DefaultNoteFont;        // "黑体"
extern int32_t TopMargin;                  // 2160
extern int32_t RowZeroOffsetY;             // 1020
extern int32_t InputSpanY;                 // 3060
extern int32_t LineSlotTop;                // 2580
extern double FirstNoteColumnReal;         // 3.0
extern int32_t BarInterval;                // 18 columns
extern int32_t LeftMargin;                 // 690
extern int32_t ScoreWidth, BaseScoreWidth; // 10375
extern int32_t FixedColumnWidth;           // 180
extern int32_t NominalColumnWidth;         // 180
extern int32_t ViewOffsetX;                // (window scale width - 12090) / 2
extern int32_t SpacingShiftX;              // note-spacing shift
extern int32_t FixedSpacing;               // 1 while lyric entry draws fixed columns
extern int32_t LaterPageFlag;              // print run: 1 after the first page
extern int32_t ScreenLineCount;            // 6, or 4 on a narrow window
extern int32_t StaffBottomRow;             // 27
extern double DigitHalfWidth, DigitHalfHeight;  // of the digit "1" in the note font
// How far the ink of the digits "0".."7" and of the cross of the note font
// reaches above and below the point a digit is drawn on (twips, the most of
// any of them): the cell's middle is not the ink's.
extern double DigitInkAbove, DigitInkBelow;
extern float Zoom;                         // font scale, 1.0 (0.8 compact)
extern int32_t NoteHeadDigit;              // 1
extern int32_t PlaySpeed;                  // 4
extern int32_t PageMarginX;                // 0 (A4), -200 (16K)
extern int32_t PageMarginY;                // 105 (A4), -75 (16K)
extern int32_t PageNumberOffsetY;          // 0 (A4), -1200 (16K)

// Output state of the renderer.
extern int32_t PrintFlag;   // 1 while drawing on OutputTarget
extern int32_t PrintMode;   // 1 printer, 4 preview
extern int32_t PageHeight;  // paper height in twips: 16845 A4, 15313 16K

// Per-line clef offsets and the y of the four line slots beside the shown lines.
extern VbArray<int32_t, -1, 1200> ClefOffsets;
extern VbArray<int32_t, 0, 3> LineSlotOffsets;
