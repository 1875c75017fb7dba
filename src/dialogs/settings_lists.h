// The texts of the playback and score settings dialog.
#pragma once

#include <string>
#include <vector>

// One text of a dialog: the control (array members as "Name(i)") and its
// caption or text.
struct ControlText {
  std::string control;
  std::string text;
  bool operator==(const ControlText&) const = default;
};

// The texts of the playback and score settings dialog in the order they are
// set (the window's own caption under the control name "Caption"); also
// refills both lists.
std::vector<ControlText> SetSettingsTexts();
