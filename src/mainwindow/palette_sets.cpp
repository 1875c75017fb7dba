#include "mainwindow/palette_sets.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include "mainwindow/button_names.h"
#include "mainwindow/control_state.h"
#include "mainwindow/image_lists.h"
#include "mainwindow/window_controls.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "platform/image_surface.h"
#include "platform/music_glyphs.h"
#include "platform/painter_surface.h"
#include "platform/vb.h"

int32_t SymbolSetOffset = 0;
std::unique_ptr<扩充字体类> ExtendedFont;
PaletteDrawingState PaletteDrawing;

namespace {

constexpr int kFirstPaletteButton = 121;
constexpr int kLastPaletteButton = 340;
// The centre of the picture in twips (8 pixels of 15 twips).
constexpr double kPictureCentre = 120;
// The ink keeps this far (pixels) from the picture's edges: its smoothed
// edge pixels stay inside, and the picture's outer ring stays clear.
constexpr double kInkMargin = 1.0;

struct CategoryTip {
  const char* key;
  const char* chinese;
  const char* western;
};
constexpr CategoryTip kCategoryTips[] = {
    {"a96", "戏曲和打击乐以及民乐公用", "西洋乐器公用"},
    {"a97", "拉奏类(二胡,京胡等)", "西洋拉奏"},
    {"a98", "弹拨类(笙,琵琶等)", "西洋弹拨"},
    {"a99", "吹奏类(笛子,箫)", "西洋吹奏"},
};

// The palette toolbar (4..14) that holds button a<n>.
int PaletteToolbar(int n) { return 3 + (n - 101) / 20; }

uint32_t Bgr(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Where the cell of the character goes in the picture (twips of its
// top-left), as the page centres a cell on a point.
struct CellPlace {
  int32_t x = 0, y = 0;
};

CellPlace CentredCell(ImageSurface& box, int code) {
  const double w = GlyphWidthPixels(box, code);
  const double h = box.TextHeight(std::string(1, static_cast<char>(code)));
  return {vb::CLng(vb::RoundHalfEven(kPictureCentre - w * 15 / 2)),
          vb::CLng(vb::RoundHalfEven(kPictureCentre - h / 2))};
}

// The ink of the character in picture pixels once its cell is placed.
QRectF InkInPicture(ImageSurface& box, int code, const CellPlace& at) {
  const QRectF ink = MeasureTextInk(box, std::string(1, static_cast<char>(code)), 96);
  if (ink.isEmpty()) return {};
  // DrawGlyph puts the cell on the nearest whole pixel.
  const double px = vb::CLng(at.x / 15.0), py = vb::CLng(at.y / 15.0);
  return QRectF(px + ink.left() / 15, py + ink.top() / 15, ink.width() / 15, ink.height() / 15);
}

bool LiesWhole(const QRectF& ink) {
  return ink.isEmpty() || (ink.left() >= kInkMargin && ink.top() >= kInkMargin &&
                           ink.right() <= kPalettePictureSide - kInkMargin &&
                           ink.bottom() <= kPalettePictureSide - kInkMargin);
}

// One drawing run: the 222 pictures of the font at the size and ratio.
void DrawPalettePictures(double ratio) {
  // 2. The palettes let go of their image list.
  for (int n = kFirstPaletteButton; n <= kLastPaletteButton; ++n) Form1.Toolbar1[PaletteToolbar(n)].ImageList.clear();
  // 3. The image list is emptied.
  ImageList2.Clear();
  // 4. Every character in turn, drawn in memory; a picture that cannot be
  // drawn stays blank, so that the list keeps its order and count.
  const uint32_t face = ButtonFaceColour(), ink = ButtonTextColour();
  for (int c = kFirstPaletteCharacter; c <= kLastPaletteCharacter; ++c) {
    QImage picture;
    try {
      picture = SymbolPicture(PaletteDrawing.FontName, c, PaletteDrawing.FontSize, ratio, face, ink);
    } catch (...) {
      picture = QImage();
    }
    if (picture.isNull()) picture = SymbolPicture("", c, PaletteDrawing.FontSize, ratio, face, ink);
    ImageList2.Add("a" + std::to_string(c), picture);
  }
  // 5. The palettes take the list again; button a<n> shows picture n - 119.
  for (int n = kFirstPaletteButton; n <= kLastPaletteButton; ++n) {
    Form1.Toolbar1[PaletteToolbar(n)].ImageList = "ImageList2";
    ToolbarButtonState& button = Controls.Button("a" + std::to_string(n));
    button.Picture = n - 119;
    button.Style = kButtonCheck;
  }
  PaletteDrawing.PixelRatio = ratio;
  Controls.Changed();
  Form1.Changed();
}

}  // namespace

扩充字体类& UseExtendedFont() {
  if (!ExtendedFont) ExtendedFont = std::make_unique<扩充字体类>();
  return *ExtendedFont;
}

int32_t 扩充字体类::计算按钮偏移(int32_t n) { return n + 900; }

int32_t 扩充字体类::计算输入偏移(int32_t code) { return code + SymbolSetOffset; }

void 扩充字体类::处理中西按钮() {
  Sz(kWesternSymbolSet) = std::abs(Sz(kWesternSymbolSet) - 1);
  const bool western = Sz(kWesternSymbolSet) == 1;
  ToolbarButtonState& button = Controls.Button("a86");
  button.Pressed = western;
  button.Picture = western ? kWesternSetPicture : kChineseSetPicture;
  工具栏图标对应(western ? "西" : "中");
  SymbolSetOffset = western ? kWesternSetOffset : 0;
  for (const CategoryTip& tip : kCategoryTips) Controls.Button(tip.key).ToolTip = western ? tip.western : tip.chinese;
  NamePaletteButtons(western);
  Controls.Changed();
}

void 扩充字体类::工具栏图标对应(const std::string& set) {
  // 1. The font of the set, at 15 points scaled by the zoom.
  if (set == "中") PaletteDrawing.FontName = "Tvfontw2";
  else if (set == "西") PaletteDrawing.FontName = "Tvfontw3";
  PaletteDrawing.FontSize = 15 * Zoom;
  DrawPalettePictures(PaletteDrawing.PixelRatio > 0 ? PaletteDrawing.PixelRatio : ScreenPixelRatio());
}

void RedrawPalettePictures(double ratio) {
  if (ratio <= 0 || ratio == PaletteDrawing.PixelRatio) return;
  if (ImageList2.Count() == 0) {
    PaletteDrawing.PixelRatio = ratio;
    return;
  }
  DrawPalettePictures(ratio);
}

QImage SymbolPicture(const std::string& fontName, int code, double size, double ratio, uint32_t face,
                     uint32_t ink) {
  ImageSurface box;
  box.BackColor = face;
  box.SetPixelRatio(ratio > 0 ? ratio : 1);
  box.Resize(kPalettePictureSide, kPalettePictureSide);
  box.Cls();
  if (!IsMusicFont(fontName) || !HasMusicGlyph(MusicFontNumber(fontName), code)) return box.Image();
  box.ForeColor = ink;
  box.FontName = fontName;
  box.FontTransparent = true;
  box.FontSize = size;
  CellPlace at = CentredCell(box, code);
  // A mark too large for the picture: the largest smaller size at which it
  // lies whole inside (the rounding of its place to whole pixels may ask for
  // a second, slightly smaller try).
  QRectF inked = InkInPicture(box, code, at);
  for (int attempt = 0; attempt < 8 && !LiesWhole(inked); ++attempt) {
    const double room = kPalettePictureSide - 2 * kInkMargin - 1;
    const double k = std::min({room / inked.width(), room / inked.height(), 0.97});
    box.FontSize *= k;
    at = CentredCell(box, code);
    inked = InkInPicture(box, code, at);
  }
  DrawGlyph(box, at.x, at.y, code);
  return box.Image();
}

uint32_t ButtonFaceColour() {
  if (qGuiApp == nullptr) return RGB(240, 240, 240);
  return Bgr(QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
}

uint32_t ButtonTextColour() {
  if (qGuiApp == nullptr) return RGB(0, 0, 0);
  return Bgr(QGuiApplication::palette().color(QPalette::Active, QPalette::ButtonText));
}

double ScreenPixelRatio() {
  if (qGuiApp == nullptr) return 1;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1;
}
