// A drawing surface in twips: the main window's backing picture, the printer,
// the preview picture, the glyph atlas, and a recording surface for tests all
// answer the same calls. Positions are twips (15 per screen pixel; on the
// printer 1440 / dpi); font sizes are points and are scaled by the callers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ImageSurface;

// A rectangle in twips: left, top, right, bottom.
struct TwipsRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct QRgbColor {
  uint8_t r = 0, g = 0, b = 0;
};

// Colours are Windows colour numbers, 0x00BBGGRR: red in the low byte, blue
// in the third, as the settings file "musj.ini" writes them.
inline uint32_t RGB(int r, int g, int b) {
  return static_cast<uint32_t>(r & 255) | (static_cast<uint32_t>(g & 255) << 8) |
         (static_cast<uint32_t>(b & 255) << 16);
}

class Surface {
 public:
  virtual ~Surface() = default;

  // Pen position and pen.
  double CurrentX = 0, CurrentY = 0;
  uint32_t ForeColor = 0;   // 0x00BBGGRR
  // Pen width in pen units (see PenUnitPixels).
  int DrawWidth = 1;
  int DrawStyle = 0;        // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
  int FillStyle = 1;        // 0 solid, 1 transparent
  uint32_t FillColor = 0;

  // Font.
  std::string FontName = "宋体";
  double FontSize = 9;      // points
  bool FontBold = false;
  bool FontItalic = false;
  // The width at which texts are printed, as a share of the font's own
  // width (1: as the font has them). A text so narrowed keeps its height
  // and its left edge; the page pass narrows a numbered digit with it where
  // its neighbours stand closer than the digit is wide.
  double TextScaleX = 1.0;
  // How a picture in memory narrows a text: true, laid out in the font
  // stretched to the width (whole percent), its glyphs kept as any text's;
  // false, in a frame squeezed towards its left edge, as other devices do.
  bool TextScaleByStretch = false;
  // Text over what lies below (true), or in a box of BackColor (false).
  bool FontTransparent = true;
  // Text of a music font ("Tvfontw1".."Tvfontw3") is a run of character
  // codes, one byte each (std::string(1, char(code))); text of any other font
  // is UTF-8.

  // Background of Cls (white).
  uint32_t BackColor = 0xFFFFFF;

  // Twips per device pixel (15 on the screen).
  virtual double TwipsPerPixelX() const = 0;
  virtual double TwipsPerPixelY() const = 0;
  virtual bool IsPrinter() const { return false; }
  // Device pixels of one unit of DrawWidth: one on the window and on
  // pictures; on a printer of 300 dpi or finer a unit is 1/300 inch, so that
  // a line keeps its millimetres at any resolution.
  virtual double PenUnitPixels() const { return 1.0; }
  // The printer's print quality in dots per inch (0 on other surfaces).
  virtual int PrintQuality() const { return 0; }

  // Clears the surface to its background (inside the clip, when one is set).
  virtual void Cls() = 0;
  // Limits drawing and Cls to the union of the rectangles, widened to whole
  // pixels; an empty list lifts the limit. Surfaces that cannot clip draw
  // everywhere.
  virtual void ClipTo(const std::vector<TwipsRect>& rects) { (void)rects; }
  // True when a clip is set and none of its rectangles reaches between the
  // two x positions (twips, at any height): nothing drawn there can show.
  virtual bool ClipMissesColumn(double left, double right) const {
    (void)left;
    (void)right;
    return false;
  }
  // Brackets one drawing pass: between them the surface may keep its device
  // open instead of opening it for each operation.
  virtual void BeginPass() {}
  virtual void EndPass() {}
  // Prints text at CurrentX/CurrentY (top-left of the text cell) and moves
  // CurrentX past it.
  virtual void Print(const std::string& text) = 0;
  virtual double TextWidth(const std::string& text) = 0;
  virtual double TextHeight(const std::string& text) = 0;
  // Line from (x1, y1) to (x2, y2); box draws a rectangle, fill fills it.
  virtual void Line(double x1, double y1, double x2, double y2, uint32_t color, bool box = false,
                    bool fill = false) = 0;
  // Circle (or arc from start to end angle in radians, 0 = whole), aspect = height/width.
  virtual void Circle(double x, double y, double radius, uint32_t color, double start = 0, double end = 0,
                      double aspect = 1.0) = 0;
  virtual void PSet(double x, double y, uint32_t color) = 0;
  // Cubic Bezier through 3n + 1 points (twips).
  virtual void PolyBezier(const double* xs, const double* ys, int count) = 0;
  // Draws glyph `code` of a music font ("Tvfontw1".."Tvfontw3") at size
  // points with its character cell's top-left at (x, y).
  virtual void DrawMusicChar(const std::string& font, int code, double size, double x, double y) = 0;

  // Device-pixel operations of the device context.
  // Prints text in the current font with its cell's top-left at device pixel
  // (px, py); CurrentX and CurrentY stay.
  virtual void TextOutPixels(int px, int py, const std::string& text) = 0;
  // The A + B + C width in device pixels of character `code` in the current
  // font (unrounded).
  virtual double CharWidthPixels(int code) = 0;
  // Block copy of a rectangle of a picture (in its pixels) to device pixel
  // (dstX, dstY), combined with what lies below by AND: white in the source
  // leaves the destination as it was.
  virtual void AndCopy(const ImageSurface& source, int srcX, int srcY, int width, int height, int dstX,
                       int dstY) = 0;
};
