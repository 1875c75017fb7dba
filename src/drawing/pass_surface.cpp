/*
 * Describes the surface being drawn on, picks pen widths for it, and measures text and glyphs. A
 * drawing routine takes a PassSurface from CurrentPassSurface or WindowPass and hands it to the
 * pen functions, which answer in units for that surface. The measuring calls come in two sorts:
 * some go through the live window and change its font, others use private image surfaces and keep
 * their results for the life of the program.
 */
#include "drawing/pass_surface.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/page_settings.h"
#include "model/score_grid.h"
#include "platform/image_surface.h"
#include "platform/music_glyphs.h"
#include "platform/painter_surface.h"
#include "platform/surfaces.h"
#include "platform/vb.h"

namespace {

// The page flag alone cannot settle curvesStrokedOnce: a preview is a page too but no printer
// target, so the surface itself is asked.
PassSurface Pass(Surface* s, bool page) {
  PassSurface pass;
  pass.surface = s;
  pass.atlasGlyphs = pass.editingMarks = pass.colouredLinks = !page;
  pass.paper = page;
  pass.curvesStrokedOnce = IsPrinterTarget(s);
  return pass;
}

}  // namespace

PassSurface CurrentPassSurface() { return PrintFlag == 1 ? Pass(OutputTarget, true) : WindowPass(); }

PassSurface WindowPass() { return Pass(MainSurface, false); }

// The thickness is in points, hence dpi / 72. It is rounded to whole pixels before the conversion
// to pen units, and both steps keep at least 1. For example, 0.5 points at 2.4 twips per pixel
// (600 dpi) is 4.17, so 4 pixels, which is pen 2 where a unit is 2 pixels.
int StemPen(const PassSurface& pass, double size) {
  if (pass.surface == nullptr) return 1;
  const Surface& s = *pass.surface;
  const double dpi = 1440.0 / s.TwipsPerPixelX();
  const double pixels = std::max(1.0, std::round(MusicStemThickness(20 * Zoom * size) * dpi / 72));
  return std::max(1, static_cast<int>(std::lround(pixels / s.PenUnitPixels())));
}

int LedgerPen(const PassSurface& pass) {
  return Sz(kPlainPrintedStaff) == 0 && IsPrinterTarget(pass.surface) ? 2 : 1;
}

int BeamPen(const PassSurface& pass) { return IsPrinterTarget(pass.surface) ? 6 : 1; }

int TimeLinePen(const PassSurface& pass) { return IsPrinterTarget(pass.surface) ? 2 : 1; }

// A PrintMode of zero or less counts as 1, which keeps the division defined. With n = 3, mode 3
// gives 1, and mode 2 gives 1.5, rounded to 2.
int PagePen(const PassSurface& pass, int n) {
  if (!pass.paper) return 1;
  const int mode = PrintMode > 0 ? PrintMode : 1;
  return vb::CLng(static_cast<double>(n) / mode);
}

// Reads the surface's own DrawWidth, so unlike StemPen it needs a surface that is not null.
int ShortStrokePen(const PassSurface& pass) {
  return IsPrinterTarget(pass.surface) ? 2 : pass.surface->DrawWidth;
}

namespace {

// The font stays set on the window afterwards; code that prints there next must set its own.
Surface* WindowInFont(const std::string& font, double size) {
  if (MainSurface == nullptr) return nullptr;
  MainSurface->FontName = font;
  MainSurface->FontSize = size;
  return MainSurface;
}

}  // namespace

std::optional<double> WindowTextWidth(const std::string& font, double size, const std::string& text) {
  if (Surface* win = WindowInFont(font, size)) return win->TextWidth(text);
  return std::nullopt;
}

std::optional<double> WindowTextHeight(const std::string& font, double size, const std::string& text) {
  if (Surface* win = WindowInFont(font, size)) return win->TextHeight(text);
  return std::nullopt;
}

std::optional<double> WindowTextWidthPixels(const std::string& font, double size, const std::string& text) {
  if (Surface* win = WindowInFont(font, size)) return win->TextWidth(text) / win->TwipsPerPixelX();
  return std::nullopt;
}

std::optional<double> WindowCharWidth(const std::string& font, double size, int code) {
  if (Surface* win = WindowInFont(font, size)) return GlyphWidthPixels(*win, code) * win->TwipsPerPixelX();
  return std::nullopt;
}

// No font is ever set on this surface, so the code alone is enough as the key.
double WindowGlyphWidth(int code) {
  static ImageSurface unprinted;
  static std::unordered_map<int, int32_t> widths;
  auto it = widths.find(code);
  if (it == widths.end()) it = widths.emplace(code, GlyphWidthPixels(unprinted, code)).first;
  return it->second * unprinted.TwipsPerPixelX();
}

// Has its own surface because it changes the font; sharing the one in WindowGlyphWidth would alter
// the widths measured there.
TextInkMeasure WindowTextInk(const std::string& font, double size, const std::string& text) {
  static ImageSurface unprinted;
  static std::map<std::tuple<std::string, double, std::string>, TextInkMeasure> known;
  auto it = known.find({font, size, text});
  if (it == known.end()) {
    unprinted.FontName = font;
    unprinted.FontSize = size;
    TextInkMeasure m;
    m.cellHeight = unprinted.TextHeight("43");
    m.ink = MeasureTextInk(unprinted, text, 96);
    it = known.emplace(std::make_tuple(font, size, text), m).first;
  }
  return it->second;
}
