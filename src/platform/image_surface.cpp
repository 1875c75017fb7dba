#include "platform/image_surface.h"

#include <cmath>

namespace {
QImage NewImage(int w, int h, double ratio, uint32_t back) {
  QImage image(static_cast<int>(std::lround(std::max(w, 0) * ratio)),
               static_cast<int>(std::lround(std::max(h, 0) * ratio)), QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);  // 96 dots per inch: 15 twips per pixel
  image.setDotsPerMeterY(3780);
  image.setDevicePixelRatio(ratio);
  image.fill(ColorFromBgr(back));
  return image;
}
}  // namespace

ImageSurface::ImageSurface(int widthPixels, int heightPixels) { Resize(widthPixels, heightPixels); }

void ImageSurface::Cls() {
  if (!image_.isNull()) image_.fill(ColorFromBgr(BackColor));
  CurrentX = 0;
  CurrentY = 0;
}

void ImageSurface::Resize(int widthPixels, int heightPixels) {
  if (widthPixels == width_ && heightPixels == height_ && !image_.isNull()) return;
  QImage next = NewImage(widthPixels, heightPixels, ratio_, BackColor);
  if (!image_.isNull() && !next.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = next;
  width_ = std::max(widthPixels, 0);
  height_ = std::max(heightPixels, 0);
}

void ImageSurface::ResizeTwips(double widthTwips, double heightTwips) {
  Resize(static_cast<int>(std::lround(widthTwips / 15.0)), static_cast<int>(std::lround(heightTwips / 15.0)));
}

void ImageSurface::SetPixelRatio(double ratio) {
  if (!(ratio > 0) || ratio == ratio_) return;
  ratio_ = ratio;
  image_ = NewImage(width_, height_, ratio_, BackColor);
}

QPainter* ImageSurface::OpenPainter(QPainter& local) {
  if (image_.isNull()) return nullptr;
  local.begin(&image_);
  return &local;
}
