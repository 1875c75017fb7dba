// A picture in memory as a drawing surface, 15 twips per pixel: the main
// window's backing picture (kept between redraws and painted by the window),
// the glyph atlas and the preview picture.
#pragma once

#include <QImage>

#include "platform/painter_surface.h"

class ImageSurface : public PainterSurface {
 public:
  ImageSurface() = default;
  ImageSurface(int widthPixels, int heightPixels);

  double TwipsPerPixelX() const override { return 15.0; }
  double TwipsPerPixelY() const override { return 15.0; }
  void Cls() override;

  // Sets the picture's size in pixels (or in twips, rounded to whole pixels);
  // what was drawn stays where the new size covers it, the rest is background.
  void Resize(int widthPixels, int heightPixels);
  void ResizeTwips(double widthTwips, double heightTwips);
  int WidthPixels() const { return image_.width(); }
  int HeightPixels() const { return image_.height(); }

  const QImage& Image() const { return image_; }

 protected:
  QPainter* OpenPainter(QPainter& local) override;

 private:
  QImage image_;
};
