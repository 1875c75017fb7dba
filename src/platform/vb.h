// Number and text helpers that keep the arithmetic and the text forms the
// score files and the layout rules were written for: whole-number conversion
// with halves to even, truncating integer division, a remainder with the
// dividend's sign, the leading blank of printed numbers, the number forms of
// the comma-separated files, and 1-based text positions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vb {

using Single = float;

// Nearest whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2).
int16_t CInt(double v);
int32_t CLng(double v);
// CLng without the 16-bit/32-bit narrowing: the rounding alone.
double RoundHalfEven(double v);

// a \ b: both operands rounded to whole numbers first, quotient truncated
// toward zero. Division by zero answers 0 (the callers never rely on it).
int32_t IntDiv(double a, double b);
// a Mod b: operands rounded first, the result takes the dividend's sign.
int32_t Mod(double a, double b);
// Fix truncates toward zero, Int rounds toward minus infinity.
double Fix(double v);
double Int(double v);

// Str$: a number as text with a leading blank for non-negative values.
std::string Str(double v);
std::string StrSingle(float v);
// A number as the comma-separated files write it: no leading blank, no
// leading zero before the point (".375", "-.5"), exponent as "1E-05".
std::string WriteNumber(double v);
std::string WriteSingle(float v);
// Parses a number as the file reader takes it (accepts ".5", "-.5", "1E-05",
// "&H..." is not used by our files). Returns false when the text is no number.
bool ParseNumber(std::string_view text, double& out);
// Val: the number at the start of a text (leading blanks skipped, the longest
// prefix that reads as a number), 0 when it starts with none.
double Val(std::string_view text);

// 1-based position of needle in hay from start (1-based), 0 when absent.
int InStr(int start, std::string_view hay, std::string_view needle);
inline int InStr(std::string_view hay, std::string_view needle) { return InStr(1, hay, needle); }
// Mid$ with 1-based start; a length below 0 means "to the end".
std::string Mid(std::string_view s, int start, int length = -1);
std::string Left(std::string_view s, int n);
std::string Right(std::string_view s, int n);
// Len$ of a UTF-8 text counted in characters (as the original counted them).
int Len(std::string_view utf8);
// Character-based Mid$/InStr for UTF-8 texts.
std::string MidChars(std::string_view utf8, int start, int length = -1);
int InStrChars(int start, std::string_view hay, std::string_view needle);
// Byte length of a UTF-8 text once converted to the ANSI code page (GBK).
int AnsiLen(std::string_view utf8);

std::string UCase(std::string_view s);
std::string Trim(std::string_view s);

}  // namespace vb
