// The two symbol sets of the palettes: the Chinese set (symbols common to
// opera, percussion and folk music, and the bowed, plucked and wind
// instruments) in the music font "Tvfontw2", and the Western set (common,
// bowed, plucked, wind) in "Tvfontw3". A palette button selects the same code
// in both sets; the set active when the symbol is placed adds its offset, so
// a placed symbol keeps its set. The switch "a86" changes the set, its own
// picture, the tooltips of the categories a96..a99 and the pictures of the
// palette buttons a121..a340, which are drawn in memory from the music glyph
// table into ImageList2 (control_state.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

// Sz index: 1 while the Western set is active, 0 while the Chinese set is.
// Neither the settings file nor the score file holds it.
inline constexpr int kWesternSymbolSet = 1249;
// The code offset of a symbol placed while the Western set is active.
constexpr int32_t kWesternSetOffset = 512;
// The pictures of "a86" in the command toolbars' image list.
constexpr int kChineseSetPicture = 149;
constexpr int kWesternSetPicture = 150;
// The palette pictures: 16 x 16 pixels, characters 33..254 of the set's font.
constexpr int kPalettePictureSide = 16;
constexpr int kFirstPaletteCharacter = 33;
constexpr int kLastPaletteCharacter = 254;

// 0 while the Chinese set is active, 512 while the Western set is.
extern int32_t SymbolSetOffset;

class 扩充字体类 {
 public:
  // The symbol code of palette button n: n + 900.
  int32_t 计算按钮偏移(int32_t n);
  // The code a symbol is stored with: code + SymbolSetOffset.
  int32_t 计算输入偏移(int32_t code);
  // Switches to the other set: "a86" down with picture 150 or up with 149,
  // the pictures drawn again, the offset, the tooltips of a96..a99.
  void 处理中西按钮();
  // Draws the palette pictures of the set "中" (Chinese) or "西" (Western)
  // into ImageList2 and binds the palettes 4..14 to it: button a<n>
  // (121..340) shows picture n - 119 and has the check style. With any other
  // text the font stays that of the last run.
  void 工具栏图标对应(const std::string& set);
};

// The one instance, created on first use (UseExtendedFont) and kept until
// the program ends.
extern std::unique_ptr<扩充字体类> ExtendedFont;
扩充字体类& UseExtendedFont();

// What the drawing runs keep between runs: the font and size of the last run
// and the device pixel ratio of the pictures (0 until the window tells it:
// the screen's).
struct PaletteDrawingState {
  std::string FontName = "Tvfontw2";
  double FontSize = 15;
  double PixelRatio = 0;
};
extern PaletteDrawingState PaletteDrawing;

// The picture of character `code` of a font at `size` points, as the page
// draws it (DrawGlyph): its character cell centred on a 16 x 16 picture of
// the face colour, in the ink colour (both 0x00BBGGRR), at `ratio` device
// pixels to a pixel. A mark larger than the picture is drawn at the largest
// smaller size at which it lies whole inside it. A character without a glyph
// gives a picture of the face colour alone.
QImage SymbolPicture(const std::string& fontName, int code, double size, double ratio, uint32_t face,
                     uint32_t ink);
// The system's button face and button text colours (0x00BBGGRR).
uint32_t ButtonFaceColour();
uint32_t ButtonTextColour();
// The device pixel ratio of the screen the window opens on (1 without one).
double ScreenPixelRatio();

// The window moved to a screen of another pixel density: the palette
// pictures are drawn again at its ratio, in the font and size of the last
// run. Nothing happens before the first run or when the ratio is the same.
void RedrawPalettePictures(double ratio);
