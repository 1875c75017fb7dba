// Text fonts: the face names that scores and settings store ("宋体", "黑体",
// or any installed family) and the installed family that draws them. Stored
// names are never changed; only drawing goes through the substitution.
#pragma once

#include <QFont>
#include <string>

// The installed family that stands for a stored face name: "宋体" draws with
// Noto Serif CJK SC, "黑体" with Noto Sans CJK SC, "楷体_GB2312" with
// AR PL UKai CN; other names are kept.
std::string SubstituteFontFamily(const std::string& faceName);

// The character cell of a substituted face, in ems of the font size: the
// faces that scores name ("宋体", "黑体") have a one-em cell with the baseline
// 0.88 em below its top, and the layout is built on that; the substitutes'
// own line height is half as large again. Answers false for faces drawn with
// their own metrics.
struct TextCell {
  double heightEm = 1.0;
  double ascentEm = 0.88;
};
bool SubstitutedTextCell(const std::string& faceName, TextCell& cell);

// A text font without a size of its own (a size of 0 or less, as a text typed
// before any font was chosen keeps) is drawn at this size in points, in the
// page's units, on every surface alike.
constexpr double kUnsizedTextPoints = 12;
// The size in points that a text font of `sizePoints` is drawn at.
inline double DrawnTextPoints(double sizePoints) { return sizePoints > 0 ? sizePoints : kUnsizedTextPoints; }

// A font for drawing text in a stored face name at a size in points. It
// draws each character with the glyph the font's character map gives it
// (no ligatures, no substituted variants), so that a printed file's text
// reads as the characters drawn.
QFont MakeTextFont(const std::string& faceName, double sizePoints, bool bold, bool italic);

// True when the face name can be drawn: an installed family, a substituted
// name whose substitute is installed, or one of the music fonts.
bool IsFontInstalled(const std::string& faceName);

// True when the installed fonts draw the character: the application's
// font, or a font the system falls back to for it, has a glyph for it. A
// private-use character, one no font holds, or one that is no character at
// all draws as a box or not at all. Without a GUI application every
// character counts as drawn.
bool InstalledFontsDraw(char32_t c);
