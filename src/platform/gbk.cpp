/*
 * Both directions run through one iconv loop, Convert, which puts a substitute for input it cannot
 * convert and goes on. Utf8ToGbk and GbkToUtf8 choose the direction and the substitute. GbkCanHold
 * looks only at the loss count, and GbkHeldPart asks it about one character at a time.
 */
#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

std::string Convert(std::string_view in, const char* to, const char* from, std::string_view bad,
                    size_t* lost = nullptr) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2 + 8);
  char buf[256];
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      // Only buf is full: src already stands past what was converted, so the next round continues
      // there.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: replace one input byte (one whole UTF-8 character
      // when the input is UTF-8) and go on.
      size_t skip = 1;
      if (std::string_view(from) == "UTF-8") {
        unsigned char c = static_cast<unsigned char>(*src);
        // The lead byte gives the length: 0xE4 >> 4 is 14, so three bytes go for one substitute.
        skip = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A character cut short at the end would otherwise wrap the unsigned srcLeft.
        if (skip > srcLeft) skip = srcLeft;
      } else if (srcLeft >= 2 && static_cast<unsigned char>(*src) >= 0x81) {
        skip = 2;
      }
      out.append(bad);
      if (lost) ++*lost;
      src += skip;
      srcLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8, size_t* lost) { return Convert(utf8, "GBK", "UTF-8", "?", lost); }

bool GbkCanHold(std::string_view utf8) {
  for (unsigned char c : utf8)
    if (c >= 0x80) {
      // Reached at the first non-ASCII byte; plain ASCII needs no conversion.
      size_t lost = 0;
      Convert(utf8, "GBK", "UTF-8", "?", &lost);
      return lost == 0;
    }
  return true;
}

std::string GbkHeldPart(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (n > utf8.size() - i) n = utf8.size() - i;
    const std::string_view one = utf8.substr(i, n);
    if (GbkCanHold(one)) out.append(one);
    i += n;
  }
  return out;
}
std::string GbkToUtf8(std::string_view gbk) { return Convert(gbk, "UTF-8", "GBK", "\xEF\xBF\xBD"); }
