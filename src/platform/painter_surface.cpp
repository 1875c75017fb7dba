#include "platform/painter_surface.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRawFont>
#include <QVector>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <deque>
#include <optional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/font_substitution.h"
#include "platform/image_surface.h"
#include "platform/music_glyphs.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A text laid out once in a font on a device: its glyph runs, their
// positions measured from the text's top-left at the line's ascent.
struct ShapedText {
  QList<QGlyphRun> runs;
  double ascent = 0;
  QRectF ink;  // holds the glyphs' boxes and the line's, from the same top-left
  uint64_t id = 0;  // names this layout for good (64 ids to a layout: one for each run)
};

// A text font at `dpi`: the point size is applied against the dots per inch of
// the surface, whatever the paint device reports. With it the texts already
// laid out in it on that device.
struct KeptFont {
  std::string name;
  double size, dpi, deviceDpi;
  bool bold, italic;
  QFont font;
  std::unordered_map<std::string, ShapedText> shaped;
  double cellAscent = -1;  // device pixels from a text's cell top to its baseline; -1 until measured
  // The font with its glyphs narrowed to 1..99 percent of their width, each
  // made when first asked for.
  std::unique_ptr<std::array<std::unique_ptr<KeptFont>, 100>> narrowed;
};

// The kept font narrowed to `percent` (1..99) of its width; itself at any
// other.
KeptFont& NarrowedFont(KeptFont& font, int percent) {
  if (percent < 1 || percent > 99) return font;
  if (font.narrowed == nullptr) font.narrowed = std::make_unique<std::array<std::unique_ptr<KeptFont>, 100>>();
  std::unique_ptr<KeptFont>& kept = (*font.narrowed)[static_cast<size_t>(percent)];
  if (kept == nullptr) {
    kept = std::make_unique<KeptFont>();
    kept->name = font.name;
    kept->size = font.size;
    kept->dpi = font.dpi;
    kept->deviceDpi = font.deviceDpi;
    kept->bold = font.bold;
    kept->italic = font.italic;
    kept->font = font.font;
    kept->font.setStretch(percent);
  }
  return *kept;
}

// The fonts of the last requests are kept, so that a pass that prints with a
// handful of fonts resolves each once.
KeptFont& DeviceFontEntry(const std::string& name, double size, bool bold, bool italic, double dpi,
                          const QPaintDevice* device) {
  static std::deque<KeptFont> kept;
  static KeptFont* last = nullptr;  // asked for last: a pass asks for one font many times running
  const double deviceDpi = device ? device->logicalDpiY() : 96.0;
  auto same = [&](const KeptFont& k) {
    return k.size == size && k.dpi == dpi && k.deviceDpi == deviceDpi && k.bold == bold && k.italic == italic &&
           k.name == name;
  };
  if (last != nullptr && same(*last)) return *last;
  for (KeptFont& k : kept)
    if (same(k)) return *(last = &k);
  if (kept.size() >= 32) {
    if (last == &kept.front()) last = nullptr;
    kept.pop_front();
  }
  kept.push_back(
      {name, size, dpi, deviceDpi, bold, italic, MakeTextFont(name, DrawnTextPoints(size) * dpi / deviceDpi, bold, italic), {}});
  return *(last = &kept.back());
}

const QFont& DeviceFont(const std::string& name, double size, bool bold, bool italic, double dpi,
                        const QPaintDevice* device) {
  return DeviceFontEntry(name, size, bold, italic, dpi, device).font;
}

// The text laid out in the kept font on the device, once: laying out
// (itemizing and shaping) a text costs more than drawing its glyphs, and a
// page prints the same syllables and labels over and over.
const ShapedText& Shaped(KeptFont& font, const std::string& text, QPaintDevice* device) {
  auto hit = font.shaped.find(text);
  if (hit != font.shaped.end()) return hit->second;
  if (font.shaped.size() >= 4096) font.shaped.clear();
  QTextLayout layout(QString::fromStdString(text), font.font, device);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  static uint64_t layouts = 0;
  ShapedText shaped;
  shaped.runs = layout.glyphRuns();
  shaped.ascent = line.isValid() ? line.ascent() : 0;
  if (line.isValid()) shaped.ink = QRectF(0, 0, line.naturalTextWidth(), line.height());
  for (const QGlyphRun& run : shaped.runs) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
      shaped.ink |= raw.isValid() ? raw.boundingRect(glyphs[i]).translated(positions[i])
                                  : QRectF(positions[i], QSizeF(1, 1));
  }
  shaped.id = ++layouts * 64;
  return font.shaped.emplace(text, std::move(shaped)).first->second;
}

