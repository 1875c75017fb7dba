// The system millisecond clock of the user-interface thread: the note
// previews, the main window's timer and its title-bar marquee read it. Tests
// put a fake clock in its place.
#pragma once

#include <cstdint>
#include <functional>

extern std::function<uint32_t()> TimeGetTime;
