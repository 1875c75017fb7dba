#include "platform/glyph_run_pixels.h"

#include <QImage>
#include <QList>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace {

struct Key {
  uint64_t id;
  QRgb color;
  int hints;
  int count;
  int32_t fixed[2 * GlyphRunPlace::kMaxGlyphs];

  bool operator==(const Key& o) const {
    return id == o.id && color == o.color && hints == o.hints && count == o.count &&
           std::equal(fixed, fixed + 2 * count, o.fixed);
  }
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t h = k.id * 0x9E3779B97F4A7C15ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
    mix(k.color);
    mix(static_cast<uint32_t>(k.hints));
    for (int i = 0; i < 2 * k.count; ++i) mix(static_cast<uint32_t>(k.fixed[i]));
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// The largest side of the picture a run's reach is measured on, and the
// most pixels a kept run may reach (an outcome of it then takes at most
// half a megabyte).
constexpr int kMaxSide = 512;
constexpr int64_t kMaxReachPixels = int64_t{1} << 16;

struct Entry {
  bool usable = false;  // the reach was measured
  KeptGlyphRun run;
};

// The bytes the outcomes kept in the newer generation hold (those moved
// there from the older one included).
size_t newerBytes = 0;
// The same of the older one.
size_t olderBytes = 0;

size_t Bytes(const KeptGlyphRun::Outcome& o) { return (o.before.size() + o.after.size()) * sizeof(uint32_t); }

// A picture the glyphs are drawn on away from the page, kept from one
// drawing to the next (with the painter's engine made for it), at least
// `size` large; a drawing uses its top-left corner.
QImage& Scratch(const QSize& size) {
  static QImage scratch;
  if (scratch.width() < size.width() || scratch.height() < size.height()) {
    scratch = QImage(std::max(size.width(), std::max(scratch.width(), 64)),
                     std::max(size.height(), std::max(scratch.height(), 64)), QImage::Format_RGB32);
    scratch.setDotsPerMeterX(3780);
    scratch.setDotsPerMeterY(3780);
  }
  return scratch;
}

// Draws the glyphs on `image` with the corner `area` (from the base pixel)
// at its top-left, at the very 64ths of a pixel of their place (whole pixels
// moved), with the render hints and pen of the page.
void DrawRunOn(QImage& image, const QGlyphRun& run, const QRect& area, int count, const int32_t* fixed, QRgb color,
               int hints) {
  QList<QPointF> positions(count);
  for (int i = 0; i < count; ++i)
    positions[i] = QPointF(fixed[2 * i] / 64.0 - area.left(), fixed[2 * i + 1] / 64.0 - area.top());
  QGlyphRun moved = run;
  moved.setPositions(positions);
  QPainter p(&image);
  p.setRenderHints(p.renderHints(), false);
  p.setRenderHints(QPainter::RenderHints(hints), true);
  p.setPen(QColor::fromRgb(color));
  p.drawGlyphRun(QPointF(0, 0), moved);
  p.end();
}

// The reach of the glyphs: the pixels that white glyphs change on black
// (the painter blends any coverage at all visibly into black, with or
// without its gamma), and a pixel around them.
void Measure(const QGlyphRun& run, const Key& key, Entry& entry) {
  const QRawFont font = run.rawFont();
  const QList<quint32> glyphs = run.glyphIndexes();
  if (!font.isValid() || glyphs.size() != key.count) return;
  QRectF ink;
  for (int i = 0; i < key.count; ++i)
    ink |= font.boundingRect(glyphs[i]).translated(key.fixed[2 * i] / 64.0, key.fixed[2 * i + 1] / 64.0);
  // Room of an em and more on every side: the ink of a glyph keeps well
  // within it; glyphs whose ink comes near the room's edge are not kept.
  const int room = static_cast<int>(std::ceil(font.pixelSize())) + 4;
  const QRect area = ink.toAlignedRect().adjusted(-room, -room, room, room);
  // Large texts (titles far zoomed in) are not kept: the picture they are
  // measured on stays within a megabyte.
  if (area.width() > kMaxSide || area.height() > kMaxSide) return;
  QImage& probe = Scratch(area.size());
  const QRgb black = qRgb(0, 0, 0);
  for (int y = 0; y < area.height(); ++y)
    std::fill_n(reinterpret_cast<QRgb*>(probe.scanLine(y)), area.width(), black);
  DrawRunOn(probe, run, area, key.count, key.fixed, qRgb(255, 255, 255), key.hints);
  QRect reach;
  for (int y = 0; y < area.height(); ++y) {
    const QRgb* l = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
    int from = -1, to = -1;
    for (int x = 0; x < area.width(); ++x)
      if (l[x] != black) {
        if (from < 0) from = x;
        to = x;
      }
    if (from >= 0) reach |= QRect(from, y, to - from + 1, 1);
  }
  if (!reach.isEmpty()) {
    if (!QRect(2, 2, area.width() - 4, area.height() - 4).contains(reach)) return;
    if (static_cast<int64_t>(reach.width() + 2) * (reach.height() + 2) > kMaxReachPixels) return;
    entry.run.reach = reach.adjusted(-1, -1, 1, 1).translated(area.topLeft());
  }
  entry.usable = true;
}

}  // namespace

