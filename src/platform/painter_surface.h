// The drawing of the Surface operations with a QPainter, shared by the
// picture surface (QImage) and the printer surface (QPrinter, or a QImage or
// QPicture laid out like the printer page), and the text measurements that
// the recording surface uses as well.
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"

// 0x00BBGGRR as a QColor.
QColor ColorFromBgr(uint32_t bgr);
// 0x00BBGGRR as the opaque pixel of a picture (0xffRRGGBB): the rgba() of
// its QColor.
inline QRgb OpaquePixel(uint32_t bgr) {
  return 0xff000000u | ((bgr & 0xffu) << 16) | (bgr & 0xff00u) | ((bgr >> 16) & 0xffu);
}

// Text metrics of a surface's font in twips, for a device of `dpi` dots per
// inch. Music fonts are measured from the glyph table, text fonts through Qt.
double MeasureTextWidth(const Surface& s, const std::string& text, double dpi);
double MeasureTextHeight(const Surface& s, const std::string& text, double dpi);
// The same for a text font named without a surface: its face name, size in
// points and style.
struct TextFontSpec {
  std::string name;
  double size = 0;
  bool bold = false, italic = false;
};
double MeasureFontTextWidth(const TextFontSpec& font, const std::string& text, double dpi);
// The height of one line of text in the font (a text's TextHeight).
double MeasureFontLineHeight(const TextFontSpec& font, double dpi);
// Width of one character in device pixels at `dpi`.
double MeasureCharWidthPixels(const Surface& s, int code, double dpi);
// The ink of a text printed in the surface's font at `dpi`: its rectangle in
// twips from the top-left of the text's cell (empty for a text without ink).
QRectF MeasureTextInk(const Surface& s, const std::string& text, double dpi);

class PainterSurface : public Surface {
 public:
  void Print(const std::string& text) override;
  double TextWidth(const std::string& text) override;
  double TextHeight(const std::string& text) override;
  void Line(double x1, double y1, double x2, double y2, uint32_t color, bool box = false,
            bool fill = false) override;
  void Circle(double x, double y, double radius, uint32_t color, double start = 0, double end = 0,
              double aspect = 1.0) override;
  void PSet(double x, double y, uint32_t color) override;
  void PolyBezier(const double* xs, const double* ys, int count) override;
  void DrawMusicChar(const std::string& font, int code, double size, double x, double y) override;
  void TextOutPixels(int px, int py, const std::string& text) override;
  double CharWidthPixels(int code) override;
  void AndCopy(const ImageSurface& source, int srcX, int srcY, int width, int height, int dstX,
               int dstY) override;

 protected:
  // Dots per inch of the device (1440 / twips per pixel).
  double Dpi() const { return 1440.0 / TwipsPerPixelX(); }
  // A painter on the device: a persistent one, or one made in `local` and
  // begun for one call (a persistent one costs no painter made and
  // destroyed per call).
  virtual QPainter* OpenPainter(std::optional<QPainter>& local) = 0;
  // True where raster operations work (pictures in memory).
  virtual bool SupportsRasterOps() const { return true; }
  // True when nothing drawn inside the rectangle (device pixels of the
  // painter) can show: it lies wholly outside the surface's clip. Drawing
  // there is skipped before the painter does any work.
  virtual bool OutsideClip(const QRectF& r) const {
    (void)r;
    return false;
  }
  // The commonest operation of a page, the pixels of a rectangle set to an
  // opaque colour (`pixel`, as OpaquePixel gives it; device pixels of the
  // painter, inside the clip), written straight into a picture in memory:
  // the very pixels the painter's fillRect puts down. False where the
  // surface leaves it to the painter.
  virtual bool FillPixels(const QRect& r, QRgb pixel) {
    (void)r;
    (void)pixel;
    return false;
  }
  // Any other line of a solid pen one pixel wide with flat ends, from a to b
  // (device pixels of the painter, both well inside the device), put down
  // pixel by pixel as the stroker puts it down, inside the clip. False where
  // the surface leaves it to the painter.
  virtual bool PlotThinLine(const QPointF& a, const QPointF& b, QRgb pixel) {
    (void)a;
    (void)b;
    (void)pixel;
    return false;
  }
  // A picture of premultiplied pixels (`id` names it for good) laid over
  // the pixels from `at` on (device pixels of the painter) as the painter's
  // drawImage lays it. A picture in memory may put down the pixels it kept
  // from laying the same picture over the same pixels there before.
  virtual void DrawPicture(QPainter& p, const QImage& picture, uint64_t id, const QPoint& at) {
    (void)id;
    p.drawImage(at, picture);
  }
  // One run of glyphs of a text laid out before (`id` names that run of that
  // layout for good), drawn in a solid colour with its glyphs placed from
  // `origin` (device pixels of the painter), as the painter's drawGlyphRun
  // draws it. A picture in memory may put down the pixels it kept from
  // drawing the same glyphs over the same pixels before.
  virtual void DrawGlyphs(QPainter& p, const QGlyphRun& run, uint64_t id, const QPointF& origin,
                          const QColor& color);
  // The rectangle that holds the whole clip (device pixels of the
  // painter); false when the surface draws unclipped.
  virtual bool ClipBounds(QRectF& r) const {
    (void)r;
    return false;
  }
  // Notes that pixels inside the rectangle (device pixels of the painter)
  // may have been drawn on. Every operation notes all the pixels it can
  // change, so that outside the box of all it noted since ForgetDrawn the
  // surface holds what it held then.
  void NoteDrawn(const QRectF& r) {
    drawnLeft_ = std::min(drawnLeft_, r.left());
    drawnTop_ = std::min(drawnTop_, r.top());
    drawnRight_ = std::max(drawnRight_, r.right());
    drawnBottom_ = std::max(drawnBottom_, r.bottom());
  }
  // The box of the pixels noted since ForgetDrawn, in whole pixels (empty
  // when none was).
  QRect DrawnBox() const;
  void ForgetDrawn() {
    drawnLeft_ = drawnTop_ = 1e300;
    drawnRight_ = drawnBottom_ = -1e300;
  }

 private:
  // A painter for one operation, ended with it when it was begun for it.
  class Paint {
   public:
    explicit Paint(PainterSurface& s) : p_(s.OpenPainter(local_)) {}
    ~Paint() {
      if (local_ && local_->isActive()) local_->end();
    }
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;
    explicit operator bool() const { return p_ && p_->isActive(); }
    QPainter* operator->() const { return p_; }
    QPainter& operator*() const { return *p_; }

   private:
    std::optional<QPainter> local_;
    QPainter* p_;
  };

  // Draws text in the given font with its cell's top-left at device pixel
  // (px, py).
  void DrawTextAt(QPainter& p, const std::string& font, double size, bool bold, bool italic,
                    const std::string& text, double px, double py);
  QPen MakePen(uint32_t color) const;
  // The pen's width in device pixels (at least one).
  double PenPixels() const;
  // True when a text of the current font, its cell's top-left at device
  // pixel (px, py), lies wholly outside the clip.
  bool TextOutsideClip(double px, double py, double widthPixels) const;

  double drawnLeft_ = 1e300, drawnTop_ = 1e300, drawnRight_ = -1e300, drawnBottom_ = -1e300;
};
