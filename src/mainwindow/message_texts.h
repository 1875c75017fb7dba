// The message-box, title and status texts of the program, set once at
// start-up.
#pragma once

#include <string>

#include "platform/vb_array.h"

extern VbArray<std::string, 0, 66> MessageTexts;

// Sets the texts of MessageTexts; the first step of start-up.
void SetMessageTexts();
