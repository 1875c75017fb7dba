#include "platform/image_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <unordered_map>
#include <utility>

#include "platform/glyph_run_pixels.h"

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
  if (!image_.isNull()) {
    const QColor back = ColorFromBgr(BackColor);
    // A picture cleared to this colour before holds it still wherever
    // nothing was drawn since: only the box of what was drawn is renewed.
    const QRect whole(0, 0, width_, height_);
    const QRect area = clean_ && cleanColour_ == BackColor ? DrawnBox() & whole : whole;
    if (!backdrop_.isNull() || !FillPixels(area, OpaquePixel(BackColor))) {
      if (clipped_ || pass_.isActive() || !backdrop_.isNull()) {
        std::optional<QPainter> local;
        QPainter* p = OpenPainter(local);
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->fillRect(QRect(0, 0, width_, height_), back);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (!backdrop_.isNull()) p->drawImage(QPointF(0, 0), backdrop_);
        if (local && local->isActive()) local->end();
      } else {
        image_.fill(back);
      }
    }
    // A clear of the whole picture leaves only the backdrop drawn on it.
    if (!clipped_) {
      ForgetDrawn();
      clean_ = true;
      cleanColour_ = BackColor;
      if (!backdrop_.isNull()) NoteDrawn(QRectF(0, 0, backdrop_.width(), backdrop_.height()));
    }
  }
  CurrentX = 0;
  CurrentY = 0;
}

void ImageSurface::ClipTo(const std::vector<TwipsRect>& rects) {
  clip_ = QRegion();
  for (const TwipsRect& r : rects) {
    const int left = static_cast<int>(std::floor(std::min(r.left, r.right) / 15.0));
    const int top = static_cast<int>(std::floor(std::min(r.top, r.bottom) / 15.0));
    const int right = static_cast<int>(std::ceil(std::max(r.left, r.right) / 15.0));
    const int bottom = static_cast<int>(std::ceil(std::max(r.top, r.bottom) / 15.0));
    if (right > left && bottom > top) clip_ += QRect(left, top, right - left, bottom - top);
  }
  clipped_ = !rects.empty();
  clipBounds_ = clip_.boundingRect();
  clipRects_.assign(clip_.begin(), clip_.end());
  if (pass_.isActive()) {
    if (clipped_)
      pass_.setClipRegion(clip_);
    else
      pass_.setClipping(false);
  }
}

void ImageSurface::BeginPass() {
  if (pass_.isActive() || image_.isNull()) return;
  pass_.begin(&image_);
  if (clipped_) pass_.setClipRegion(clip_);
}

void ImageSurface::EndPass() {
  if (pass_.isActive()) pass_.end();
}

