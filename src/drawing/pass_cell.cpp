#include "drawing/pass_cell.h"

#include <QLoggingCategory>
#include <QPointF>

#include <string>

#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/score_tables.h"
#include "platform/message_box.h"
#include "platform/music_glyphs.h"
#include "platform/surfaces.h"
#include "platform/vb.h"
#include "drawing/pass_surface.h"

int32_t CurrentGlyph = 0;
double GlyphShiftX = 0, GlyphShiftY = 0;
CursorSpriteRecord CursorSprite;
RedrawCellState Pass;
float PassArcA1 = 0, PassArcR1 = 0, PassArcA2 = 0, PassArcR2 = 0;
double DigitScaleX = 1;

namespace {

constexpr int32_t kOctaveDotGlyph = 93;
// The signs of the atlas (accidentals and their kin), which the window copies
// at 19 points and a page prints at 17.
constexpr int32_t kFirstSignGlyph = 51, kLastSignGlyph = 69;
constexpr double kWindowSignPoints = 19;

// Where the ink of a glyph of the first music font at `points` has its
// centre, in twips from the glyph's anchor (the centre of its cell).
QPointF InkCentreFromAnchor(int32_t glyph, double points) {
  const MusicGlyph g = LookupMusicGlyph(1, glyph, points);
  if (!g.found) return {};
  return (g.outline.boundingRect().center() - g.anchor) * 20;
}

const TextStyle& NoteFont() { return TextStyles.Entry[3]; }

// Text of one character of a music font, for measuring on a surface.
std::string CharText(int32_t code) { return std::string(1, static_cast<char>(code & 0x7f)); }

// --- glyph output -------------------------------------------------------

// How a glyph of the atlas's numbers is printed as a character: its font,
// size and character, and whether the glyph shifts move it.
struct GlyphFace {
  std::string font;
  double size = 0;
  int32_t character = 0;
  bool bold = false;
  bool shifted = true;
};

bool FaceOfGlyph(int32_t g, GlyphFace& face) {
  if (g >= 34 && g <= 41) {
    // The digits "0".."7" of the notes style; the shifts do not move them.
    face = {NoteFont().Name, Zoom * NoteFont().Size, g + 14, NoteFont().Style != 0, false};
  } else if (g == 42 || g == 43) {
    face = {"Tvfontw1", 20 * Zoom, g, false, false};
  } else if (g >= 235 && g <= 242) {
    // The small digits "0".."7".
    face = {TextFont, 7 * Zoom, g - 187, false, true};
  } else if (g >= 50 && g <= 69) {
    face = {"Tvfontw1", 17 * Zoom, g, false, true};
  } else if (g >= 0 && g <= 255) {
    face = {"Tvfontw1", g == kOctaveDotGlyph ? OctaveDotSize() : 20 * Zoom, g, false, true};
  } else {
    return false;
  }
  return true;
}

// Draws CurrentGlyph centred on (Pass.X, Pass.Y) moved by the glyph shifts,
// on the pass surface: glyphs of the atlas's numbers come from the atlas on
// the window and are printed as characters on a page.
void DrawGlyphOn(const PassSurface& pass) {
  Surface& s = *pass.surface;
  const int32_t g = CurrentGlyph;
  const double X = Pass.X, Y = Pass.Y, SX = GlyphShiftX, SY = GlyphShiftY;
  if (g == 81) {
    // A short stroke; here the shifts count in twips and in rows.
    s.DrawWidth = ShortStrokePen(pass);
    const double y = Y + SY * RowSpacing, half = DigitHalfWidth * DigitScaleX;
    s.Line(X - half + SX, y, X + half + SX, y, s.ForeColor);
  } else if (g == 30) {
    // The X head of a percussion part.
    s.FontName = NoteFont().Name;
    s.FontSize = Zoom * NoteFont().Size;
    s.CurrentX = X - s.TextWidth("X") / 2;
    s.CurrentY = Y - s.TextHeight("X") / 2;
    s.Print("X");
  } else if (g >= 1021) {
    // A symbol of the second or third music font, placed at whole twips.
    const bool second = g <= 1511;
    const int32_t k = second ? g - 987 : g - 1499;
    s.FontName = second ? "Tvfontw2" : "Tvfontw3";
    s.FontSize = Zoom * TextStyles.Entry[5].Size;
    s.CurrentX = X - GlyphWidthPixels(s, k) * s.TwipsPerPixelX() / 2;
    s.CurrentY = Y - s.TextHeight(CharText(k)) / 2;
    DrawGlyph(s, vb::CLng(s.CurrentX), vb::CLng(s.CurrentY), k);
  } else {
    GlyphFace face;
    if (!FaceOfGlyph(g, face) && !pass.atlasGlyphs) return;
    const double sx = face.shifted ? SX : 0, sy = face.shifted ? SY : 0;
    // A narrowed digit is printed in its font on every surface: the atlas
    // holds the digits at their own width only.
    const double narrow = g >= 34 && g <= 41 ? DigitScaleX : 1;
    if (pass.atlasGlyphs && narrow == 1) {
      if (!VbArray<GlyphRect, 0, 300>::InRange(g)) return;
      const GlyphRect& r = GlyphRects(g);
      BitBltGlyph(s, vb::CLng(X / 15 - r.width / 2.0 - sx), vb::CLng(Y / 15 - r.height / 2.0 - sy), g);
      return;
    }
    s.FontName = face.font;
    s.FontSize = face.size;
    s.FontBold = face.bold;
    const std::string ch(1, static_cast<char>(face.character));
    s.CurrentX = X - narrow * GlyphWidthPixels(s, face.character) * s.TwipsPerPixelX() / 2 - 15 * sx;
    s.CurrentY = Y - s.TextHeight(ch) / 2 - 15 * sy;
    if (g >= kFirstSignGlyph && g <= kLastSignGlyph) {
      // A page's signs are smaller than the window's: each is moved so that
      // its ink is centred where the window's larger sign has its ink.
      const QPointF larger = InkCentreFromAnchor(g, kWindowSignPoints * Zoom), own = InkCentreFromAnchor(g, face.size);
      s.CurrentX += larger.x() - own.x();
      s.CurrentY += larger.y() - own.y();
    }
    s.TextScaleX = narrow;
    if (IsMusicFont(face.font)) PrintMusicChar(s, face.character);
    else s.Print(ch);
    s.TextScaleX = 1;
    s.FontBold = false;
  }
}

}  // namespace