// A measuring device at 96 dots per inch for surfaces without a device.
const QPaintDevice* MeasuringDevice() {
  static QImage image = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.setDotsPerMeterX(3780);
    i.setDotsPerMeterY(3780);
    return i;
  }();
  return &image;
}

// The metrics of a text font, and the widths of the texts measured in it.
struct FontMeasures {
  std::string name;
  double size, dpi;
  bool bold, italic;
  QFontMetricsF metrics;
  std::unordered_map<std::string, double> widths;  // device pixels
};

// The measures of a surface's text font, kept for the last fonts asked for:
// a page pass measures a handful of fonts and a few hundred texts many times
// over.
FontMeasures& Measures(const std::string& name, double size, bool bold, bool italic, double dpi) {
  static std::deque<FontMeasures> kept;
  static FontMeasures* last = nullptr;  // asked for last
  auto same = [&](const FontMeasures& k) {
    return k.size == size && k.dpi == dpi && k.bold == bold && k.italic == italic && k.name == name;
  };
  if (last != nullptr && same(*last)) return *last;
  for (FontMeasures& k : kept)
    if (same(k)) return *(last = &k);
  if (kept.size() >= 32) {
    if (last == &kept.front()) last = nullptr;
    kept.pop_front();
  }
  const QPaintDevice* d = MeasuringDevice();
  kept.push_back({name, size, dpi, bold, italic,
                  QFontMetricsF(DeviceFont(name, size, bold, italic, dpi, d), const_cast<QPaintDevice*>(d)), {}});
  return *(last = &kept.back());
}

FontMeasures& Measures(const Surface& s, double dpi) {
  return Measures(s.FontName, s.FontSize, s.FontBold, s.FontItalic, dpi);
}

const QFontMetricsF& Metrics(const Surface& s, double dpi) { return Measures(s, dpi).metrics; }

// The advance of a text in device pixels at `dpi`.
double TextAdvance(FontMeasures& m, const std::string& text) {
  auto hit = m.widths.find(text);
  if (hit != m.widths.end()) return hit->second;
  if (m.widths.size() >= 4096) m.widths.clear();
  const double w = m.metrics.horizontalAdvance(QString::fromStdString(text));
  m.widths.emplace(text, w);
  return w;
}

// The distance in device pixels from the top of a text's cell to its
// baseline: the cell of a substituted face, else the font's own ascent.
double CellAscentPixels(const std::string& font, double size, double dpi, const QFontMetricsF& m) {
  TextCell cell;
  return SubstitutedTextCell(font, cell) ? cell.ascentEm * DrawnTextPoints(size) * dpi / 72.0 : m.ascent();
}

// A music glyph rendered once for a device scale, a position within a pixel
// and a colour: its coverage in a transparent picture, placed at `offset`
// from the whole pixel the glyph's position lies in.
struct RenderedGlyph {
  QImage image;
  QPoint offset;
  uint64_t id = 0;  // names this rendering for good
};

