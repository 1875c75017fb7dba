// The entry cursor's commands: the cursor toolbar's commands (also the
// arrow keys and Backspace), the correction that keeps the cursor on the
// lines of its voice, the numbered-notation entry at the cursor, and the
// growth of the score and the scroll that follow the cursor.
#pragma once

#include <cstdint>
#include <string>

// The greatest cursor column seen by the cursor commands; "大向后" goes back
// to it.
extern int32_t FarthestCursorColumn;
// The MIDI-keyboard input style: 1 single step ("单步输入(左手键盘右手鼠标)",
// the digit keys choose the note value), 0 the default ("缺省输入").
extern int32_t MidiStepMode;
// The note value of single-step MIDI entry: 1, 2, 3, 4, 8, 16 or 32 (0 until
// a digit key is pressed).
extern int32_t MidiStepValue;

// Sz indices of the entry's settings.
inline constexpr int kEntrySpacingMode = 1224;  // 0 wide, otherwise narrow spacing of entered notes
inline constexpr int kAccompanimentOff = 915;   // 1: the on-screen keyboard's metronome is off

// The grid line of the cursor; a cursor position before or past the line
// map is taken as its first or last position.
int32_t CursorGridLine();
// Brings a cursor outside the grid back: the column into the note columns
// (from the line's first entry column on), the position into the line map.
void ClampCursor();

// The cursor correction: a column before the line's first entry column goes
// to the end of the previous line of the voice (on the voice's first line, to
// its first entry column), one past the note columns to the start of the
// next.
void 修正光标();
// Before an entry at the cursor: a cursor on the last column of a line, which
// the page does not show and no file keeps, moves to the start of the next
// line of its voice, so that the entry is not lost.
void KeepEntryOnShownColumns();
// The cursor commands by the keys of the cursor toolbar ("回头", "向后",
// "大回头", "大向后", "上一行", "下一行", "打开节拍器", "停止节拍器",
// "输入音符间距方式", "暂停"); each ends by growing the score when the cursor
// passed its last line and scrolling the cursor into view.
void 光标控制(const std::string& command);
// One numbered-notation entry of the current tool at the cursor, then the
// cursor advances by the value of the duration lines. The two arguments are
// not used.
void 简谱专用输入法(int32_t unused1 = 0, int32_t unused2 = 0);

// When the cursor's grid line lies past the last line, the score grows by
// 16 lines; past the last line the tables allow, nothing grows and the
// cursor goes back to the last line.
void GrowScoreAtCursor();
// Columns that an entry of the duration-line value moves the cursor on (-1:
// the cursor stays).
int32_t DurationLineAdvance(int32_t durationLines, bool wide);
// Columns that a MIDI chord of the value class moves the cursor on (0: the
// cursor stays).
int32_t ValueClassAdvance(int32_t valueClass, bool wide);
