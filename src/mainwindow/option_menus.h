// The option menus of the main window: every item of "顺心选项" and the
// items of "随心设置" below the voice counts. Each item writes one value and
// brings its own check mark and those of its radio siblings into step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Unchecks the ten insert/delete amount items crsc1(0..9) and "一行" (yihh).
void Chancecrsc();

// The control names of the items that OptionItem_Click serves (a control
// array by its name without index: "crsc1").
const std::vector<std::string>& OptionMenuItems();
// The Click of item (index: the member of crsc1, else ignored).
void OptionItem_Click(const std::string& item, int index);

// "缺省输入" / "单步输入" write MidiStepMode (editing/cursor_control.h).
