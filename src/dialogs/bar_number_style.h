// State of the bar-number style dialog "小节号风格".
#pragma once

#include <cstdint>

// 1 shows bar numbers (check box "显示小节号"); "musj.ini" keeps it.
extern int16_t BarNumberShow;