void ImageSurface::Resize(int widthPixels, int heightPixels) {
  EndPass();
  if (widthPixels == width_ && heightPixels == height_ && !image_.isNull()) return;
  QImage next = NewImage(widthPixels, heightPixels, ratio_, BackColor);
  if (!image_.isNull() && !next.isNull()) {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = next;
  clean_ = false;
  width_ = std::max(widthPixels, 0);
  height_ = std::max(heightPixels, 0);
}

void ImageSurface::ResizeTwips(double widthTwips, double heightTwips) {
  Resize(static_cast<int>(std::lround(widthTwips / 15.0)), static_cast<int>(std::lround(heightTwips / 15.0)));
}

void ImageSurface::SetPixelRatio(double ratio) {
  if (!(ratio > 0) || ratio == ratio_) return;
  EndPass();
  ratio_ = ratio;
  image_ = NewImage(width_, height_, ratio_, BackColor);
  clean_ = false;
}

QPainter* ImageSurface::OpenPainter(std::optional<QPainter>& local) {
  if (image_.isNull()) return nullptr;
  if (pass_.isActive()) return &pass_;
  local.emplace(&image_);
  if (clipped_) local->setClipRegion(clip_);
  return &*local;
}

bool ImageSurface::OutsideClip(const QRectF& r) const {
  if (!clipped_) return false;
  // Whole pixels around the rectangle, a pixel more on each side for the
  // smoothing of edges.
  double left = r.x(), top = r.y(), width = r.width(), height = r.height();
  if (width < 0) {
    left += width;
    width = -width;
  }
  if (height < 0) {
    top += height;
    height = -height;
  }
  constexpr double kPlain = 1e9;  // well inside the whole numbers of a QRect
  if (!(std::abs(left) < kPlain && std::abs(top) < kPlain && width < kPlain && height < kPlain)) {
    const QRect px = r.normalized().toAlignedRect().adjusted(-1, -1, 1, 1);
    return !clipBounds_.intersects(px) || !clip_.intersects(px);
  }
  // The same pixels as toAlignedRect gives, widened by one, and the same
  // test as the region's: inclusive edges against each of its rectangles.
  // Floor and ceiling through the truncation toward zero, exact in this
  // range, without a library call each.
  auto floorOf = [](double v) {
    const int i = static_cast<int>(v);
    return i > v ? i - 1 : i;
  };
  auto ceilingOf = [](double v) {
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
  };
  const int pxLeft = floorOf(left) - 1;
  const int pxRight = ceilingOf(left + width);
  const int pxTop = floorOf(top) - 1;
  const int pxBottom = ceilingOf(top + height);
  for (const QRect& c : clipRects_)
    if (c.right() >= pxLeft && c.left() <= pxRight && c.bottom() >= pxTop && c.top() <= pxBottom) return false;
  return true;
}

// Straight writes into the picture: only on one of its own (no other image
// shares its pixels) at one device pixel to each pixel; otherwise the
// painter does the work.
bool ImageSurface::WritesStraight() const {
  return ratio_ == 1.0 && image_.format() == QImage::Format_RGB32 && image_.isDetached();
}

// The parts of the rectangle inside the picture and its clip.
namespace {

// The common part of two rectangles of positive size (empty when they do
// not meet): what QRect's & gives them, worked out in place.
inline QRect Meet(const QRect& a, const QRect& b) {
  const int left = std::max(a.left(), b.left()), right = std::min(a.right(), b.right());
  const int top = std::max(a.top(), b.top()), bottom = std::min(a.bottom(), b.bottom());
  if (left > right || top > bottom) return QRect();
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

template <class Visit>
void ImageSurface::ForEachPartInClip(const QRect& r, Visit&& visit) {
  if (image_.isNull()) return;
  const QRect inside = r.isEmpty() ? r & image_.rect() : Meet(r, image_.rect());
  if (inside.isEmpty()) return;
  if (!clipped_) {
    visit(inside);
    return;
  }
  // The clip's rectangles are those of its region, in the same order.
  for (const QRect& c : clipRects_) {
    const QRect part = Meet(inside, c);
    if (!part.isEmpty()) visit(part);
  }
}

bool ImageSurface::FillPixels(const QRect& r, QRgb pixel) {
  if (!WritesStraight()) return false;
  uchar* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  ForEachPartInClip(r, [&](const QRect& part) {
    uchar* line = bits + part.top() * stride + part.left() * 4;
    if (part.width() == 1) {
      for (int y = part.top(); y <= part.bottom(); ++y, line += stride) *reinterpret_cast<uint32_t*>(line) = pixel;
      return;
    }
    if (part.width() < 32) {
      for (int y = part.top(); y <= part.bottom(); ++y, line += stride)
        std::fill_n(reinterpret_cast<uint32_t*>(line), part.width(), pixel);
      return;
    }
    // Long rows filled as wide characters: the library's fill of 32-bit
    // units writes many pixels at a time.
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    for (int y = part.top(); y <= part.bottom(); ++y, line += stride)
      std::wmemset(reinterpret_cast<wchar_t*>(line), static_cast<wchar_t>(pixel), static_cast<size_t>(part.width()));
  });
  return true;
}

void ImageSurface::AndCopy(const ImageSurface& source, int srcX, int srcY, int width, int height, int dstX,
                           int dstY) {
  if (width <= 0 || height <= 0) return;
  const QImage& from = source.Image();
  const bool plainPainter = !pass_.isActive() || (pass_.deviceTransform().type() == QTransform::TxNone &&
                                                  pass_.opacity() == 1.0 &&
                                                  pass_.compositionMode() == QPainter::CompositionMode_SourceOver);
  if (&source == this || !WritesStraight() || !plainPainter || source.PixelRatio() != 1.0 ||
      from.format() != QImage::Format_RGB32 || !from.rect().contains(QRect(srcX, srcY, width, height))) {
    PainterSurface::AndCopy(source, srcX, srcY, width, height, dstX, dstY);
    return;
  }
  if (OutsideClip(QRectF(dstX, dstY, width, height))) return;
  NoteDrawn(QRectF(dstX - 1, dstY - 1, width + 2, height + 2));
  uchar* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  ForEachPartInClip(QRect(dstX, dstY, width, height), [&](const QRect& part) {
    for (int y = part.top(); y <= part.bottom(); ++y) {
      uint32_t* to = reinterpret_cast<uint32_t*>(bits + y * stride) + part.left();
      const uint32_t* in = reinterpret_cast<const uint32_t*>(from.constScanLine(y - dstY + srcY)) + (part.left() - dstX + srcX);
      for (int x = 0; x < part.width(); ++x) to[x] &= in[x];
    }
  });
}

namespace {

// x * 65536 / y, as the stroker divides.
inline int FixedDiv(int x, int y) {
  if (std::abs(x) > 0x7fff) return static_cast<int>(static_cast<int64_t>(x) * (1 << 16) / y);
  return x * (1 << 16) / y;
}

}  // namespace

bool ImageSurface::PlotThinLine(const QPointF& a, const QPointF& b, QRgb pixel) {
  if (!WritesStraight()) return false;
  // Both ends well inside the picture: the stroker cuts nothing off.
  auto inside = [this](const QPointF& p) {
    return p.x() >= 2 && p.y() >= 2 && p.x() <= width_ - 3 && p.y() <= height_ - 3;
  };
  if (!inside(a) || !inside(b)) return false;
  uchar* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  auto put = [&](int x, int y) {
    if (clipped_) {
      bool in = false;
      for (const QRect& r : clipRects_)
        if (x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom()) {
          in = true;
          break;
        }
      if (!in) return;
    }
    reinterpret_cast<uint32_t*>(bits + y * stride)[x] = pixel;
  };
  // The stroker's walk: ends in 26.6 fixed point (truncated); along the
  // longer axis from the nearest pixel edge of one end to that of the other
  // (the last pixel left out), the other axis stepped in 16.16 fixed point
  // from its value at the first pixel's edge (rounded up for a rising step).
  auto fixed = [](double v) { return static_cast<int>(v * 64.); };
  int x1 = fixed(a.x()), y1 = fixed(a.y()), x2 = fixed(b.x()), y2 = fixed(b.y());
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  if (dx < dy) {
    if (y1 > y2) {
      std::swap(y1, y2);
      std::swap(x1, x2);
    }
    const int step = FixedDiv(x2 - x1, y2 - y1);
    int x = x1 * (1 << 10);
    int y = (y1 + 32) >> 6;
    const int end = (y2 + 32) >> 6;
    if (y == end) return true;
    x += ((y * (1 << 6)) + (step > 0 ? 32 : 0) - y1) * step >> 6;
    do {
      put(x >> 16, y);
      x += step;
    } while (++y < end);
  } else {
    if (dx == 0) return true;
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int step = FixedDiv(y2 - y1, x2 - x1);
    int y = y1 * (1 << 10);
    int x = (x1 + 32) >> 6;
    const int end = (x2 + 32) >> 6;
    if (x == end) return true;
    y += ((x * (1 << 6)) + (step > 0 ? 32 : 0) - x1) * step >> 6;
    do {
      put(x, y >> 16);
      y += step;
    } while (++x < end);
  }
  return true;
}

void ImageSurface::DrawGlyphs(QPainter& p, const QGlyphRun& run, uint64_t id, const QPointF& origin,
                              const QColor& color) {
  KeptGlyphRun* kept = nullptr;
  GlyphRunPlace place;
  if (WritesStraight() && color.isValid() && color.alpha() == 255 &&
      p.deviceTransform().type() == QTransform::TxNone &&
      p.compositionMode() == QPainter::CompositionMode_SourceOver && p.opacity() == 1.0 &&
      PlaceGlyphRun(run, origin, place))
    kept = KeepGlyphRun(run, id, place, color.rgba(), p.renderHints());
  const QRect reach = kept != nullptr ? kept->reach.translated(place.base) : QRect();
  if (kept == nullptr || !image_.rect().contains(reach)) {
    p.setPen(color);
    p.drawGlyphRun(origin, run);
    return;
  }
  // Glyphs without ink, or all outside the clip, put down nothing.
  if (reach.isEmpty() || (clipped_ && (!clipBounds_.intersects(reach) || !clip_.intersects(reach)))) return;
  NoteDrawn(QRectF(reach).adjusted(-1, -1, 1, 1));
  const qsizetype stride = image_.bytesPerLine();
  const int width = reach.width();
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  uchar* bits = image_.bits();
  auto pixels = [&] {
    std::vector<uint32_t> v(static_cast<size_t>(width) * reach.height());
    for (int y = reach.top(); y <= reach.bottom(); ++y)
      std::memcpy(v.data() + static_cast<size_t>(y - reach.top()) * width, bits + y * stride + reach.left() * 4,
                  rowBytes);
    return v;
  };
  // An outcome here whose pixels before are those here now, inside the
  // clip, gives the pixels after.
  const KeptGlyphRun::Outcome* outcome = kept->Find(place.base, [&](const std::vector<uint32_t>& before) {
    bool same = true;
    ForEachPartInClip(reach, [&](const QRect& part) {
      const size_t bytes = static_cast<size_t>(part.width()) * 4;
      for (int y = part.top(); same && y <= part.bottom(); ++y) {
        const size_t from = static_cast<size_t>(y - reach.top()) * width + (part.left() - reach.left());
        same = std::memcmp(bits + y * stride + part.left() * 4, before.data() + from, bytes) == 0;
      }
    });
    return same;
  });
  if (outcome == nullptr) {
    std::vector<uint32_t> before = pixels();
    if (!clipped_ || std::any_of(clipRects_.begin(), clipRects_.end(), [&](const QRect& c) { return c.contains(reach); })) {
      // The painter draws the glyphs here, and what it did is kept.
      p.setPen(color);
      p.drawGlyphRun(origin, run);
      kept->Add(place.base, std::move(before), pixels());
      return;
    }
    // Cut by the clip: what the glyphs make of all the pixels they reach is
    // worked out away from the page.
    std::vector<uint32_t> drawn = DrawGlyphRunOver(run, place, kept->reach, before, color.rgba(), p.renderHints());
    outcome = &kept->Add(place.base, std::move(before), std::move(drawn));
  }
  ForEachPartInClip(reach, [&](const QRect& part) {
    const size_t bytes = static_cast<size_t>(part.width()) * 4;
    for (int y = part.top(); y <= part.bottom(); ++y) {
      const size_t from = static_cast<size_t>(y - reach.top()) * width + (part.left() - reach.left());
      std::memcpy(bits + y * stride + part.left() * 4, outcome->after.data() + from, bytes);
    }
  });
}

namespace {

// What a picture laid at a place did to the pixels under it, kept for the
// next time it is laid there over the same pixels: a page redrawn whole
// lays its glyphs over the very pixels it laid them over before.
struct PictureOutcome {
  std::vector<uint32_t> before, after;  // row by row
};
struct PicturePlace {
  uint64_t id;
  int x, y;
  bool operator==(const PicturePlace& o) const { return id == o.id && x == o.x && y == o.y; }
};
struct PicturePlaceHash {
  size_t operator()(const PicturePlace& k) const {
    uint64_t h = k.id * 0x9E3779B97F4A7C15ull;
    h = (h ^ static_cast<uint32_t>(k.x)) * 0x100000001B3ull;
    h = (h ^ static_cast<uint32_t>(k.y)) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};
// A few outcomes at each place (a page that lays a glyph twice over itself
// finds other pixels under it each time), the latest last.
constexpr size_t kOutcomesAtPlace = 4;
// The largest picture kept, in pixels.
constexpr int kMaxKeptPicturePixels = 4096;
std::unordered_map<PicturePlace, std::vector<PictureOutcome>, PicturePlaceHash> keptPictures;
size_t keptPictureBytes = 0;

}  // namespace

size_t KeptPictureBytes() { return keptPictureBytes; }

void ImageSurface::DrawPicture(QPainter& p, const QImage& picture, uint64_t id, const QPoint& at) {
  const int width = picture.width(), height = picture.height();
  // Kept only where the painter lays every pixel of the picture plainly
  // into the picture's own pixels (one device pixel to each, its size).
  const QRect box(at.x(), at.y(), width, height);
  const bool keep = width > 0 && height > 0 && width * height <= kMaxKeptPicturePixels && WritesStraight() &&
                    at.x() >= 0 && at.y() >= 0 && at.x() + width <= width_ && at.y() + height <= height_ &&
                    p.deviceTransform().type() == QTransform::TxNone && p.opacity() == 1.0 &&
                    p.compositionMode() == QPainter::CompositionMode_SourceOver;
  if (!keep) {
    p.drawImage(at, picture);
    return;
  }
  // Cut by the clip, the picture changes the pixels inside it alone, each as
  // it would without the clip: the painter lays each pixel by its own value.
  const bool whole =
      !clipped_ || std::any_of(clipRects_.begin(), clipRects_.end(), [&](const QRect& c) { return c.contains(box); });
  const qsizetype stride = image_.bytesPerLine();
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  uchar* bits = image_.bits();
  uchar* first = bits + at.y() * stride + at.x() * 4;
  // Lays the rows of `after` on the page where the clip lets them.
  auto lay = [&](const std::vector<uint32_t>& after) {
    if (whole) {
      uchar* out = first;
      const uint32_t* row = after.data();
      for (int y = 0; y < height; ++y, out += stride, row += width) std::memcpy(out, row, rowBytes);
      return;
    }
    ForEachPartInClip(box, [&](const QRect& part) {
      const size_t bytes = static_cast<size_t>(part.width()) * 4;
      for (int y = part.top(); y <= part.bottom(); ++y)
        std::memcpy(bits + y * stride + part.left() * 4,
                    after.data() + static_cast<size_t>(y - at.y()) * width + (part.left() - at.x()), bytes);
    });
  };
  // True when the pixels the clip lets the picture change are those of `before`.
  auto same = [&](const std::vector<uint32_t>& before) {
    if (whole) {
      const uchar* line = first;
      const uint32_t* kept = before.data();
      for (int y = 0; y < height; ++y, line += stride, kept += width)
        if (std::memcmp(line, kept, rowBytes) != 0) return false;
      return true;
    }
    bool equal = true;
    ForEachPartInClip(box, [&](const QRect& part) {
      const size_t bytes = static_cast<size_t>(part.width()) * 4;
      for (int y = part.top(); equal && y <= part.bottom(); ++y)
        equal = std::memcmp(bits + y * stride + part.left() * 4,
                            before.data() + static_cast<size_t>(y - at.y()) * width + (part.left() - at.x()),
                            bytes) == 0;
    });
    return equal;
  };
  const PicturePlace key{id, at.x(), at.y()};
  if (const auto here = keptPictures.find(key); here != keptPictures.end()) {
    for (auto o = here->second.rbegin(); o != here->second.rend(); ++o) {
      if (!same(o->before)) continue;
      lay(o->after);
      return;
    }
  }
  auto pixels = [&] {
    std::vector<uint32_t> v(static_cast<size_t>(width) * height);
    const uchar* line = first;
    uint32_t* to = v.data();
    for (int y = 0; y < height; ++y, line += stride, to += width) std::memcpy(to, line, rowBytes);
    return v;
  };
  PictureOutcome outcome{pixels(), {}};
  if (whole) {
    p.drawImage(at, picture);
    bits = image_.bits();
    first = bits + at.y() * stride + at.x() * 4;
    outcome.after = pixels();
  } else {
    // What the picture makes of all the pixels under it is worked out away
    // from the page, and laid where the clip lets it.
    QImage off(width, height, image_.format());
    for (int y = 0; y < height; ++y)
      std::memcpy(off.scanLine(y), outcome.before.data() + static_cast<size_t>(y) * width, rowBytes);
    {
      QPainter q(&off);
      q.setRenderHints(p.renderHints());
      if (q.deviceTransform().type() != QTransform::TxNone) {
        q.end();
        p.drawImage(at, picture);
        return;
      }
      q.drawImage(QPoint(0, 0), picture);
    }
    outcome.after.resize(outcome.before.size());
    for (int y = 0; y < height; ++y)
      std::memcpy(outcome.after.data() + static_cast<size_t>(y) * width, off.constScanLine(y), rowBytes);
    lay(outcome.after);
  }
  const size_t adding = 2 * outcome.before.size() * sizeof(uint32_t);
  if (keptPictureBytes + adding > kKeptPictureBytes || keptPictures.size() > 16384) {
    keptPictures.clear();
    keptPictureBytes = 0;
  }
  std::vector<PictureOutcome>& place = keptPictures[key];
  if (place.size() >= kOutcomesAtPlace) {
    keptPictureBytes -= 2 * place.front().before.size() * sizeof(uint32_t);
    place.erase(place.begin());
  }
  place.push_back(std::move(outcome));
  keptPictureBytes += adding;
}

bool ImageSurface::ClipMissesColumn(double left, double right) const {
  if (!clipped_) return false;
  // Whole pixels, a pixel more on each side for the smoothing of edges.
  const int from = static_cast<int>(std::floor(std::min(left, right) / 15.0)) - 1;
  const int to = static_cast<int>(std::ceil(std::max(left, right) / 15.0)) + 1;
  for (const QRect& r : clip_)
    if (r.right() >= from && r.left() <= to) return false;
  return true;
}

bool ImageSurface::ClipBounds(QRectF& r) const {
  if (!clipped_) return false;
  r = QRectF(clipBounds_);
  return true;
}
