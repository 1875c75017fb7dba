// Conversion between the program's UTF-8 texts and the ANSI code page (GBK)
// in which score files, settings files, MIDI texts and recordings keep them.
#pragma once

#include <string>
#include <string_view>

// Characters that GBK cannot hold become '?'; lost, when given, counts them.
std::string Utf8ToGbk(std::string_view utf8, size_t* lost = nullptr);
// True when GBK holds every character of the text.
bool GbkCanHold(std::string_view utf8);
// The text without the characters that GBK cannot hold.
std::string GbkHeldPart(std::string_view utf8);
// Bytes that are not valid GBK become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
