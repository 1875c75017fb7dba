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
constexpr int kHoverX = 23;               // pixel centre of the hover sprite last drawn
constexpr int kHoverY = 24;
constexpr int kHoverStale = 25;           // 1: the page was redrawn since the sprite
constexpr int kHoverSaved = 26;           // 1 once a sprite has been drawn
constexpr int kHoverMoves = 28;           // pointer moves since start, up to 2
constexpr int kHoverHalfWidth = 40;       // half size of the sprite's patch, pixels
constexpr int kHoverHalfHeight = 41;
constexpr int kPressHeld = 50;            // 1 from a press until the left release
constexpr int kPressPending = 55;         // 1 until a left release has committed the press
constexpr int kDragMarker = 200;          // 89 while drag mode is on
constexpr int kCopyClicks = 202;          // block copy: 2 first corner, 1 second corner
constexpr int kPasteMode = 217;           // 1 all voices, 2 one voice
constexpr int kTupletTool = 230;          // two-click tools: 2 armed, 1 start placed, 0 off
constexpr int kSlurTool = 235;
constexpr int kVoltaTool = 236;
constexpr int kHairpinTool = 237;
constexpr int kTempo = 299;
constexpr int kPreviewOffSent = 461;      // 1 once the preview's note-off went out
constexpr int kScoreModified = 793;
constexpr int kPickLine = 910;
constexpr int kPickRow = 911;
constexpr int kPickColumn = 912;
constexpr int kPickPointMode = 913;
constexpr int kClefAddManual = 928;       // 0: clef-zone symbols go to every line of the voice
constexpr int kProtectionMode = 929;      // 0: the clef zone is protected
constexpr int kInsertDeleteAmount = 930;
constexpr int kClickStartRow = 933;       // first click of a two-click tool
constexpr int kLastPointerY = 935;
constexpr int kLastPointerX = 936;
constexpr int kClickStartLine = 937;
constexpr int kClickStartColumn = 938;
constexpr int kTieTool = 939;
constexpr int kCopyMode = 968;            // 1 all-voice copy, 2 one-voice copy
constexpr int kDeleteInBar = 983;
constexpr int kInsertInBar = 985;
constexpr int kDeleteAllVoices = 987;
constexpr int kInsertAllVoices = 989;
constexpr int kOtherButtonPressed = 1001;  // 1 after a middle or right press
constexpr int kAuditionMuted = 1003;       // 1: the audition sounds with velocity 0
constexpr int kBlockMarked = 1004;
constexpr int kLeftButtonDown = 1008;
constexpr int kManualGroupClicks = 1012;
constexpr int kArcToolRepeat = 1019;       // 1: a two-click tool stays armed after a pair
constexpr int kEntryMode = 1031;           // 0 one-click tools, 9 tools whose clicks mark places
constexpr int kSkipToolRecord = 1032;      // 1: the command being dispatched is not remembered
constexpr int kLastDrumKey = 1033;
constexpr int kOctaveShift = 1110;         // 0, 1..6
constexpr int kDurationLines = 1112;       // 0, 1..6
constexpr int kSlotRerouted = 1134;
constexpr int kShiftBeyondBar = 1138;
constexpr int kGraceNoteColumn = 1146;
constexpr int kGraceNoteLine = 1147;
constexpr int kKeyboardPlayMode = 1170;
constexpr int kMidiKeyInput = 1173;
constexpr int kChordStackMode = 1174;
constexpr int kSlidePickOff = 1233;        // 0 while sliding pick-up is allowed
constexpr int kInsertMode = 1246;
constexpr int kAutoGroupSwitch = 1247;     // 1: entered notes are not regrouped
constexpr int kDragMode = 1248;

// True while any of the five two-click curve tools holds one of the values.
bool AnyCurveToolIs(int value);
// True while any of them is not 0.
bool AnyCurveToolOn();