// Fills a music glyph's outline on a painter that draws on device pixels
// (cell top-left at device pixel (x, y), k device pixels per point). On a
// picture in memory the filled shape is kept per scale, position within the
// pixel and colour, and later fills of the same glyph copy it: the copy puts
// down the very pixels the fill would. Returns the kept shape, and the
// device pixel its top-left goes to, for the caller to lay down; null where
// the glyph was filled here.
const RenderedGlyph* FillMusicGlyph(QPainter& p, const MusicGlyph& g, int font, int code, double size, double k,
                                    double x, double y, const QColor& color, QPoint& at) {
  const bool plain = p.paintEngine() != nullptr && p.paintEngine()->type() == QPaintEngine::Raster &&
                     p.deviceTransform().type() == QTransform::TxNone &&
                     p.compositionMode() == QPainter::CompositionMode_SourceOver;
  if (!plain) {
    // Only this fill smooths its edges; the copies below put down pixels
    // that were smoothed when they were kept.
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    if (!smooth) p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(QTransform(k, 0, 0, k, x, y).map(g.outline), color);
    if (!smooth) p.setRenderHint(QPainter::Antialiasing, false);
    return nullptr;
  }
  using Key = std::tuple<int, int, double, double, double, double, QRgb>;
  static std::map<Key, RenderedGlyph> rendered;
  const double wholeX = std::floor(x), wholeY = std::floor(y);
  const double fx = x - wholeX, fy = y - wholeY;
  const Key key{font, code, size, k, fx, fy, color.rgba()};
  auto hit = rendered.find(key);
  if (hit == rendered.end()) {
    if (rendered.size() >= 4096) rendered.clear();
    const QRect area =
        QTransform(k, 0, 0, k, fx, fy).mapRect(g.outline.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    RenderedGlyph r;
    r.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    r.image.fill(Qt::transparent);
    r.offset = area.topLeft();
    QPainter q(&r.image);
    q.setRenderHint(QPainter::Antialiasing, true);
    q.fillPath(QTransform(k, 0, 0, k, fx - area.left(), fy - area.top()).map(g.outline), color);
    q.end();
    static uint64_t renderings = 0;
    r.id = ++renderings;
    hit = rendered.emplace(key, std::move(r)).first;
  }
  at = QPoint(static_cast<int>(wholeX) + hit->second.offset.x(), static_cast<int>(wholeY) + hit->second.offset.y());
  return &hit->second;
}

// True when the painter draws straight onto device pixels of a picture in
// memory, without smoothing, as the raster engine's thin-line stroker does.
bool PlainThinLines(const QPainter& p) {
  return p.paintEngine() != nullptr && p.paintEngine()->type() == QPaintEngine::Raster &&
         p.deviceTransform().type() == QTransform::TxNone && !p.testRenderHint(QPainter::Antialiasing) &&
         p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// A level or upright line of a solid pen one pixel wide with flat ends, as
// the one rectangle of pixels that the raster engine's thin-line stroker
// puts down for it: the ends in 26.6 fixed point (truncated), rounded to the
// nearest pixel edge (halves up), the last pixel left out; the other axis
// at the pixel its fixed-point value lies in. Filling the rectangle costs a
// fraction of stroking the line pixel by pixel. No value for any other
// line; an empty rectangle for a line that puts down no pixel.
std::optional<QRect> ThinAxisLinePixels(QPointF a, QPointF b) {
  auto fixed = [](double v) { return static_cast<int>(v * 64.); };
  int x1 = fixed(a.x()), y1 = fixed(a.y()), x2 = fixed(b.x()), y2 = fixed(b.y());
  if (y1 == y2 && x1 != x2) {
    if (x1 > x2) std::swap(x1, x2);
    const int from = (x1 + 32) >> 6, to = (x2 + 32) >> 6;
    return QRect(from, y1 >> 6, to - from, 1);
  }
  if (x1 == x2 && y1 != y2) {
    if (y1 > y2) std::swap(y1, y2);
    const int from = (y1 + 32) >> 6, to = (y2 + 32) >> 6;
    return QRect(x1 >> 6, from, 1, to - from);
  }
  return std::nullopt;
}

}  // namespace

QColor ColorFromBgr(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 255), static_cast<int>((bgr >> 8) & 255),
                static_cast<int>((bgr >> 16) & 255));
}

double MeasureTextWidth(const Surface& s, const std::string& text, double dpi) {
  if (int f = MusicFontNumber(s.FontName)) {
    double w = 0;
    for (unsigned char c : text) w += MusicGlyphWidth(f, c, s.FontSize);
    return w * 20.0;  // points to twips
  }
  return TextAdvance(Measures(s, dpi), text) * 1440.0 / dpi;
}

double MeasureTextHeight(const Surface& s, const std::string& text, double dpi) {
  (void)text;  // one height for every text of a font
  if (int f = MusicFontNumber(s.FontName)) return MusicFontHeight(f, s.FontSize) * 20.0;
  TextCell cell;
  if (SubstitutedTextCell(s.FontName, cell)) return cell.heightEm * DrawnTextPoints(s.FontSize) * 20.0;
  return Metrics(s, dpi).height() * 1440.0 / dpi;
}

