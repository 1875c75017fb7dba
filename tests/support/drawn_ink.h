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
  double scaleX = 1;     // printed texts: the share of their font's width they are printed at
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
// The staff lines of the bottom staff drawn (of the display position shown
// where one is given): for each of its five lines, its height, the right
// end of its ink, and the right end of the bar-line ink that reaches across
// it or ends within 40 twips of it (0 where none does) with the column of
// that bar. Reads the drawn items whose operations lie in [first, last).
struct StaffLineEnd {
  double y = 0, staffRight = 0, barRight = 0;
  int barColumn = 0;
};
std::vector<StaffLineEnd> BottomStaffEnds(const std::vector<Drawn>& all, int shown = -1, size_t first = 0,
                                          size_t last = static_cast<size_t>(-1));
