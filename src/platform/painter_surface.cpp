#include "platform/painter_surface.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QVector>
#include <cmath>
#include <string>
#include <vector>

#include "platform/font_substitution.h"
#include "platform/image_surface.h"
#include "platform/music_glyphs.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A text font at `dpi`: the point size is applied against the dots per inch of
// the surface, whatever the paint device reports.
QFont DeviceFont(const std::string& name, double size, bool bold, bool italic, double dpi,
                 const QPaintDevice* device) {
  const double deviceDpi = device ? device->logicalDpiY() : 96.0;
  return MakeTextFont(name, size * dpi / deviceDpi, bold, italic);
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

// The metrics of a surface's text font, kept for the last fonts asked for:
// a page pass measures a handful of fonts many times over.
QFontMetricsF Metrics(const Surface& s, double dpi) {
  struct Kept {
    std::string name;
    double size, dpi;
    bool bold, italic;
    QFontMetricsF metrics;
  };
  static std::vector<Kept> kept;
  for (const Kept& k : kept)
    if (k.size == s.FontSize && k.dpi == dpi && k.bold == s.FontBold && k.italic == s.FontItalic &&
        k.name == s.FontName)
      return k.metrics;
  if (kept.size() >= 32) kept.erase(kept.begin());
  const QPaintDevice* d = MeasuringDevice();
  kept.push_back({s.FontName, s.FontSize, dpi, s.FontBold, s.FontItalic,
                  QFontMetricsF(DeviceFont(s.FontName, s.FontSize, s.FontBold, s.FontItalic, dpi, d),
                                const_cast<QPaintDevice*>(d))});
  return kept.back().metrics;
}

// The distance in device pixels from the top of a text's cell to its
// baseline: the cell of a substituted face, else the font's own ascent.
double CellAscentPixels(const std::string& font, double size, double dpi, const QFontMetricsF& m) {
  TextCell cell;
  return SubstitutedTextCell(font, cell) ? cell.ascentEm * size * dpi / 72.0 : m.ascent();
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
  return Metrics(s, dpi).horizontalAdvance(QString::fromStdString(text)) * 1440.0 / dpi;
}

double MeasureTextHeight(const Surface& s, const std::string& text, double dpi) {
  (void)text;  // one height for every text of a font
  if (int f = MusicFontNumber(s.FontName)) return MusicFontHeight(f, s.FontSize) * 20.0;
  TextCell cell;
  if (SubstitutedTextCell(s.FontName, cell)) return cell.heightEm * s.FontSize * 20.0;
  return Metrics(s, dpi).height() * 1440.0 / dpi;
}

double MeasureCharWidthPixels(const Surface& s, int code, double dpi) {
  if (int f = MusicFontNumber(s.FontName)) return MusicGlyphWidth(f, code, s.FontSize) * dpi / 72.0;
  if (code >= 0 && code < 32) {
    // A control code has no glyph; it measures as the font's default
    // character: the half-width cell of the substituted faces, else a space.
    TextCell cell;
    if (SubstitutedTextCell(s.FontName, cell)) return 0.5 * s.FontSize * dpi / 72.0;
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
  const double k = s.FontSize * dpi / 72.0 / kLarge;  // device pixels per large pixel
  QFontMetricsF large(font);
  TextCell cell;
  const double ascent = SubstitutedTextCell(s.FontName, cell) ? cell.ascentEm * kLarge : large.ascent();
  ink.addText(0, ascent, font, QString::fromStdString(text));
  const double twips = k * 1440.0 / dpi;
  return QTransform::fromScale(twips, twips).map(ink).boundingRect();
}

QPen PainterSurface::MakePen(uint32_t color) const {
  QPen pen(ColorFromBgr(color));
  pen.setWidthF(std::max(1, DrawWidth));
  pen.setCapStyle(DrawWidth > 1 ? Qt::RoundCap : Qt::FlatCap);
  switch (DrawStyle) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

double PainterSurface::DrawTextAt(QPainter& p, const std::string& font, double size, bool bold, bool italic,
                                  const std::string& text, double px, double py) {
  const double dpi = Dpi();
  if (int f = MusicFontNumber(font)) {
    const double k = dpi / 72.0;  // device pixels per point
    double x = px;
    p.setRenderHint(QPainter::Antialiasing, true);
    for (unsigned char c : text) {
      MusicGlyph g = LookupMusicGlyph(f, c, size);
      if (!g.found) continue;
      QTransform t(k, 0, 0, k, x, py);
      p.fillPath(t.map(g.outline), ColorFromBgr(ForeColor));
      x += g.width * k;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    return x - px;
  }
  QFont qf = DeviceFont(font, size, bold, italic, dpi, p.device());
  p.setFont(qf);
  p.setPen(ColorFromBgr(ForeColor));
  QFontMetricsF m(qf, p.device());
  const QString s = QString::fromStdString(text);
  if (!FontTransparent) p.fillRect(QRectF(px, py, m.horizontalAdvance(s), m.height()), ColorFromBgr(BackColor));
  p.drawText(QPointF(px, py + CellAscentPixels(font, size, dpi, m)), s);
  return m.horizontalAdvance(s);
}

void PainterSurface::Print(const std::string& text) {
  const double w = TextWidth(text);
  if (Paint p{*this}) {
    DrawTextAt(*p, FontName, FontSize, FontBold, FontItalic, text, CurrentX / TwipsPerPixelX(),
               CurrentY / TwipsPerPixelY());
  }
  CurrentX += w;
}

double PainterSurface::TextWidth(const std::string& text) { return MeasureTextWidth(*this, text, Dpi()); }

double PainterSurface::TextHeight(const std::string& text) { return MeasureTextHeight(*this, text, Dpi()); }

void PainterSurface::Line(double x1, double y1, double x2, double y2, uint32_t color, bool box, bool fill) {
  Paint p{*this};
  if (!p) return;
  const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
  const QPointF a(x1 / tx, y1 / ty), b(x2 / tx, y2 / ty);
  if (box && fill) {
    p->fillRect(QRectF(a, b).normalized(), ColorFromBgr(color));
  } else if (box) {
    p->setPen(MakePen(color));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(a, b).normalized());
  } else {
    p->setPen(MakePen(color));
    p->drawLine(a, b);
  }
  CurrentX = x2;
  CurrentY = y2;
}

void PainterSurface::Circle(double x, double y, double radius, uint32_t color, double start, double end,
                            double aspect) {
  Paint p{*this};
  if (!p) return;
  double rx = radius, ry = radius;
  if (aspect < 1.0)
    ry = radius * aspect;
  else if (aspect > 1.0)
    rx = radius / aspect;
  const QRectF r((x - rx) / TwipsPerPixelX(), (y - ry) / TwipsPerPixelY(), 2 * rx / TwipsPerPixelX(),
                 2 * ry / TwipsPerPixelY());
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
  Paint p{*this};
  if (!p) return;
  p->setPen(MakePen(color));
  p->drawPoint(QPointF(x / TwipsPerPixelX(), y / TwipsPerPixelY()));
  CurrentX = x;
  CurrentY = y;
}

void PainterSurface::PolyBezier(const double* xs, const double* ys, int count) {
  if (count < 4) return;
  Paint p{*this};
  if (!p) return;
  const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
  QPainterPath path(QPointF(xs[0] / tx, ys[0] / ty));
  for (int i = 1; i + 2 < count; i += 3)
    path.cubicTo(xs[i] / tx, ys[i] / ty, xs[i + 1] / tx, ys[i + 1] / ty, xs[i + 2] / tx, ys[i + 2] / ty);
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
  Paint p{*this};
  if (!p) return;
  DrawTextAt(*p, FontName, FontSize, FontBold, FontItalic, text, px, py);
}

double PainterSurface::CharWidthPixels(int code) { return MeasureCharWidthPixels(*this, code, Dpi()); }

void PainterSurface::AndCopy(const ImageSurface& source, int srcX, int srcY, int width, int height, int dstX,
                             int dstY) {
  if (width <= 0 || height <= 0) return;
  Paint p{*this};
  if (!p) return;
  if (SupportsRasterOps()) p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  // The rectangle is in the source's pixels; its picture may hold several
  // device pixels to each.
  const double r = source.PixelRatio();
  p->drawImage(QPointF(dstX, dstY), source.Image(), QRectF(srcX * r, srcY * r, width * r, height * r));
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}
