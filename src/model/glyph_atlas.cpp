#include "model/glyph_atlas.h"

#include <QClipboard>
#include <QRectF>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "platform/surfaces.h"
#include "model/message_texts.h"
#include "model/layout_values.h"
#include "model/score_tables.h"
#include "platform/font_substitution.h"
#include "platform/message_box.h"
#include "platform/painter_surface.h"
#include "platform/vb.h"

ImageSurface GlyphAtlas;
VbArray<GlyphRect, 0, 300> GlyphRects;

namespace {

constexpr int kCell = 80;  // atlas cell, pixels
constexpr int kOctaveDot = 93;
// The notes style's size for which the octave dot is drawn at 20 points.
constexpr double kUsualDigitSize = 15;

std::string Char(int code) { return std::string(1, static_cast<char>(code)); }

// The cell of glyph g from 42 on: 20 cells to a row, starting at atlas row 1.
int CellLeft(int g) { return ((g - 42) % 20) * kCell; }
int CellTop(int g) { return ((g - 42) / 20 + 1) * kCell; }

void Record(int g, double x, double y, double w, double h) {
  GlyphRects(g) = GlyphRect{vb::CLng(x), vb::CLng(y), vb::CLng(w), vb::CLng(h)};
}

// Prints text with its cell's top-left at the top-left of glyph g's
// rectangle: on whole pixels, as a device prints, so that the rectangle
// copies the glyph exactly as its cell holds it.
void PrintAt(int g, const std::string& text) {
  GlyphAtlas.CurrentX = GlyphRects(g).x * 15.0;
  GlyphAtlas.CurrentY = GlyphRects(g).y * 15.0;
  GlyphAtlas.Print(text);
}

}  // namespace

void BuildGlyphAtlas(int) {
  const TextStyle& notes = TextStyles.Entry[3];

  // 1. Digit metrics on the main window.
  MainSurface->FontName = notes.Name;
  MainSurface->FontSize = Zoom * notes.Size;
  DigitHalfWidth = vb::RoundHalfEven(MainSurface->TextWidth("1") / 2);
  DigitHalfHeight = vb::RoundHalfEven(MainSurface->TextHeight("1") / 2);
  // The digits' ink about the point: each is drawn with its cell's middle
  // there.
  const bool bold = MainSurface->FontBold;
  MainSurface->FontBold = notes.Style != 0;
  DigitInkAbove = DigitInkBelow = 0;
  for (const char* c : {"0", "1", "2", "3", "4", "5", "6", "7", "X"}) {
    const QRectF ink = MeasureTextInk(*MainSurface, c, 1440);
    if (ink.isEmpty()) continue;
    const double middle = MainSurface->TextHeight(c) / 2;
    DigitInkAbove = std::max(DigitInkAbove, middle - ink.top());
    DigitInkBelow = std::max(DigitInkBelow, ink.bottom() - middle);
  }
  MainSurface->FontBold = bold;

  // The glyphs are drawn once for each zoom, notes style, text font and pixel
  // density: a rebuild with all of them unchanged would draw the very same
  // picture again.
  struct Made {
    double zoom, ratio;
    std::string notesName, textFont;
    double notesSize;
    int notesStyle;
    bool operator==(const Made&) const = default;
  };
  static Made made{-1, -1, {}, {}, -1, -1};
  const Made now{Zoom, MainPicture.PixelRatio(), notes.Name, TextFont, static_cast<double>(notes.Size), notes.Style};
  if (now == made && GlyphAtlas.WidthPixels() > 0) return;
  made = now;

  // 2. The picture: 24000 x 19200 twips, white, at the pixel density of the
  // window's picture that the glyphs are copied to.
  GlyphAtlas.SetPixelRatio(MainPicture.PixelRatio());
  GlyphAtlas.ResizeTwips(24000, 19200);
  GlyphAtlas.ForeColor = 0;
  GlyphAtlas.Cls();
  for (int g = GlyphRects.Lower; g <= GlyphRects.Upper; ++g) GlyphRects(g) = GlyphRect{};

  // 3. The digits "0".."7" in the notes style, cells 0..7 of atlas row 0.
  GlyphAtlas.FontName = notes.Name;
  GlyphAtlas.FontSize = Zoom * notes.Size;
  GlyphAtlas.FontBold = notes.Style != 0;
  for (int g = 34; g <= 41; ++g) {
    const std::string c = Char(g + 14);
    const double w = GlyphAtlas.TextWidth(c) / 15.0;
    const double h = GlyphAtlas.TextHeight(c) / 15.0;
    const double x = (g - 34) * kCell + 40 - w / 2;
    const double y = 40 - h / 2;
    Record(g, x, y, w, h);
    PrintAt(g, c);
  }

  // 4. The first music font, 42..50 at 20 points and 51..69 at 19.
  GlyphAtlas.FontName = "Tvfontw1";
  GlyphAtlas.FontBold = false;
  for (int g = 42; g <= 69; ++g) {
    GlyphAtlas.FontSize = (g <= 50 ? 20 : 19) * Zoom;
    const std::string c = Char(g);
    const double w = GlyphAtlas.TextWidth(c) / 15.0;
    const double h = GlyphAtlas.TextHeight(c) / 15.0;
    const double x = CellLeft(g) + 40 - w / 2;
    const double y = CellTop(g) + 40 - h / 2;
    Record(g, x, y, w, h);
    PrintAt(g, c);
  }

  // 5. 70..234 at 20 points, each drawn as one character; the octave dot
  // at the size that goes with the digits.
  for (int g = 70; g <= 234; ++g) {
    GlyphAtlas.FontSize = g == kOctaveDot ? OctaveDotSize() : 20 * Zoom;
    const double w = GlyphWidthPixels(GlyphAtlas, g);
    const double h = GlyphAtlas.TextHeight(Char(g)) / 15.0;
    const double x = CellLeft(g) + 40 - w / 2;
    const double y = CellTop(g) + 40 - h / 2;
    Record(g, x, y, w, h);
    DrawGlyph(GlyphAtlas, x * 15.0, y * 15.0, g);
  }

  // 6. The small digits "0".."7" of the text font, 7 points.
  GlyphAtlas.FontName = TextFont;
  GlyphAtlas.FontSize = 7 * Zoom;
  for (int g = 235; g <= 242; ++g) {
    const std::string c = Char(g - 187);
    const double w = GlyphWidthPixels(GlyphAtlas, g - 187);
    const double h = GlyphAtlas.TextHeight(c) / 15.0;
    const double x = CellLeft(g) + 40 - w / 2;
    const double y = CellTop(g) + 40 - h / 2;
    Record(g, x, y, w, h);
    PrintAt(g, c);
  }
}

