// The instrument and percussion lists of the playback settings dialog
// (item i of the first is program i, item i of the second percussion key 35 + i).
// Both hold their items from the start, so the renderer's instrument labels
// can read them before the dialog was ever opened.
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> InstrumentList;
extern std::vector<std::string> PercussionList;

// Empties both lists and fills them again, 128 instruments and 47 percussion
// sounds, as the dialog does each time it loads.
void FillSettingsLists();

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
