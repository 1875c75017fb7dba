// State of the bar-number style dialog "小节号风格".
#pragma once

#include <cstdint>

// 1 shows bar numbers (check box "显示小节号"); "musj.ini" keeps it.
extern int16_t BarNumberShow;
// 0 draws a box around each bar number (check box "方框样式" ticked); any
// other value prints the number alone. 0 at every start, not saved.
extern int32_t BarNumberUnboxed;
// 0..7: a bar number n is shown only when n Mod (BarNumberInterval + 1) is 0
// (list "显示间隔"). 0 at every start, not saved.
extern int32_t BarNumberInterval;