double MeasureFontTextWidth(const TextFontSpec& font, const std::string& text, double dpi) {
  if (int f = MusicFontNumber(font.name)) {
    double w = 0;
    for (unsigned char c : text) w += MusicGlyphWidth(f, c, font.size);
    return w * 20.0;
  }
  return TextAdvance(Measures(font.name, font.size, font.bold, font.italic, dpi), text) * 1440.0 / dpi;
}

double MeasureFontLineHeight(const TextFontSpec& font, double dpi) {
  if (int f = MusicFontNumber(font.name)) return MusicFontHeight(f, font.size) * 20.0;
  TextCell cell;
  if (SubstitutedTextCell(font.name, cell)) return cell.heightEm * DrawnTextPoints(font.size) * 20.0;
  return Measures(font.name, font.size, font.bold, font.italic, dpi).metrics.height() * 1440.0 / dpi;
}

double MeasureCharWidthPixels(const Surface& s, int code, double dpi) {
  if (int f = MusicFontNumber(s.FontName)) return MusicGlyphWidth(f, code, s.FontSize) * dpi / 72.0;
  if (code >= 0 && code < 32) {
    // A control code has no glyph; it measures as the font's default
    // character: the half-width cell of the substituted faces, else a space.
    TextCell cell;
    if (SubstitutedTextCell(s.FontName, cell)) return 0.5 * DrawnTextPoints(s.FontSize) * dpi / 72.0;
    return Metrics(s, dpi).horizontalAdvance(QChar(u' '));
  }
  return Metrics(s, dpi).horizontalAdvance(QChar(static_cast<char16_t>(code & 0xFFFF)));
}

QRectF MeasureTextInk(const Surface& s, const std::string& text, double dpi) {
  QPainterPath ink;
  if (int f = MusicFontNumber(s.FontName)) {
    // Points to twips: 20 to the point.
    double x = 0;
    for (unsigned char c : text) {
      MusicGlyph g = LookupMusicGlyph(f, c, s.FontSize);
      if (!g.found) continue;
      ink.addPath(QTransform(20, 0, 0, 20, x, 0).map(g.outline));
      x += g.width * 20;
    }
    return ink.boundingRect();
  }
  // The outlines at a large pixel size, scaled down to the surface's.
  constexpr int kLarge = 1000;
  QFont font = MakeTextFont(s.FontName, 0, s.FontBold, s.FontItalic);
  font.setPixelSize(kLarge);
  const double k = DrawnTextPoints(s.FontSize) * dpi / 72.0 / kLarge;  // device pixels per large pixel
  QFontMetricsF large(font);
  TextCell cell;
  const double ascent = SubstitutedTextCell(s.FontName, cell) ? cell.ascentEm * kLarge : large.ascent();
  ink.addText(0, ascent, font, QString::fromStdString(text));
  const double twips = k * 1440.0 / dpi;
  return QTransform::fromScale(twips, twips).map(ink).boundingRect();
}

QRect PainterSurface::DrawnBox() const {
  if (!(drawnLeft_ <= drawnRight_ && drawnTop_ <= drawnBottom_)) return QRect();
  auto whole = [](double v) { return std::clamp(v, -1e8, 1e8); };
  return QRect(QPoint(static_cast<int>(std::floor(whole(drawnLeft_))) - 1,
                      static_cast<int>(std::floor(whole(drawnTop_))) - 1),
               QPoint(static_cast<int>(std::ceil(whole(drawnRight_))) + 1,
                      static_cast<int>(std::ceil(whole(drawnBottom_))) + 1));
}

double PainterSurface::PenPixels() const { return std::max(1.0, DrawWidth * PenUnitPixels()); }