double OctaveDotSize() {
  const double digits = TextStyles.Entry[3].Size > 0 ? TextStyles.Entry[3].Size : kUsualDigitSize;
  return 20 * Zoom * digits / kUsualDigitSize;
}

void DrawGlyph(Surface& target, double x, double y, int code) {
  // The target's own pixels: 15 twips on the window and on pictures of the
  // screen's resolution, finer on the printer and on a preview laid out at
  // the printer's resolution.
  target.TextOutPixels(vb::CLng(x / target.TwipsPerPixelX()), vb::CLng(y / target.TwipsPerPixelY()), Char(code));
}

void BitBltGlyph(Surface& dest, int32_t px, int32_t py, int32_t g) {
  if (!GlyphRects.InRange(g)) return;
  const GlyphRect& r = GlyphRects(g);
  if (r.width <= 0 || r.height <= 0) return;
  dest.AndCopy(GlyphAtlas, r.x, r.y, r.width, r.height, px, py);
}

bool IsPrinterTarget(const Surface* surface) { return surface != nullptr && surface->IsPrinter(); }

int32_t GlyphWidthPixels(Surface& dc, int code) { return vb::CLng(dc.CharWidthPixels(code)); }

double GlyphHeight(const std::string& fontName, double size, int code) {
  OutputTarget->FontName = fontName;
  OutputTarget->FontSize = size;
  return OutputTarget->TextHeight(Char(code));
}

double GlyphWidthTwips(const std::string&, double, int code) {
  return GlyphWidthPixels(*OutputTarget, code) * OutputTarget->TwipsPerPixelX();
}

double GlyphWidthScaled(const std::string& fontName, double size, int code, double factor) {
  return factor * GlyphWidthTwips(fontName, size, code) / OutputTarget->TwipsPerPixelX();
}

int FileExists(const std::string& path) {
  if (path.empty()) return 0;
  const QString p = QString::fromStdString(path);
  if (!QFileInfo(p).isFile()) return 0;
  QFile f(p);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  f.close();
  return 1;
}

void CheckFontsInstalled() {
  for (int k = 1; k <= 3; ++k) {
    TextStyle& style = TextStyles.Entry[k];
    if (IsFontInstalled(style.Name)) continue;
    MsgBox(MessageTexts(14), kOkOnly);
    style.Name = k == 3 ? DefaultNoteFont : TextFont;
    style.Style = 0;
  }
  TextStyles.Entry[5] = TextStyle{"Tvfontw1", 20, 0};
  for (int k = 6; k <= 8; ++k) TextStyles.Entry[k] = TextStyle{TextFont, 15, 0};
}

void CopyPageToClipboard(const ImageSurface& picture) {
  if (picture.Image().isNull()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(picture.Image());
}
