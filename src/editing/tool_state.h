// The entry tool: what the toolbar commands choose and the pointer and key
// handlers read at the next click, and the mode values of the two-click
// tools, the block tools and the pointer that live in Sz.
//
// The glyph of the entry cursor (CurrentGlyph) and the cursor sprite
// (CursorSprite) are the page pass's, in engraving/redraw_score.h; the
// note-head style of entered staff notes (NoteHeadDigit) is a layout value.
#pragma once

#include <cstdint>
#include <string>

#include "model/player_flags.h"

extern int32_t CurrentTool;    // symbol code of the next entry
extern int32_t DegreeBit;      // numbered-notation degree as a bit (1 do .. 64 ti, 128 rest)
extern int32_t NoteValueCode;  // staff note value: 3, 6, 12, ... 192 (whole .. sixty-fourth)
extern int32_t MelodyNumber;   // melody of entered staff notes: 0..3, 5 for melodies 1 and 2

// The remembered tool, to which the editing code returns after a block,
// insert, delete, curve or grouping operation.
struct LastToolRecord {
  std::string Key;
  int32_t Tool = 0;
  int32_t Glyph = 0;
  int32_t EntryMode = 0;
  int32_t MelodyFlag1 = 0, MelodyFlag2 = 0;  // kept, never given back
};
extern LastToolRecord LastTool;

// Indices into Sz of the tool and mode values.
inline constexpr int kHoverX = 23;                  // pixel centre of the hover sprite last drawn
inline constexpr int kHoverY = 24;                  // the same, y
inline constexpr int kHoverSaved = 26;              // 1 once a sprite has been drawn
inline constexpr int kHoverMoves = 28;              // pointer moves since start, up to 2
inline constexpr int kHoverHalfWidth = 40;          // half size of the sprite's patch, pixels
inline constexpr int kHoverHalfHeight = 41;         // half height of the sprite's patch, pixels
inline constexpr int kPressHeld = 50;               // 1 from a press until the left release
inline constexpr int kPressPending = 55;            // 1 until a left release has committed the press
inline constexpr int kDragMarker = 200;             // 89 while drag mode is on
inline constexpr int kCopyClicks = 202;             // block copy: 2 first corner, 1 second corner
inline constexpr int kPasteMode = 217;              // 1 all voices, 2 one voice
inline constexpr int kTupletTool = 230;             // two-click tools: 2 armed, 1 start placed, 0 off
inline constexpr int kSlurTool = 235;               // the same for slurs
inline constexpr int kVoltaTool = 236;              // the same for voltas
inline constexpr int kHairpinTool = 237;            // the same for hairpins
inline constexpr int kPreviewOffSent = 461;         // 1 once the preview's note-off went out
inline constexpr int kPickLine = 910;               // the cell picked in pick-point mode: line
inline constexpr int kPickRow = 911;                // row
inline constexpr int kPickColumn = 912;             // column
inline constexpr int kPickPointMode = 913;          // 1 while pick-point mode is on
inline constexpr int kClickStartRow = 933;          // first click of a two-click tool
inline constexpr int kLastPointerY = 935;           // the pointer's last position, y
inline constexpr int kLastPointerX = 936;           // x
inline constexpr int kClickStartLine = 937;         // first click of a two-click tool: line
inline constexpr int kClickStartColumn = 938;       // column
inline constexpr int kTieTool = 939;                // the two-click tool for ties (as kTupletTool)
inline constexpr int kCopyMode = 968;               // 1 all-voice copy, 2 one-voice copy
inline constexpr int kDeleteInBar = 983;            // 1: a click deletes columns of its voice
inline constexpr int kInsertInBar = 985;            // 1: a click inserts columns in its voice
inline constexpr int kDeleteAllVoices = 987;        // 1: a click deletes columns of all voices
inline constexpr int kInsertAllVoices = 989;        // 1: a click inserts columns in all voices
inline constexpr int kOtherButtonPressed = 1001;    // 1 after a middle or right press
inline constexpr int kAuditionMuted = 1003;         // 1: the audition sounds with velocity 0
inline constexpr int kLeftButtonDown = 1008;        // 1 while the left button is held
inline constexpr int kManualGroupClicks = 1012;     // manual grouping: 2 first corner, 1 second corner
inline constexpr int kBeamGroupStartColumn = 1013;  // first corner of a manual beam group: column
inline constexpr int kBeamGroupStartRow = 1014;     // row
inline constexpr int kBeamGroupStartLine = 1015;    // line
inline constexpr int kBeamGroupEndColumn = 1016;    // last corner of a manual beam group: column
inline constexpr int kBeamGroupEndRow = 1017;       // row
inline constexpr int kBeamGroupEndLine = 1018;      // line
inline constexpr int kEntryMode = 1031;             // 0 one-click tools, 9 tools whose clicks mark places
inline constexpr int kSkipToolRecord = 1032;        // 1: the command being dispatched is not remembered
inline constexpr int kLastDrumKey = 1033;           // the percussion key the audition sounded last
inline constexpr int kOctaveShift = 1110;           // 0, 1..6
inline constexpr int kDurationLines = 1112;         // 0, 1..6
inline constexpr int kSlotRerouted = 1134;          // 1: a digit went to a chord slot away from the clicked row
inline constexpr int kShiftBeyondBar = 1138;        // column insert and delete: 0 stop at the bar line, 1 go past it
inline constexpr int kGraceNoteColumn = 1146;       // the note handed to the grace-note dialog: column
inline constexpr int kGraceNoteLine = 1147;         // line
inline constexpr int kKeyboardPlayMode = 1170;      // 1 while the hidden keyboard form takes the computer keys
inline constexpr int kMidiKeyInput = 1173;          // 1 while MIDI-keyboard input is on
inline constexpr int kSlidePickOff = 1233;          // 0 while sliding pick-up is allowed
inline constexpr int kInsertMode = 1246;            // 1 while insert mode is on: a click first makes room in all voices
inline constexpr int kAutoGroupSwitch = 1247;       // 1: entered notes are not regrouped
inline constexpr int kDragMode = 1248;              // 1 while symbol dragging is on

// True while any of the five two-click curve tools holds one of the values.
bool AnyCurveToolIs(int value);
// True while any of them is not 0.
bool AnyCurveToolOn();
