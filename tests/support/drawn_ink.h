// What a recording surface received, as ink on the page: each music glyph,
// text, line, curve and arc with the rectangle its ink covers (twips), read
// from the glyph layer's outlines and the text fonts' outlines at the place
// the surface put them.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/recording_surface.h"

// One thing drawn.
struct Drawn {
  int code = -1;         // music glyph code, -1 for text, lines and curves
  int font = 0;          // music glyphs: the music font, 1..3
  std::string text;      // printed text
  QRectF ink;            // twips
  QPainterPath outline;  // music glyphs: the outline in twips
  QPointF anchor;        // music glyphs: the anchor in twips
  bool line = false;
  bool box = false;      // lines drawn as a rectangle
  int style = 0;         // lines: 0 solid, 2 dotted
  double penWidth = 0;   // lines: twips
  bool curve = false;    // Bezier curves and arcs of circles
  bool level = false;    // curves whose two ends stand at one height
  std::vector<QPointF> path;  // curves and slanted lines: points along the pen's middle, twips
  InkTag tag;            // what the item belongs to, as the page pass named it
  size_t op = 0;         // the operation of the surface that drew it
  bool white = false;    // drawn in white (it clears, it is no ink)
  bool printed = false;  // a text printed in a text font, starting at `at` (twips)
  QPointF at;
};

Drawn MusicGlyphAt(const std::string& font, int code, double size, double x, double y);
Drawn TextAt(const std::string& font, double size, bool bold, const std::string& text, double x, double y,
             double dpi);
// Everything the surface received, in order.
std::vector<Drawn> WhatWasDrawn(const RecordingSurface& s);
// The music glyphs of the first font among the codes.
std::vector<Drawn> Glyphs(const std::vector<Drawn>& all, std::initializer_list<int> codes);
bool IsHorizontal(const Drawn& d);
bool IsVertical(const Drawn& d);
