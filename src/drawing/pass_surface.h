// The surface that the page pass draws on, and how that surface takes what
// is drawn. The drawing routines are the same for the window and for a page
// that is printed or previewed; what differs is data of the surface:
//  - the window copies the glyphs that GlyphAtlas holds ready, at whole
//    pixels, while a page gets every glyph as a character of its font in its
//    own finer pixels;
//  - the window shows the marks that only help editing (the circle at the
//    place of a note shown on another line), a page does not;
//  - the window draws beams and links sea blue when the option asks for it,
//    a page always in black;
//  - line weights: the surface's pen unit (Surface::PenUnitPixels) keeps a
//    printed line's millimetres at any resolution, and stems take the
//    thickness of the music font's own stems at the surface's resolution.
#pragma once

#include <QRectF>
#include <optional>
#include <string>

class Surface;

struct PassSurface {
  Surface* surface = nullptr;
  // Glyphs of the music font at note size come from GlyphAtlas.
  bool atlasGlyphs = false;
  // Marks that help editing are drawn.
  bool editingMarks = false;
  // Beams and links take the colour of the option "连线颜色".
  bool colouredLinks = false;
  // A sheet of paper (printed or previewed): the lines the print marks
  // leave off the paper are not drawn, and a bar's run stops at the sheet's
  // top and foot.
  bool paper = false;
  // A curve (slur, tie) is stroked once in the surface's own fine pixels (a
  // printer); the window and the preview stroke it twice, a pixel apart, so
  // that its middle is thicker than its ends.
  bool curvesStrokedOnce = false;
};

// The window (MainSurface), or while a page is printed or previewed that
// page (OutputTarget).
PassSurface CurrentPassSurface();

// The window's own redraw draws on the window, with the window's data,
// whatever a print run is doing (it then draws on the window's stand-in).
PassSurface WindowPass();

// The pen (in the surface's pen units) of every stem of a note of the size
// (1, or 0.65 for small notes), beamed or not: as thick as the stems that
// the music font gives flagged notes, one pixel on the window.
int StemPen(const PassSurface& pass, double size);

// The pen of the ledger lines, as that of the staff lines: on a printer two
// units while the page setting "打印时加粗五线" is on, else one.
int LedgerPen(const PassSurface& pass);

// The pen of a beam's strokes: six units on a printer, else one.
int BeamPen(const PassSurface& pass);

// The pen of the underlines of numbered digits: two units on a printer,
// else one.
int TimeLinePen(const PassSurface& pass);

// A pen of n units of the printed page: n units on the printer, n divided by
// the print mode on the preview (three units: one pixel), one pixel on the
// window. The round spans (old ties, wedges, brackets) and the thin bar
// lines take three.
int PagePen(const PassSurface& pass, int n);

// The pen of a digit's short stroke: two units on a printer; elsewhere the
// pen the surface holds.
int ShortStrokePen(const PassSurface& pass);

// Measuring on the window. A few placements follow the window's face on
// every surface, so that a page keeps the window's layout: a line's label,
// the author lines under the title and the stem's side of a note head. They
// measure by these calls, which set the window's font name and size as
// given and answer nothing when there is no window. Text widths and heights
// are in twips, the last call's width in the window's pixels.
std::optional<double> WindowTextWidth(const std::string& font, double size, const std::string& text);
std::optional<double> WindowTextHeight(const std::string& font, double size, const std::string& text);
std::optional<double> WindowTextWidthPixels(const std::string& font, double size, const std::string& text);
// The advance of one character of a font on the window, in twips, whole
// window pixels as the window draws it.
std::optional<double> WindowCharWidth(const std::string& font, double size, int code);

// The width in twips of character `code` of the first music font as key
// signatures are spaced by it, on the window and on paper alike: measured
// once for each code on a print target as it stands before anything is
// printed (its first font, at the screen's resolution), so that the window
// shows the same spacing from the start. The real print target keeps the
// font and resolution of the last print or preview, and accidentals spaced
// by it would stand elsewhere than the window's.
double WindowGlyphWidth(int code);

// The ink of a text in a text face at `size` points, measured once for each
// face, size and text on a print target as it stands before anything is
// printed (at the screen's resolution), as WindowGlyphWidth measures: the
// ink's rectangle in twips from the top-left of the text's cell, and the
// height of the cell of "43" in that face. What must keep clear of a text
// placed alike on every surface (the metre) measures it here.
struct TextInkMeasure {
  QRectF ink;
  double cellHeight = 0;
};
TextInkMeasure WindowTextInk(const std::string& font, double size, const std::string& text);