QPen PainterSurface::MakePen(uint32_t color) const {
  QPen pen(ColorFromBgr(color));
  const double width = PenPixels();
  pen.setWidthF(width);
  pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
  switch (DrawStyle) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

void PainterSurface::DrawTextAt(QPainter& p, const std::string& font, double size, bool bold, bool italic,
                                  const std::string& text, double px, double py) {
  const double dpi = Dpi();
  if (int f = MusicFontNumber(font)) {
    const double k = dpi / 72.0;  // device pixels per point
    double x = px;
    for (unsigned char c : text) {
      MusicGlyph g = LookupMusicGlyph(f, c, size);
      if (!g.found) continue;
      QTransform t(k, 0, 0, k, x, py);
      const QRectF glyph = t.mapRect(g.outline.controlPointRect());
      if (!OutsideClip(glyph)) {
        NoteDrawn(glyph.adjusted(-2, -2, 2, 2));
        QPoint at;
        if (const RenderedGlyph* r = FillMusicGlyph(p, g, f, c, size, k, x, py, ColorFromBgr(ForeColor), at))
          DrawPicture(p, r->image, r->id, at);
      }
      x += g.width * k;
    }
    return;
  }
  const bool raster = p.paintEngine() != nullptr && p.paintEngine()->type() == QPaintEngine::Raster;
  // A narrowed text on a picture in memory may be laid out in the font
  // narrowed to its width (in whole percent, never wider), so that its
  // glyphs are drawn, and kept, as any text's (TextScaleByStretch); else it
  // is drawn in a squeezed frame.
  const bool narrowed = TextScaleX > 0 && TextScaleX != 1;
  const int percent = narrowed && raster && TextScaleByStretch && TextScaleX < 1
                          ? std::max(1, static_cast<int>(std::floor(TextScaleX * 100)))
                          : 100;
  KeptFont& own = DeviceFontEntry(font, size, bold, italic, dpi, p.device());
  KeptFont& kept = percent == 100 ? own : NarrowedFont(own, percent);
  const QFont& qf = kept.font;
  const QColor fore = ColorFromBgr(ForeColor);
  // The cell's ascent is measured once per font for pictures in memory
  // (their metrics go by the dots per inch alone), on other devices each time.
  double ascent = kept.cellAscent;
  if (!FontTransparent || !raster || ascent < 0) {
    QFontMetricsF m(qf, p.device());
    ascent = CellAscentPixels(font, size, dpi, m);
    if (raster) kept.cellAscent = ascent;
    if (!FontTransparent) {
      const QRectF cell(px, py, m.horizontalAdvance(QString::fromStdString(text)), m.height());
      NoteDrawn(cell.adjusted(-1, -1, 1, 1));
      p.fillRect(cell, ColorFromBgr(BackColor));
    }
  }
  const double baseline = py + ascent;
  const bool squeezed = narrowed && percent == 100;
  if (squeezed) {
    p.save();
    p.setTransform(QTransform(TextScaleX, 0, 0, 1, px * (1 - TextScaleX), 0), true);
  }
  struct Restore {
    QPainter& p;
    bool on;
    ~Restore() {
      if (on) p.restore();
    }
  } restore{p, squeezed};
  // On a picture in memory the glyphs of a text laid out before are drawn
  // as laid out then: the very pixels drawText puts down, copied where they
  // were kept. Other devices (the printer, whose files keep the text itself)
  // take the text.
  if (raster) {
    const ShapedText& shaped = Shaped(kept, text, p.device());
    const QPointF origin(px, baseline - shaped.ascent);
    // The glyphs' boxes with room for their smoothing and hinting: half an
    // em and two pixels more on every side.
    QRectF ink = shaped.ink.translated(origin);
    if (squeezed) {
      ink.setLeft(px + TextScaleX * (ink.left() - px));
      ink.setRight(px + TextScaleX * (ink.right() - px));
    }
    const double room = 0.5 * DrawnTextPoints(size) * dpi / 72.0 + 2;
    NoteDrawn(ink.normalized().adjusted(-room, -room, room, room));
    for (qsizetype i = 0; i < shaped.runs.size(); ++i) {
      const QGlyphRun& run = shaped.runs[i];
      if (i < 64)
        DrawGlyphs(p, run, shaped.id + static_cast<uint64_t>(i), origin, fore);
      else {
        p.setPen(fore);
        p.drawGlyphRun(origin, run);
      }
    }
  } else {
    // Only text the painter lays out itself takes the painter's font (a glyph
    // run carries its own). Setting a font resolves it anew; a painter that
    // holds it already keeps it.
    if (!(p.font() == qf)) p.setFont(qf);
    p.setPen(fore);
    p.drawText(QPointF(px, baseline), QString::fromStdString(text));
  }
}

void PainterSurface::DrawGlyphs(QPainter& p, const QGlyphRun& run, uint64_t id, const QPointF& origin,
                                const QColor& color) {
  (void)id;
  p.setPen(color);
  p.drawGlyphRun(origin, run);
}

bool PainterSurface::TextOutsideClip(double px, double py, double widthPixels) const {
  // A text's ink stays within an em of its cell on every side.
  const double em = (MusicFontNumber(FontName) ? FontSize : DrawnTextPoints(FontSize)) * Dpi() / 72.0;
  return OutsideClip(QRectF(px - em, py - em, widthPixels + 2 * em, 3 * em));
}

void PainterSurface::Print(const std::string& text) {
  const double w = TextWidth(text);
  const bool music = MusicFontNumber(FontName) != 0;  // each glyph is tested on its own
  if (!music && TextOutsideClip(CurrentX / TwipsPerPixelX(), CurrentY / TwipsPerPixelY(), w / TwipsPerPixelX())) {
    CurrentX += w;
    return;
  }
  if (Paint p{*this}) {
    DrawTextAt(*p, FontName, FontSize, FontBold, FontItalic, text, CurrentX / TwipsPerPixelX(),
               CurrentY / TwipsPerPixelY());
  }
  CurrentX += w;
}

double PainterSurface::TextWidth(const std::string& text) { return MeasureTextWidth(*this, text, Dpi()); }

double PainterSurface::TextHeight(const std::string& text) { return MeasureTextHeight(*this, text, Dpi()); }

void PainterSurface::Line(double x1, double y1, double x2, double y2, uint32_t color, bool box, bool fill) {
  const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
  const QPointF a(x1 / tx, y1 / ty), b(x2 / tx, y2 / ty);
  const double pen = PenPixels();
  const QRectF reach = QRectF(a, b).normalized().adjusted(-pen, -pen, pen, pen);
  if (OutsideClip(reach)) {
    CurrentX = x2;
    CurrentY = y2;
    return;
  }
  Paint p{*this};
  if (!p) return;
  NoteDrawn(reach.adjusted(-2, -2, 2, 2));
  if (box && fill) {
    p->fillRect(QRectF(a, b).normalized(), ColorFromBgr(color));
  } else if (box) {
    p->setPen(MakePen(color));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(a, b).normalized());
  } else {
    // A level or upright thin line is filled as its rectangle of pixels
    // (lines far outside any picture take the stroker).
    if (DrawStyle == 0 && pen <= 1 &&
        std::max({std::abs(a.x()), std::abs(a.y()), std::abs(b.x()), std::abs(b.y())}) < 32768 &&
        PlainThinLines(*p)) {
      const QRgb pixel = OpaquePixel(color);
      if (const std::optional<QRect> pixels = ThinAxisLinePixels(a, b)) {
        if (!pixels->isEmpty() && !FillPixels(*pixels, pixel)) p->fillRect(*pixels, ColorFromBgr(color));
        CurrentX = x2;
        CurrentY = y2;
        return;
      }
      if (a != b && PlotThinLine(a, b, pixel)) {
        CurrentX = x2;
        CurrentY = y2;
        return;
      }
    }
    p->setPen(MakePen(color));
    QPointF from = a, to = b;
    QRectF bounds;
    if (DrawStyle == 0 && ClipBounds(bounds)) {
      // A solid level or upright line is cut to the clip, with room for its
      // ends to spare: the pixels it puts inside the clip stay the same, and
      // a line across the page costs only its part in the clip.
      const double room = pen + 2;
      auto cut = [&](double& u, double& v, double lo, double hi) {
        const bool up = u <= v;
        double& low = up ? u : v;
        double& high = up ? v : u;
        low = std::max(low, lo - room);
        high = std::min(high, hi + room);
      };
      if (from.y() == to.y()) {
        double x1 = from.x(), x2 = to.x();
        cut(x1, x2, bounds.left(), bounds.right());
        from.setX(x1);
        to.setX(x2);
      } else if (from.x() == to.x()) {
        double y1 = from.y(), y2 = to.y();
        cut(y1, y2, bounds.top(), bounds.bottom());
        from.setY(y1);
        to.setY(y2);
      }
    }
    p->drawLine(from, to);
  }
  CurrentX = x2;
  CurrentY = y2;
}

