// The image lists of the main window's toolbars as plain state: pictures in
// memory, each with its key, and the mask colour that shows as transparent.
// The Qt window mirrors a toolbar's buttons from the list it is bound to
// (ToolbarPlace.ImageList, window_controls.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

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


// The image list of the palette toolbars 4..14: empty at design, filled by
// the drawing runs of the symbol sets (palette_sets.h).
extern ImageListState ImageList2;
