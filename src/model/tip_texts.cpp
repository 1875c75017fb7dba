#include "model/tip_texts.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringDecoder>

#include "model/score_grid.h"
#include "platform/font_substitution.h"
#include "platform/gbk.h"
#include "platform/vb.h"

VbArray<std::string, 0, 40> TipTexts;

namespace {

// Characters that a tip never shows: controls; format characters, among
// them the direction overrides, embeddings, isolates and marks that would
// turn the caption around, and the zero-width characters that hide text in
// plain sight; the line and paragraph separators; and what the installed
// fonts do not draw (private-use characters, characters no font holds,
// unassigned code points), which a title bar would show as boxes.
bool Unshown(char32_t c) {
  if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) return true;
  switch (QChar::category(c)) {
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return !InstalledFontsDraw(c);
  }
}

// The text as plain display text: unshown characters removed, at most
// kTipMaxChars characters.
std::string PlainTip(const std::string& piece) {
  std::u32string chars;
  for (char32_t c : QString::fromStdString(piece).toStdU32String()) {
    if (Unshown(c)) continue;
    if (chars.size() >= static_cast<size_t>(kTipMaxChars)) break;
    chars.push_back(c);
  }
  return QString::fromStdU32String(chars).toStdString();
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The bytes read as GBK, or nullopt when they are not GBK.
std::optional<std::string> FromGbk(std::string_view bytes) {
  std::string text = GbkToUtf8(bytes);
  if (text.find(kReplacement) == std::string::npos) return text;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TipTextOfAnswer(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return std::nullopt;
  // A decoder that keeps an incomplete last character back: a capped answer
  // may end inside one, which counts as no error.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8.decode(QByteArray::fromStdString(bytes));
  if (!utf8.hasError()) return decoded.toStdString();
  if (auto text = FromGbk(bytes)) return text;
  // The last byte may be the first half of a character the cap cut.
  if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) >= 0x81)
    return FromGbk(std::string_view(bytes).substr(0, bytes.size() - 1));
  return std::nullopt;
}

bool TipSwitchesMenu(const std::string& tip) { return QString::fromStdString(tip).mid(2, 1) == "y"; }

void SplitTipText(const std::string& text) {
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
