// Number and text helpers that keep the arithmetic and the text forms the
// score files and the layout rules were written for: whole-number conversion
// with halves to even, truncating integer division, a remainder with the
// dividend's sign, the leading blank of printed numbers, the number forms of
// the comma-separated files, and 1-based text positions.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace vb {

using Single = float;

// The rounding of CInt and CLng without their narrowing: the nearest whole
// number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2); 0 for a value
// that is not finite. Inline: the page pass rounds every coordinate it
// works out.
inline double RoundHalfEven(double v) {
  // From 2^52 on every double is a whole number (and a zero keeps its sign).
  if (!(std::fabs(v) < 4503599627370496.0) || v == 0.0) return std::isfinite(v) ? v : 0.0;
  // To the nearest whole number, a tie to the even one. The whole part
  // through a 64-bit integer and v - f are exact, so no rounding mode is
  // involved.
  double f = static_cast<double>(static_cast<int64_t>(v));
  if (f > v) f -= 1.0;  // truncation went up: the floor is one less
  const double diff = v - f;
  if (diff < 0.5) return f;
  if (diff > 0.5) return f + 1.0;
  return (static_cast<int64_t>(f) & 1) == 0 ? f : f + 1.0;
}

// Nearest whole number, halves to the even neighbour, held to the 16-bit or
// 32-bit range.
inline int16_t CInt(double v) {
  double r = RoundHalfEven(v);
  if (r > 32767.0) r = 32767.0;
  if (r < -32768.0) r = -32768.0;
  return static_cast<int16_t>(r);
}
inline int32_t CLng(double v) {
  double r = RoundHalfEven(v);
  if (r > 2147483647.0) r = 2147483647.0;
  if (r < -2147483648.0) r = -2147483648.0;
  return static_cast<int32_t>(r);
}

// a \ b: both operands rounded to whole numbers first, quotient truncated
// toward zero. Division by zero answers 0 (the callers never rely on it).
inline int32_t IntDiv(double a, double b) {
  const int64_t x = CLng(a), y = CLng(b);
  if (y == 0) return 0;
  return static_cast<int32_t>(x / y);  // C++ truncates toward zero
}
// a Mod b: operands rounded first, the result takes the dividend's sign.
inline int32_t Mod(double a, double b) {
  const int64_t x = CLng(a), y = CLng(b);
  if (y == 0) return 0;
  return static_cast<int32_t>(x % y);  // sign of the dividend
}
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
// Len$ of a UTF-8 text: its count of characters, one for a Chinese character
// as for a Latin letter (AnsiLen counts the GBK bytes the same text takes in a
// score file).
int Len(std::string_view utf8);
// Byte length of the UTF-8 character that starts at s[i], cut to what is
// left of s (a stray byte counts as one character).
size_t CharBytes(std::string_view s, size_t i);
// Character-based Mid$/InStr for UTF-8 texts.
std::string MidChars(std::string_view utf8, int start, int length = -1);
int InStrChars(int start, std::string_view hay, std::string_view needle);
// Byte length of a UTF-8 text once converted to the ANSI code page (GBK).
int AnsiLen(std::string_view utf8);

std::string UCase(std::string_view s);
std::string Trim(std::string_view s);

}  // namespace vb