void PrintMusicChar(Surface& s, int32_t code) {
  s.DrawMusicChar(s.FontName, code, s.FontSize, s.CurrentX, s.CurrentY);
  s.CurrentX += GlyphWidthPixels(s, code) * s.TwipsPerPixelX();
}

void DrawGlyphAt(int32_t x, int32_t y) {
  Pass.X = x;
  Pass.Y = y;
  DrawCurrentGlyph();
}

void DrawCurrentGlyph() {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface != nullptr) DrawGlyphOn(pass);
  GlyphShiftX = 0;
  GlyphShiftY = 0;
  DigitScaleX = 1;
}

std::function<void(const std::string& what)> DrawingFaultProbe;

namespace {

Q_LOGGING_CATEGORY(DrawingLog, "tonvale.drawing")

int64_t g_drawingFaults = 0;

}  // namespace

int64_t DrawingFaultCount() { return g_drawingFaults; }

void HandleRedrawError(const std::exception& e) {
  GlyphShiftX = 0;
  GlyphShiftY = 0;
  if (dynamic_cast<const FontUnavailable*>(&e) == nullptr) {
    ++g_drawingFaults;
    qCDebug(DrawingLog, "drawing fault %lld, the cell left undrawn: %s", static_cast<long long>(g_drawingFaults),
            e.what());
    if (DrawingFaultProbe) DrawingFaultProbe(e.what());
    return;
  }
  Surface* s = CurrentPassSurface().surface;
  std::string font = s != nullptr ? s->FontName : std::string();
  MsgBox("无法找到相关字体，" + font + "打印的时候可能会出错，建议您安装相应字体，或者删除文本后重新输入。", kOkOnly);
  if (s != nullptr) s->FontName = DefaultNoteFont;
}