void PainterSurface::Circle(double x, double y, double radius, uint32_t color, double start, double end,
                            double aspect) {
  double rx = radius, ry = radius;
  if (aspect < 1.0)
    ry = radius * aspect;
  else if (aspect > 1.0)
    rx = radius / aspect;
  const QRectF r((x - rx) / TwipsPerPixelX(), (y - ry) / TwipsPerPixelY(), 2 * rx / TwipsPerPixelX(),
                 2 * ry / TwipsPerPixelY());
  const double pen = PenPixels();
  const QRectF reach = r.normalized().adjusted(-pen, -pen, pen, pen);
  if (OutsideClip(reach)) {
    CurrentX = x;
    CurrentY = y;
    return;
  }
  Paint p{*this};
  if (!p) return;
  NoteDrawn(reach.adjusted(-2, -2, 2, 2));
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setPen(MakePen(color));
  start = std::abs(start);
  end = std::abs(end);
  if (start == 0 && end == 0) {
    p->setBrush(FillStyle == 0 ? QBrush(ColorFromBgr(FillColor)) : QBrush(Qt::NoBrush));
    p->drawEllipse(r);
  } else {
    double span = end - start;
    if (span <= 0) span += 2 * kPi;
    p->drawArc(r, static_cast<int>(std::lround(start * 180 / kPi * 16)),
               static_cast<int>(std::lround(span * 180 / kPi * 16)));
  }
  p->setRenderHint(QPainter::Antialiasing, false);
  CurrentX = x;
  CurrentY = y;
}

