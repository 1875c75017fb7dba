/*
 * Turns the operations a RecordingSurface kept into Drawn items that a test can measure, then
 * answers questions about those items. WhatWasDrawn walks the operations in order, builds an item
 * by the operation's kind, and then stamps it with the operation's tag, index and colour. Glyphs
 * and BottomStaffEnds work on that list alone. Copies from the atlas are measured with the Zoom
 * and text styles in force at the call, so read the surface before changing them.
 */
#include "drawn_ink.h"

#include <QTransform>
#include <algorithm>
#include <map>
#include <cmath>

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_tables.h"
#include "platform/music_glyphs.h"
#include "platform/painter_surface.h"

namespace {

// The atlas glyph whose rectangle starts at the copied source corner.
int AtlasGlyph(const SurfaceOp& op) {
  // Corner and width must both match; the first code that fits wins.
  for (int g = 34; g <= 242; ++g)
    if (GlyphRects(g).x == op.srcX && GlyphRects(g).y == op.srcY && GlyphRects(g).width == op.width) return g;
  return -1;
}

// What a copy from the atlas put on the window: glyph g as the atlas holds
// it (its cell's top-left at the rectangle's).
Drawn AtlasCopy(const SurfaceOp& op) {
  const int g = AtlasGlyph(op);
  const TextStyle& notes = TextStyles.Entry[3];
  // The offsets turn atlas codes into digit characters: 34 + 14 = 48 is "0" and 41 + 14 = 55 is
  // "7". Likewise 235 - 187 = 48 below.
  if (g >= 34 && g <= 41)
    return TextAt(notes.Name, Zoom * notes.Size, notes.Style != 0, std::string(1, char(g + 14)), op.x, op.y, 96);
  if (g >= 235) return TextAt(TextFont, 7 * Zoom, false, std::string(1, char(g - 187)), op.x, op.y, 96);
  const double size = g == 93 ? OctaveDotSize() : (g >= 51 && g <= 69 ? 19 : 20) * Zoom;
  return MusicGlyphAt("Tvfontw1", g, size, op.x, op.y);
}

// The ink of a cubic Bezier curve or of an arc, from points along it.
Drawn Curve(const std::vector<QPointF>& points, double pen) {
  // Needs at least one point, since the bounds start from the first. The ink is the box of the
  // sampled points widened by half the pen, so it is as close as the sampling is fine.
  Drawn d;
  d.curve = true;
  d.path = points;
  double left = points.front().x(), right = left, top = points.front().y(), bottom = top;
  for (const QPointF& p : points) {
    left = std::min(left, p.x());
    right = std::max(right, p.x());
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  }
  d.ink = QRectF(QPointF(left - pen / 2, top - pen / 2), QPointF(right + pen / 2, bottom + pen / 2));
  d.level = std::abs(points.front().y() - points.back().y()) < 1e-6;
  return d;
}

}  // namespace

Drawn MusicGlyphAt(const std::string& font, int code, double size, double x, double y) {
  Drawn d;
  d.code = code;
  d.font = MusicFontNumber(font);
  const MusicGlyph g = LookupMusicGlyph(font, code, size);
  // A point is 20 twips: an outline point (2, -3) of a glyph placed at (100, 200) lands at (140,
  // 140).
  d.outline = QTransform(20, 0, 0, 20, x, y).map(g.outline);  // points to twips
  d.ink = d.outline.boundingRect();
  d.anchor = QPointF(x + 20 * g.anchor.x(), y + 20 * g.anchor.y());
  return d;
}

Drawn TextAt(const std::string& font, double size, bool bold, const std::string& text, double x, double y,
             double dpi) {
  // This surface only carries the font for measuring; nothing is drawn on the one under test.
  RecordingSurface measure;
  measure.FontName = font;
  measure.FontSize = size;
  measure.FontBold = bold;
  Drawn d;
  d.text = text;
  d.ink = MeasureTextInk(measure, text, dpi).translated(x, y);
  return d;
}

