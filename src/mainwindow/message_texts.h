// The message-box, title and status texts of the program.
#pragma once

#include <string>

#include "platform/vb_array.h"

extern VbArray<std::string, 0, 66> MessageTexts;
void SetMessageTexts();