void PainterSurface::PSet(double x, double y, uint32_t color) {
  const double pen = PenPixels();
  const QRectF reach(x / TwipsPerPixelX() - pen, y / TwipsPerPixelY() - pen, 2 * pen, 2 * pen);
  if (OutsideClip(reach)) {
    CurrentX = x;
    CurrentY = y;
    return;
  }
  Paint p{*this};
  if (!p) return;
  NoteDrawn(reach.adjusted(-2, -2, 2, 2));
  p->setPen(MakePen(color));
  p->drawPoint(QPointF(x / TwipsPerPixelX(), y / TwipsPerPixelY()));
  CurrentX = x;
  CurrentY = y;
}

void PainterSurface::PolyBezier(const double* xs, const double* ys, int count) {
  if (count < 4) return;
  const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
  QPainterPath path(QPointF(xs[0] / tx, ys[0] / ty));
  for (int i = 1; i + 2 < count; i += 3)
    path.cubicTo(xs[i] / tx, ys[i] / ty, xs[i + 1] / tx, ys[i + 1] / ty, xs[i + 2] / tx, ys[i + 2] / ty);
  const double pen = PenPixels();
  const QRectF reach = path.controlPointRect().adjusted(-pen, -pen, pen, pen);
  if (OutsideClip(reach)) return;
  Paint p{*this};
  if (!p) return;
  NoteDrawn(reach.adjusted(-2, -2, 2, 2));
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setPen(MakePen(ForeColor));
  p->setBrush(Qt::NoBrush);
  p->drawPath(path);
  p->setRenderHint(QPainter::Antialiasing, false);
}

void PainterSurface::DrawMusicChar(const std::string& font, int code, double size, double x, double y) {
  Paint p{*this};
  if (!p) return;
  DrawTextAt(*p, font, size, false, false, std::string(1, static_cast<char>(code)), x / TwipsPerPixelX(),
             y / TwipsPerPixelY());
}

void PainterSurface::TextOutPixels(int px, int py, const std::string& text) {
  if (MusicFontNumber(FontName) == 0 && TextOutsideClip(px, py, TextWidth(text) / TwipsPerPixelX())) return;
  Paint p{*this};
  if (!p) return;
  DrawTextAt(*p, FontName, FontSize, FontBold, FontItalic, text, px, py);
}

double PainterSurface::CharWidthPixels(int code) { return MeasureCharWidthPixels(*this, code, Dpi()); }

void PainterSurface::AndCopy(const ImageSurface& source, int srcX, int srcY, int width, int height, int dstX,
                             int dstY) {
  if (width <= 0 || height <= 0) return;
  if (OutsideClip(QRectF(dstX, dstY, width, height))) return;
  Paint p{*this};
  if (!p) return;
  NoteDrawn(QRectF(dstX - 1, dstY - 1, width + 2, height + 2));
  if (SupportsRasterOps()) p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  // The rectangle is in the source's pixels; its picture may hold several
  // device pixels to each.
  const double r = source.PixelRatio();
  p->drawImage(QPointF(dstX, dstY), source.Image(), QRectF(srcX * r, srcY * r, width * r, height * r));
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}
