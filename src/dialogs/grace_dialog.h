// The grace-note dialog "添加倚音": up to four numbered-notation grace notes
// around the main note at column c = Sz(kGraceNoteColumn) of line L =
// Sz(kGraceNoteLine), written into fixed rows beside it, and the mark in (c,
// 20) that says whether they come before (93) or after (92) the main note.
#pragma once

#include <cstdint>

namespace Form9 {

// The choices, kept from one use of the dialog to the next.
extern int32_t Pitch;     // degree bit (1 .. 64, 128 for "0"), 0 = none
extern int32_t Octave;    // 0..6
extern int32_t Duration;  // 0..3

// Keeps the cells around the main note so that "取 消" can give them back.
void Form_Load();
void Command7_Click(int index);  // pitch buttons "1".."7", "0"
void Command8_Click(int index);  // octave buttons
void Command9_Click(int index);  // duration buttons
void Command10_Click();          // octave "清除"
void Command12_Click();          // pitch "清除"
void Command11_Click();          // duration "清除"
// Writes grace note k (1..4) with the current choices.
void WriteGraceNote(int k);
void Command3_Click();   // "清除一二音"
void Command4_Click();   // "清除第二音"
void Command15_Click();  // "清除第三音"
void Command17_Click();  // "清除第四音"
void Command13_Click();  // "前倚音"
void Command14_Click();  // "后倚音"
void Command5_Click();   // "确 定"
void Command6_Click();   // "取 消"
void Form_QueryUnload();

}  // namespace Form9
