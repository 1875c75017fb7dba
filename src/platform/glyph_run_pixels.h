// What a run of glyphs did to the pixels of a picture in memory, kept for
// the next time the same glyphs fall at the same place over the same
// pixels: putting the kept pixels back costs a fraction of the painter's
// blending of every glyph's coverage (with its gamma), and gives the very
// same pixels, since the painter blends each pixel by its own value alone.
#pragma once

#include <QGlyphRun>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Where the glyphs of a run drawn at `origin` fall, as the painter places
// them: each glyph's position in 26.6 fixed point (truncated), measured from
// `base`, the whole pixel the first glyph's position lies in. Runs of more
// than kMaxGlyphs glyphs, or far outside any picture, have no place here.
struct GlyphRunPlace {
  static constexpr int kMaxGlyphs = 16;
  QPoint base;
  int count = 0;
  int32_t fixed[2 * kMaxGlyphs];  // x, y of each glyph from base, in 64ths of a pixel
};
bool PlaceGlyphRun(const QGlyphRun& run, const QPointF& origin, GlyphRunPlace& place);

// The run's glyphs at one place within a pixel, in one colour and with one
// set of render hints: the rectangle of pixels they can change, and what
// they did there at the base pixels they were drawn at.
struct KeptGlyphRun {
  // Measured from the base pixel; it holds every pixel the painter blends
  // the glyphs into, whatever its colour, and a pixel around. Empty for
  // glyphs without ink.
  QRect reach;
  // The pixels of `reach` at a base pixel, row by row, before and after the
  // glyphs were drawn over them.
  struct Outcome {
    std::vector<uint32_t> before, after;
  };
  // A few outcomes at each base pixel: a page that draws a text twice over
  // itself finds different pixels under it each time.
  static constexpr size_t kOutcomesAtBase = 8;
  static constexpr size_t kRunBytes = size_t{512} << 10;
  // The outcome at `base` whose pixels before `same` finds to be those
  // there now, the latest first; null where there is none.
  template <class Same>
  const Outcome* Find(const QPoint& base, Same&& same) const {
    const auto here = outcomes.find(BaseKey(base));
    if (here == outcomes.end()) return nullptr;
    for (auto o = here->second.rbegin(); o != here->second.rend(); ++o)
      if (same(o->before)) return &*o;
    return nullptr;
  }
  const Outcome& Add(const QPoint& base, std::vector<uint32_t> before, std::vector<uint32_t> after);

  std::unordered_map<uint64_t, std::vector<Outcome>> outcomes;  // by base pixel, the latest last
  size_t bytes = 0;                                             // the pixels the outcomes hold
  static uint64_t BaseKey(const QPoint& base) {
    return static_cast<uint32_t>(base.x()) | static_cast<uint64_t>(static_cast<uint32_t>(base.y())) << 32;
  }
};

// The kept run `run` (named for good by `id`: one run of one laid-out text)
// at `place`, in the solid colour `color` with the painter's render hints
// `hints`, on a picture of format RGB32 at 96 dots per inch; its reach is
// measured the first time it is kept, the second time it is asked for. Null
// the first time, and for glyphs whose reach could not be measured.
KeptGlyphRun* KeepGlyphRun(const QGlyphRun& run, uint64_t id, const GlyphRunPlace& place, QRgb color,
                           QPainter::RenderHints hints);

// The bytes of the pixels kept for all runs: under 7 megabytes, whatever
// is drawn.
size_t KeptGlyphRunBytes();

// What the run's glyphs at `place` make of the pixels `before` of the
// rectangle `reach` (from the base pixel; row by row), which holds every
// pixel they reach: they are drawn by the painter over a picture of those
// pixels, at the very 64ths of a pixel of the place, in `color` with
// `hints`.
std::vector<uint32_t> DrawGlyphRunOver(const QGlyphRun& run, const GlyphRunPlace& place, const QRect& reach,
                                       const std::vector<uint32_t>& before, QRgb color, QPainter::RenderHints hints);
