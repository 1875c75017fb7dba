// The tip texts scrolled through the window caption (fetched at start-up).
#pragma once

#include <string>

#include "platform/vb_array.h"

extern VbArray<std::string, 0, 40> TipTexts;
