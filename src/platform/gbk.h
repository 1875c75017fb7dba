// Conversion between the program's UTF-8 texts and the ANSI code page (GBK)
// in which score files, settings files, MIDI texts and recordings keep them.
#pragma once

#include <string>
#include <string_view>

// Characters that GBK cannot hold become '?'.
std::string Utf8ToGbk(std::string_view utf8);
// Bytes that are not valid GBK become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
