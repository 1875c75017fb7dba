#include "platform/font_substitution.h"

#include <QFontDatabase>
#include <QString>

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
  return font;
}

bool IsFontInstalled(const std::string& faceName) {
  if (IsMusicFont(faceName)) return !EmmentalerFontPath().empty();
  const QString family = QString::fromStdString(SubstituteFontFamily(faceName));
  for (const QString& f : QFontDatabase::families())
    if (f == family) return true;
  return false;
}