const KeptGlyphRun::Outcome& KeptGlyphRun::Add(const QPoint& base, std::vector<uint32_t> before,
                                               std::vector<uint32_t> after) {
  // A run keeps at most half a megabyte of outcomes: past it, those it
  // kept go.
  const size_t adding = (before.size() + after.size()) * sizeof(uint32_t);
  if (bytes + adding > kRunBytes) {
    newerBytes -= std::min(newerBytes, bytes);
    outcomes.clear();
    bytes = 0;
  }
  std::vector<Outcome>& here = outcomes[BaseKey(base)];
  if (here.size() >= kOutcomesAtBase) {
    const size_t dropped = Bytes(here.front());
    newerBytes -= std::min(newerBytes, dropped);
    bytes -= std::min(bytes, dropped);
    here.erase(here.begin());
  }
  here.push_back({std::move(before), std::move(after)});
  newerBytes += adding;
  bytes += adding;
  return here.back();
}

bool PlaceGlyphRun(const QGlyphRun& run, const QPointF& origin, GlyphRunPlace& place) {
  const QList<QPointF> positions = run.positions();
  const int n = static_cast<int>(positions.size());
  if (n < 1 || n > GlyphRunPlace::kMaxGlyphs) return false;
  int32_t fixed[2 * GlyphRunPlace::kMaxGlyphs];
  for (int i = 0; i < n; ++i) {
    // The painter's positions: the sum in floating point, in 64ths of a
    // pixel cut towards zero.
    const double x = origin.x() + positions[i].x(), y = origin.y() + positions[i].y();
    if (!(std::abs(x) < 1e6 && std::abs(y) < 1e6)) return false;
    fixed[2 * i] = static_cast<int32_t>(x * 64.);
    fixed[2 * i + 1] = static_cast<int32_t>(y * 64.);
  }
  place.base = QPoint(fixed[0] >> 6, fixed[1] >> 6);
  place.count = n;
  for (int i = 0; i < n; ++i) {
    place.fixed[2 * i] = fixed[2 * i] - place.base.x() * 64;
    place.fixed[2 * i + 1] = fixed[2 * i + 1] - place.base.y() * 64;
  }
  return true;
}

KeptGlyphRun* KeepGlyphRun(const QGlyphRun& run, uint64_t id, const GlyphRunPlace& place, QRgb color,
                           QPainter::RenderHints hints) {
  // Two generations: the runs of the newer one, and those of the older one
  // asked for again since it was replaced, which move to the newer one. A
  // page's texts stay; those of pages left long ago go. A generation holds
  // a few pages' texts, a few ways each (a page is redrawn in parts; a page
  // full of music keeps about half a megabyte). A generation takes at most
  // three megabytes of pixels (the bytes and a run moved over and one
  // outcome more), both together 4096 runs: with the picture the runs are
  // measured on (at most a megabyte), under 8 megabytes in all.
  constexpr size_t kGeneration = 2048, kGenerationBytes = size_t{2} << 20;
  static std::unordered_map<Key, Entry, KeyHash> newer, older;
  Key key;
  key.id = id;
  key.color = color;
  key.hints = static_cast<int>(hints.toInt());
  key.count = place.count;
  std::copy(place.fixed, place.fixed + 2 * place.count, key.fixed);
  // The newer generation is full when it holds the most runs or bytes (a
  // run kept may take one more outcome past them).
  if (newer.size() >= kGeneration || newerBytes >= kGenerationBytes) {
    older = std::move(newer);
    newer.clear();
    olderBytes = newerBytes;
    newerBytes = 0;
  }
  auto hit = newer.find(key);
  if (hit == newer.end()) {
    Entry entry;
    if (auto old = older.find(key); old != older.end()) {
      entry = std::move(old->second);
      older.erase(old);
      olderBytes -= std::min(olderBytes, entry.run.bytes);
    } else {
      // A run is measured and kept the second time it is asked for: one
      // drawn once (a syllable just typed, a line shown once while the
      // page scrolls by) is drawn by the painter alone, since measuring it
      // costs as much as drawing it.
      static std::unordered_set<Key, KeyHash> once;
      if (once.erase(key) == 0) {
        if (once.size() >= kGeneration) once.clear();
        once.insert(key);
        return nullptr;
      }
      Measure(run, key, entry);
    }
    newerBytes += entry.run.bytes;
    hit = newer.emplace(key, std::move(entry)).first;
  }
  return hit->second.usable ? &hit->second.run : nullptr;
}

std::vector<uint32_t> DrawGlyphRunOver(const QGlyphRun& run, const GlyphRunPlace& place, const QRect& reach,
                                       const std::vector<uint32_t>& before, QRgb color,
                                       QPainter::RenderHints hints) {
  QImage& image = Scratch(reach.size());
  const size_t rowBytes = static_cast<size_t>(reach.width()) * 4;
  for (int y = 0; y < reach.height(); ++y)
    std::memcpy(image.scanLine(y), before.data() + static_cast<size_t>(y) * reach.width(), rowBytes);
  DrawRunOn(image, run, reach, place.count, place.fixed, color, static_cast<int>(hints.toInt()));
  std::vector<uint32_t> after(before.size());
  for (int y = 0; y < reach.height(); ++y)
    std::memcpy(after.data() + static_cast<size_t>(y) * reach.width(), image.constScanLine(y), rowBytes);
  return after;
}

size_t KeptGlyphRunBytes() { return newerBytes + olderBytes; }
