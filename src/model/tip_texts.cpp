#include "model/tip_texts.h"

#include <QString>

#include "model/score_grid.h"
#include "platform/vb.h"

VbArray<std::string, 0, 40> TipTexts;

std::string TipMenuSwitches[3];

namespace {

// The text as plain display text: control characters removed, at most
// kTipMaxChars characters.
std::string PlainTip(const std::string& piece) {
  std::u32string chars;
  for (char32_t c : QString::fromStdString(piece).toStdU32String()) {
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) continue;
    if (chars.size() >= static_cast<size_t>(kTipMaxChars)) break;
    chars.push_back(c);
  }
  return QString::fromStdU32String(chars).toStdString();
}

}  // namespace

void SplitTipText(const std::string& text) {
  for (int k = 0; k < 3; ++k) TipMenuSwitches[k] = TipTexts(36 + k);
  int n = 0;
  size_t last = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ';') continue;
    TipTexts(n) = PlainTip(text.substr(last, i - last));
    ++n;
    last = i + 1;
    Sz(kMarqueeRequest) = 1;
    if (n > 40) break;
  }
  Sz(kMarqueeTipLength) = static_cast<Single>(vb::Len(TipTexts(0)));
}
