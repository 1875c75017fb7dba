/*
 * Turns numbers into file text and back, and cuts strings by 1-based position. The number writers
 * share Format and differ in their digits, and Val runs ParseNumber on ever longer prefixes. Mid,
 * Left, Right and InStr count bytes, while MidChars, InStrChars and Len count UTF-8 characters, so
 * a position from one group fits the other only in ASCII text.
 */
#include "platform/vb.h"
#include "platform/vb_array.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/gbk.h"

namespace vb {

double Fix(double v) { return std::trunc(v); }
double Int(double v) { return std::floor(v); }

namespace {

// Formats with the given count of significant digits the way the score and
// settings files write numbers: shortest form, no leading zero, exponent E+XX.
std::string Format(double v, int digits) {
  // ParseNumber refuses infinity and NaN, so neither is written.
  if (!std::isfinite(v)) return "0";
  // Negative zero also compares equal here and loses its sign.
  if (v == 0.0) return "0";
  // A whole number of up to 15 digits prints as its digits alone.
  if (digits >= 15 && std::abs(v) < 1e15 && v == std::trunc(v)) {
    // Below 1e15 the cast to int64_t is exact, and 15 digits with a sign fit the buffer.
    char digitsBuf[24];
    const auto end = std::to_chars(digitsBuf, digitsBuf + sizeof digitsBuf, static_cast<int64_t>(v)).ptr;
    return std::string(digitsBuf, end);
  }
  char buf[64];
  // %G turns to an exponent once the digits run out: at 7 digits, 12345678 becomes 1.234568E+07.
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  std::string s(buf);
  std::string mant = s, exp;
  auto e = s.find('E');
  if (e != std::string::npos) {
    mant = s.substr(0, e);
    exp = s.substr(e);  // E+07 / E-05 (glibc prints at least two digits)
  }
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  // 0.375 becomes .375 and -0.5 becomes -.5; 10.5 does not match and stays whole.
  if (mant.rfind("0.", 0) == 0) mant.erase(0, 1);
  else if (mant.rfind("-0.", 0) == 0) mant.erase(1, 1);
  return mant + exp;
}

}  // namespace

std::string WriteNumber(double v) { return Format(v, 15); }
std::string WriteSingle(float v) { return Format(static_cast<double>(v), 7); }

std::string Str(double v) {
  std::string s = WriteNumber(v);
  // The second test catches NaN and minus infinity, which print as 0 but fail v >= 0.
  return (v >= 0 || s == "0") ? " " + s : s;
}

std::string StrSingle(float v) {
  std::string s = WriteSingle(v);
  return (v >= 0 || s == "0") ? " " + s : s;
}

double Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  text.remove_prefix(i);
  double best = 0;
  // A prefix that fails does not end the search: in "1E-05" both "1E" and "1E-" fail before "1E-0"
  // and the whole text succeed. Prefixes longer than 40 bytes are not tried.
  for (size_t n = 1; n <= text.size() && n <= 40; ++n) {
    double v = 0;
    if (ParseNumber(text.substr(0, n), v)) best = v;
  }
  return best;
}

bool ParseNumber(std::string_view text, double& out) {
  std::string t = Trim(text);
  if (t.empty()) {
    out = 0;
    return true;  // an empty field reads as 0
  }
  if (t == "#TRUE#") { out = -1; return true; }
  if (t == "#FALSE#") { out = 0; return true; }
  const char* b = t.c_str();
  char* end = nullptr;
  double v = std::strtod(b, &end);
  // The whole text must be a number: "12a" leaves end on the a and is refused, with out unchanged.
  if (end == b || *end != '\0') return false;
  // strtod gives infinity for an overflow such as 1E999.
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

int InStr(int start, std::string_view hay, std::string_view needle) {
  if (start < 1) start = 1;
  // A start one past the end is allowed, so an empty needle is still found there.
  if (static_cast<size_t>(start) > hay.size() + 1) return 0;
  if (needle.empty()) return start;
  auto p = hay.find(needle, static_cast<size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string Mid(std::string_view s, int start, int length) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > s.size()) return {};
  auto from = static_cast<size_t>(start - 1);
  if (length < 0) return std::string(s.substr(from));
  return std::string(s.substr(from, static_cast<size_t>(length)));
}

std::string Left(std::string_view s, int n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(n)));
}

std::string Right(std::string_view s, int n) {
  if (n <= 0) return {};
  // Without this test the subtraction below would wrap around for an n longer than s.
  if (static_cast<size_t>(n) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<size_t>(n)));
}

size_t CharBytes(std::string_view s, size_t i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte give the length; a continuation or invalid byte counts as one,
  // so a scan moves on. The index i must lie inside s.
  const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  return i + n <= s.size() ? n : s.size() - i;
}

namespace {
// Byte offsets of each UTF-8 character start, plus the end.
size_t CharOffset(std::string_view s, int chars) {
  size_t i = 0;
  // Gives the single offset just after the first chars characters, or s.size() when there are
  // fewer: 3 for one character of "宋a".
  while (chars > 0 && i < s.size()) {
    i += CharBytes(s, i);
    --chars;
  }
  return i;
}
}  // namespace

int Len(std::string_view s) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the four bytes of "宋a"
  // give 2.
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string MidChars(std::string_view s, int start, int length) {
  if (start < 1) start = 1;
  size_t from = CharOffset(s, start - 1);
  if (from >= s.size()) return {};
  if (length < 0) return std::string(s.substr(from));
  // The inner offset is relative to from, so from is added back; a length past the end stops at
  // the end.
  size_t to = from + CharOffset(s.substr(from), length);
  return std::string(s.substr(from, to - from));
}

int InStrChars(int start, std::string_view hay, std::string_view needle) {
  if (start < 1) start = 1;
  size_t from = CharOffset(hay, start - 1);
  if (from > hay.size()) return 0;
  if (needle.empty()) return start;
  auto p = hay.find(needle, from);
  if (p == std::string_view::npos) return 0;
  // Turns the byte offset back into a character position: "a" in "宋a" is at byte 3, after one
  // character, so the answer is 2.
  return Len(hay.substr(0, p)) + 1;
}

int AnsiLen(std::string_view utf8) { return static_cast<int>(Utf8ToGbk(utf8).size()); }

std::string UCase(std::string_view s) {
  std::string r(s);
  // Only ASCII letters change; the bytes of multi-byte UTF-8 characters fall outside a to z.
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace vb

namespace vb_array_detail {

// Does not return: the caller gets std::out_of_range with the index and both bounds in its text.
void ThrowOutside(int i, int lo, int hi) {
  throw std::out_of_range("table index " + std::to_string(i) + " outside " + std::to_string(lo) + ".." +
                          std::to_string(hi));
}

}  // namespace vb_array_detail
