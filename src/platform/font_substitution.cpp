#include "platform/font_substitution.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QString>
#include <QTextLayout>
#include <unordered_map>

#include "platform/music_glyphs.h"

std::string SubstituteFontFamily(const std::string& faceName) {
  if (faceName == "宋体") return "Noto Serif CJK SC";
  if (faceName == "黑体") return "Noto Sans CJK SC";
  if (faceName == "楷体_GB2312") return "AR PL UKai CN";
  return faceName;
}

bool SubstitutedTextCell(const std::string& faceName, TextCell& cell) {
  if (SubstituteFontFamily(faceName) == faceName) return false;
  cell = TextCell{};
  return true;
}

QFont MakeTextFont(const std::string& faceName, double sizePoints, bool bold, bool italic) {
  QFont font(QString::fromStdString(SubstituteFontFamily(faceName)));
  font.setPointSizeF(DrawnTextPoints(sizePoints));
  font.setBold(bold);
  font.setItalic(italic);
  // Each character is drawn with its own glyph of the font, as the font's
  // character map gives it: no ligatures ("fi", "fl") and no variants that
  // a shaper would put in (the CJK faces' own digits). A glyph that stands
  // for no character, or for a ligature character in place of two letters,
  // would leave a PDF's text without the characters the page shows. The
  // scripts that cannot do without shaping are shaped still.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

bool IsFontInstalled(const std::string& faceName) {
  if (IsMusicFont(faceName)) return !EmmentalerFontPath().empty();
  const QString family = QString::fromStdString(SubstituteFontFamily(faceName));
  for (const QString& f : QFontDatabase::families())
    if (f == family) return true;
  return false;
}

namespace {

// True when the text laid out in the application's font (with the system's
// fallback fonts) has a glyph for each of its characters: glyph 0 is the
// box a font draws for a character it lacks.
bool LaidOutWithoutBoxes(const QString& text) {
  QTextLayout layout(text, QGuiApplication::font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns())
    for (quint32 glyph : run.glyphIndexes())
      if (glyph == 0) return false;
  return true;
}

}  // namespace

bool InstalledFontsDraw(char32_t c) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return true;
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  switch (QChar::category(c)) {
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
    case QChar::Other_Control:
      return false;
    default:
      break;
  }
  static std::unordered_map<char32_t, bool> known;
  auto hit = known.find(c);
  if (hit != known.end()) return hit->second;
  const bool drawn = LaidOutWithoutBoxes(QString::fromUcs4(&c, 1));
  known.emplace(c, drawn);
  return drawn;
}

