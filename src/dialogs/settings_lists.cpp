// The texts of the playback settings dialog.
#include "dialogs/settings_lists.h"

#include <iterator>

#include "model/instrument_names.h"

// Builds the list in three parts, a fixed head, three entries for each of 16 voices and a fixed
// tail, 72 in all. Order counts, since a later entry for the same control is set after an earlier
// one: SSPanel1(0) occurs twice, with the same text.
std::vector<ControlText> SetSettingsTexts() {
  std::vector<ControlText> t = {
      {"Caption", "设   置  与  信  息"},
      {"Check4", "同音组小节线不相连"},
      {"Command7", "向右"},
      {"Command6(0)", "向左"},
      {"Command5", "清除"},
      {"Command3", "生效"},
  };
  // Voices are numbered from 0 in this dialog; the panel texts are
  // placeholders that the dialog's own filling replaces.
  for (int i = 0; i <= 15; ++i) {
    // Voice 3 gives "(3)", and so the controls "SSOption1(3)", "SSPanel3(3)" and "SSPanel1(3)".
    const std::string index = "(" + std::to_string(i) + ")";
    t.push_back({"SSOption1" + index, "声部 " + std::to_string(i)});
    t.push_back({"SSPanel3" + index, "演奏方式0"});
    t.push_back({"SSPanel1" + index, "打击乐器"});
  }
  const ControlText rest[] = {
      {"Command2", "消除余音"},
      {"Command1", "返回主系统"},
      {"SSPanel4(3)", "声    部    设     置"},
      {"SSPanel4(2)", "作 用 到 小 节"},
      {"SSPanel4(1)", "声 部 音 量"},
      {"SSPanel4(0)", "节 拍 强 度"},
      {"SSPanel1(0)", "打击乐器"},
      {"Label18(0)", "乐器分组一"},
      {"Label16(0)", "钢琴类连谱"},
      {"Label20(0)", "乐器分组二"},
      {"Label20(1)", "乐器分组二"},
      {"Label16(1)", "钢琴类连谱"},
      {"Label18(1)", "乐器分组一"},
      {"Label5", "节拍"},
      {"Label4", "节拍"},
      {"Label3", "高度"},
      {"Label2", "音量"},
      {"Label1", "速度"},
  };
  t.insert(t.end(), std::begin(rest), std::end(rest));
  // A side effect: asking for the texts also refills the dialog's lists.
  FillSettingsLists();
  return t;
}