std::vector<Drawn> WhatWasDrawn(const RecordingSurface& s) {
  const double tpp = s.TwipsPerPixelX();
  std::vector<Drawn> all;
  for (size_t k = 0; k < s.ops.size(); ++k) {
    const SurfaceOp& op = s.ops[k];
    // An operation of a kind not handled below adds no item. The size kept here shows that, so the
    // stamping at the end cannot overwrite the previous operation's item.
    const size_t before = all.size();
    if (op.kind == "MusicChar") {
      all.push_back(MusicGlyphAt(op.font, op.code, op.size, op.x, op.y));
    } else if (op.kind == "TextOut") {
      if (IsMusicFont(op.font)) all.push_back(MusicGlyphAt(op.font, op.code, op.size, op.x, op.y));
      else all.push_back(TextAt(op.font, op.size, op.bold, op.text, op.x, op.y, 1440 / tpp));
    } else if (op.kind == "Print") {
      all.push_back(TextAt(op.font, op.size, op.bold, op.text, op.x, op.y, 1440 / tpp));
    } else if (op.kind == "AndCopy") {
      all.push_back(AtlasCopy(op));
    } else if (op.kind == "Line" || op.kind == "Box" || op.kind == "FillBox") {
      Drawn d;
      d.line = true;
      d.box = op.kind != "Line";
      d.style = op.drawStyle;
      d.penWidth = std::max(1, op.drawWidth) * tpp;
      // Normalized first, because a line may run leftwards or upwards and the widening needs a
      // rectangle with positive sides. A level line has no height until then and gets exactly the
      // pen's width.
      d.ink = QRectF(QPointF(op.x, op.y), QPointF(op.x2, op.y2)).normalized();
      d.ink.adjust(-d.penWidth / 2, -d.penWidth / 2, d.penWidth / 2, d.penWidth / 2);
      all.push_back(d);
    } else if (op.kind == "PolyBezier" && op.xs.size() >= 4) {
      // Neighbouring segments share an end point, hence the step of 3: seven points give segments
      // from 0 and from 3, 21 samples each. The inner k hides the operation's index only within
      // this loop.
      std::vector<QPointF> points;
      for (size_t k = 0; k + 3 < op.xs.size(); k += 3)
        for (int i = 0; i <= 20; ++i) {
          const double t = i / 20.0, u = 1 - t;
          const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
          points.emplace_back(b0 * op.xs[k] + b1 * op.xs[k + 1] + b2 * op.xs[k + 2] + b3 * op.xs[k + 3],
                              b0 * op.ys[k] + b1 * op.ys[k + 1] + b2 * op.ys[k + 2] + b3 * op.ys[k + 3]);
        }
      all.push_back(Curve(points, std::max(1, op.drawWidth) * tpp));
    } else if (op.kind == "Circle" && (op.start != 0 || op.end != 0)) {
      // The radius is the longer half-axis: with radius 100, aspect 0.5 gives 100 across and 50
      // down, aspect 2 gives 50 across and 100 down.
      double rx = op.radius, ry = op.radius;
      if (op.aspect < 1.0) ry = op.radius * op.aspect;
      else if (op.aspect > 1.0) rx = op.radius / op.aspect;
      const double a = std::abs(op.start);
      // An arc whose end is not past its start runs on through angle zero: from 5 to 1 the span is
      // -4 + 6.28 = 2.28. Angles turn anticlockwise while y grows downwards, so the sine is
      // subtracted below.
      double span = std::abs(op.end) - a;
      if (span <= 0) span += 2 * 3.14159265358979;
      std::vector<QPointF> points;
      for (int i = 0; i <= 40; ++i) {
        const double t = a + span * i / 40;
        points.emplace_back(op.x + rx * std::cos(t), op.y - ry * std::sin(t));
      }
      all.push_back(Curve(points, std::max(1, op.drawWidth) * tpp));
    }
    if (all.size() > before) {
      Drawn& d = all.back();
      // A text printed narrowed is squeezed towards its left edge.
      if ((op.kind == "Print" || op.kind == "TextOut") && !IsMusicFont(op.font) && op.scaleX > 0 && op.scaleX != 1)
        d.ink = QRectF(QPointF(op.x + op.scaleX * (d.ink.left() - op.x), d.ink.top()),
                       QPointF(op.x + op.scaleX * (d.ink.right() - op.x), d.ink.bottom()));
      d.tag = op.ink;
      d.op = k;
      d.white = (op.color & 0xFFFFFF) == 0xFFFFFF;
      // Only slanted lines get a path; for level and upright ones the ink rectangle already is the
      // exact shape.
      if (d.line && !d.box && op.x != op.x2 && op.y != op.y2) d.path = {QPointF(op.x, op.y), QPointF(op.x2, op.y2)};
      if ((op.kind == "Print" || op.kind == "TextOut") && !IsMusicFont(op.font)) {
        d.printed = true;
        d.at = QPointF(op.x, op.y);
        d.scaleX = op.scaleX;
      }
    }
  }
  return all;
}

// Texts, lines and curves keep font 0 and pass the font test; their code -1 keeps them out, so -1
// must not be asked for.
std::vector<Drawn> Glyphs(const std::vector<Drawn>& all, std::initializer_list<int> codes) {
  std::vector<Drawn> out;
  for (const Drawn& d : all)
    if (d.font <= 1 && std::find(codes.begin(), codes.end(), d.code) != codes.end()) out.push_back(d);
  return out;
}

// The ink includes the pen, so a level line is as high as its pen; the small allowance absorbs
// rounding.
bool IsHorizontal(const Drawn& d) { return d.line && !d.box && d.ink.height() <= d.penWidth + 1e-9; }
bool IsVertical(const Drawn& d) { return d.line && !d.box && d.ink.width() <= d.penWidth + 1e-9; }

std::vector<StaffLineEnd> BottomStaffEnds(const std::vector<Drawn>& all, int shown, size_t first, size_t last) {
  std::map<long, double> rights;  // staff line height (twips, rounded): right end
  for (const Drawn& d : all)
    if (d.op >= first && d.op < last && d.tag.kind == InkKind::kStaffLine && (shown < 0 || d.tag.shown == shown)) {
      // Pieces of one staff line meet under one rounded height, and the furthest right end wins.
      double& right = rights[std::lround(d.ink.center().y())];
      right = std::max(right, d.ink.right());
    }
  std::vector<StaffLineEnd> ends;
  // Heights grow down the page, so walking backwards takes the lowest lines first; fewer than five
  // heights give fewer ends.
  for (auto at = rights.rbegin(); at != rights.rend() && ends.size() < 5; ++at) {
    StaffLineEnd e{static_cast<double>(at->first), at->second, 0};
    for (const Drawn& d : all)
      if (d.op >= first && d.op < last && d.tag.kind == InkKind::kBarLine && IsVertical(d) &&
          d.ink.top() <= e.y + 40 && d.ink.bottom() >= e.y - 40 && d.ink.right() > e.barRight) {
        e.barRight = d.ink.right();
        e.barColumn = d.tag.column;
      }
    ends.push_back(e);
  }
  return ends;
}
