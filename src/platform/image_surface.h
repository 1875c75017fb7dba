// A picture in memory as a drawing surface, 15 twips per pixel: the main
// window's backing picture (kept between redraws and painted by the window),
// the glyph atlas and the preview picture. A picture for a high-density
// screen holds more device pixels to each of its pixels (its pixel ratio):
// positions and sizes stay in twips and in pixels of 15 twips, and what is
// drawn is drawn at the finer resolution.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/painter_surface.h"

// The bytes of the pixels kept of pictures laid over pictures in memory
// (music glyphs): at most kKeptPictureBytes, whatever is drawn.
constexpr size_t kKeptPictureBytes = size_t{4} << 20;
size_t KeptPictureBytes();

class ImageSurface : public PainterSurface {
 public:
  ImageSurface() = default;
  ImageSurface(int widthPixels, int heightPixels);

  double TwipsPerPixelX() const override { return 15.0; }
  double TwipsPerPixelY() const override { return 15.0; }
  void Cls() override;
  void ClipTo(const std::vector<TwipsRect>& rects) override;
  bool ClipMissesColumn(double left, double right) const override;
  // One painter stays open on the picture from BeginPass to EndPass. The
  // picture is not resized in between.
  void BeginPass() override;
  void EndPass() override;

  // Sets the picture's size in pixels (or in twips, rounded to whole pixels);
  // what was drawn stays where the new size covers it, the rest is background.
  void Resize(int widthPixels, int heightPixels);
  void ResizeTwips(double widthTwips, double heightTwips);
  int WidthPixels() const { return width_; }
  int HeightPixels() const { return height_; }

  // Device pixels to a pixel (1 on ordinary screens). A new ratio clears the
  // picture to its background at the new resolution.
  void SetPixelRatio(double ratio);
  double PixelRatio() const { return ratio_; }

  // The picture that Cls lays over the background colour at the top left
  // corner (a null picture: none), as a window shows its background picture
  // under what is drawn on it.
  void SetBackdrop(const QImage& picture) { backdrop_ = picture; }

  // The picture at its device resolution (its device pixel ratio set).
  const QImage& Image() const { return image_; }

  // A glyph of the atlas and the like, ANDed straight into the pixels where
  // both pictures hold one device pixel to a pixel: the very pixels the
  // painter's raster operation puts down, without its set-up per call.
  void AndCopy(const ImageSurface& source, int srcX, int srcY, int width, int height, int dstX,
               int dstY) override;

 protected:
  QPainter* OpenPainter(std::optional<QPainter>& local) override;
  bool OutsideClip(const QRectF& r) const override;
  bool ClipBounds(QRectF& r) const override;
  bool FillPixels(const QRect& r, QRgb pixel) override;
  bool PlotThinLine(const QPointF& a, const QPointF& b, QRgb pixel) override;
  void DrawGlyphs(QPainter& p, const QGlyphRun& run, uint64_t id, const QPointF& origin,
                  const QColor& color) override;
  void DrawPicture(QPainter& p, const QImage& picture, uint64_t id, const QPoint& at) override;

 private:
  bool WritesStraight() const;
  template <class Visit>
  void ForEachPartInClip(const QRect& r, Visit&& visit);

  QImage image_;
  QImage backdrop_;
  QPainter pass_;      // open from BeginPass to EndPass
  QRegion clip_;       // in pixels; used when clipped_
  std::vector<QRect> clipRects_;  // its rectangles
  QRect clipBounds_;   // the clip's bounding rectangle
  bool clipped_ = false;
  // True when every pixel outside the box of what was drawn since the last
  // clear holds cleanColour_ (0x00BBGGRR): a clear then renews that box
  // alone.
  bool clean_ = false;
  uint32_t cleanColour_ = 0;
  int width_ = 0, height_ = 0;
  double ratio_ = 1.0;
};
