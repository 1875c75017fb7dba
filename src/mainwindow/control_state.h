// The state of the main window's controls as the score logic reads and sets
// it, kept in plain objects so that logic and tests run without a window.
// The Qt window mirrors this state onto its widgets.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QImage>

// Button styles: a default button pops up again after a click, a check
// button stays down while its value is 1.
constexpr int kButtonDefault = 0;
constexpr int kButtonCheck = 1;

// One toolbar button, keyed "a" followed by its signed number ("a7", "a-25").
struct ToolbarButtonState {
  bool Pressed = false;
  bool Enabled = true;
  bool Visible = true;
  std::string ToolTip;
  int Picture = 0;  // index into the image list of the button's toolbar
  int Style = kButtonDefault;
};

// One picture of an image list with its key.
struct ListImage {
  std::string Key;
  QImage Picture;
};

// An image list of the toolbars: picture k (from 1) is Images[k - 1]; the
// mask colour (0x00BBGGRR) shows as transparent on the buttons.
struct ImageListState {
  std::vector<ListImage> Images;
  uint32_t MaskColour = 0xC0C0C0;
  int Revision = 0;  // bumped whenever a picture is added or removed

  int Count() const { return static_cast<int>(Images.size()); }
  void Clear() {
    Images.clear();
    ++Revision;
  }
  void Add(const std::string& key, const QImage& picture) {
    Images.push_back({key, picture});
    ++Revision;
  }
  // Picture k (1..Count), or nullptr.
  const QImage* Picture(int k) const {
    return k >= 1 && k <= Count() ? &Images[static_cast<size_t>(k - 1)].Picture : nullptr;
  }
};

struct MainControlState {
  std::map<std::string, ToolbarButtonState> Buttons;
  std::array<std::string, 8> StatusPanels;  // status bar panels 0..7
  int ScrollValue = 0, ScrollMax = 0;       // vertical scroll bar
  int SpeedValue = 0;                       // speed slider
  std::string Caption;                      // window title
  // Menu items by their control name: checked / enabled / visible.
  std::map<std::string, bool> MenuChecked, MenuEnabled, MenuVisible;
  int Revision = 0;                         // bumped on every change the window must mirror

  ToolbarButtonState& Button(const std::string& key) { return Buttons[key]; }
  void Changed() { ++Revision; }
};

extern MainControlState Controls;
// The image list of the palette toolbars 4..14: empty at design, filled by
// the drawing runs of the symbol sets (palette_sets.h).
extern ImageListState ImageList2;
