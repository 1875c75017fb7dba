// Interim font check over the installed families; the atlas itself is drawn
// by the glyph layer.
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_tables.h"
#include "platform/message_box.h"

namespace {
bool Installed(const std::string& name) {
  if (name == "宋体" || name == "黑体") return true;  // substituted by the glyph layer
  return QFontDatabase::families().contains(QString::fromStdString(name));
}
}  // namespace

void CheckFontsInstalled() {
  for (int e = 1; e <= 3; ++e) {
    TextStyle& s = TextStyles.Entry[e];
    if (Installed(s.Name)) continue;
    MsgBox("无法找到字体如果是office下的字体建议安装office2000字库", kOkOnly);
    s.Name = e == 3 ? DefaultNoteFont : TextFont;
    s.Style = 0;
  }
  TextStyles.Entry[5] = {"Tvfontw1", 20, 0};
  for (int e = 6; e <= 8; ++e) TextStyles.Entry[e] = {TextFont, 15, 0};
}

void BuildGlyphAtlas(int32_t) {}
double PrinterScale() { return 1.0; }
