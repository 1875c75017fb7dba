#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "platform/surfaces.h"
#include "platform/font_substitution.h"
#include "platform/glyph_run_pixels.h"
#include "platform/image_surface.h"
#include "platform/music_glyphs.h"
#include "platform/printer_surface.h"
#include "platform/recording_surface.h"

namespace {

bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

int DarkCount(const QImage& img, QRect r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (Dark(img, x, y)) ++n;
  return n;
}

std::string Code(int c) { return std::string(1, static_cast<char>(c)); }

// The pixels of a picture unlike those of another of its size.
int Unlike(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int row = 0; row < x.height(); ++row) {
    const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) n += p[col] != q[col];
  }
  return n;
}

}  // namespace

TEST(FontSubstitution, ChineseFacesDrawWithNotoCjk) {
  EXPECT_EQ(SubstituteFontFamily("宋体"), "Noto Serif CJK SC");
  EXPECT_EQ(SubstituteFontFamily("黑体"), "Noto Sans CJK SC");
  EXPECT_EQ(SubstituteFontFamily("DejaVu Sans"), "DejaVu Sans");
  EXPECT_EQ(MakeTextFont("黑体", 12, true, false).family().toStdString(), "Noto Sans CJK SC");
  EXPECT_TRUE(IsFontInstalled("宋体"));
  EXPECT_TRUE(IsFontInstalled("黑体"));
  EXPECT_TRUE(IsFontInstalled("Tvfontw1"));
  EXPECT_FALSE(IsFontInstalled("No Such Font Xyz"));
  EXPECT_FALSE(IsFontInstalled(""));
}

// Positions are twips: 15 to a pixel on a picture.
TEST(ImageSurface, TwipsToPixels) {
  ImageSurface s(200, 100);
  EXPECT_EQ(s.TwipsPerPixelX(), 15.0);
  EXPECT_FALSE(s.IsPrinter());
  s.Line(150, 300, 1500, 300, RGB(0, 0, 0));
  const QImage& img = s.Image();
  EXPECT_TRUE(Dark(img, 10, 20));
  EXPECT_TRUE(Dark(img, 99, 20));
  EXPECT_FALSE(Dark(img, 10, 22));
  EXPECT_FALSE(Dark(img, 5, 20));
  EXPECT_EQ(s.CurrentX, 1500);
  // A filled box in its colour; Cls clears to white.
  s.Line(1500, 600, 1800, 900, RGB(255, 0, 0), true, true);
  EXPECT_EQ(QColor(img.pixel(110, 50)), QColor(255, 0, 0));
  s.Cls();
  EXPECT_EQ(DarkCount(s.Image(), QRect(0, 0, 200, 100)), 0);
  EXPECT_EQ(s.CurrentX, 0);
}

// Resizing keeps what was drawn where the new size covers it.
TEST(ImageSurface, ResizeKeepsThePicture) {
  ImageSurface s(50, 50);
  s.Line(150, 150, 300, 300, 0, true, true);
  s.ResizeTwips(1500, 1200);
  EXPECT_EQ(s.WidthPixels(), 100);
  EXPECT_EQ(s.HeightPixels(), 80);
  EXPECT_TRUE(Dark(s.Image(), 15, 15));
  EXPECT_FALSE(Dark(s.Image(), 70, 70));
}

// Music text: each byte is a character code; widths add up; one height.
TEST(ImageSurface, MusicFontTextMetrics) {
  ImageSurface s(10, 10);
  s.FontName = "Tvfontw1";
  s.FontSize = 20;
  const double head = MusicGlyphWidth(1, 141, 20) * 20;  // points to twips
  EXPECT_NEAR(s.TextWidth(Code(141)), head, 1e-9);
  EXPECT_NEAR(s.TextWidth(Code(141) + Code(51)), head + MusicGlyphWidth(1, 51, 20) * 20, 1e-9);
  EXPECT_DOUBLE_EQ(s.TextHeight(Code(141)), 1200);
  EXPECT_DOUBLE_EQ(s.TextHeight("51"), 1200);
  EXPECT_NEAR(s.CharWidthPixels(141), head / 15, 1e-9);
  EXPECT_DOUBLE_EQ(s.TextWidth(Code(42)), 0);  // no glyph
}

// Print puts the text cell's top-left at CurrentX/CurrentY and moves CurrentX
// past it; text fonts are drawn through the substituted family.
// Text goes over what lies below, or, with the font not transparent, in a
// box of the background colour.
TEST(ImageSurface, OpaqueTextFillsItsCellWithTheBackColour) {
  for (bool transparent : {true, false}) {
    ImageSurface s(200, 100);
    s.Line(0, 0, 2985, 1485, RGB(0, 0, 255), true, true);  // a blue page
    s.FontName = "宋体";
    s.FontSize = 12;
    s.FontTransparent = transparent;
    s.BackColor = RGB(255, 0, 0);
    s.CurrentX = 150;
    s.CurrentY = 150;
    s.Print("乐");
    int red = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) red += s.Image().pixel(x, y) == qRgb(255, 0, 0);
    if (transparent) EXPECT_EQ(red, 0);
    else EXPECT_GT(red, 50);
  }
}

TEST(ImageSurface, PrintTextAndMusic) {
  ImageSurface s(300, 200);
  s.FontName = "宋体";
  s.FontSize = 12;
  s.CurrentX = 300;
  s.CurrentY = 150;
  const double w = s.TextWidth("音乐");
  const double h = s.TextHeight("音乐");
  EXPECT_GT(w, 200);
  EXPECT_GT(h, 200);
  s.Print("音乐");
  EXPECT_NEAR(s.CurrentX, 300 + w, 1e-9);
  EXPECT_GT(DarkCount(s.Image(), QRect(20, 10, int(w / 15), int(h / 15))), 20);
  EXPECT_EQ(DarkCount(s.Image(), QRect(0, 0, 19, 200)), 0);

  s.FontName = "Tvfontw1";
  s.FontSize = 20;
  s.CurrentX = 1500;
  s.CurrentY = 0;
  s.Print(Code(141));
  // The head's cell is 80 pixels high; the head sits in its middle.
  EXPECT_GT(DarkCount(s.Image(), QRect(100, 36, 12, 8)), 20);
  EXPECT_EQ(DarkCount(s.Image(), QRect(100, 0, 20, 30)), 0);
}

// The AND copy leaves the destination under the source's white and darkens
// it under the source's ink.
TEST(ImageSurface, AndCopyOfAPictureRectangle) {
  ImageSurface source(40, 40);
  source.Line(150, 150, 300, 300, 0, true, true);  // black 10..20
  ImageSurface dest(100, 100);
  dest.Line(0, 0, 1500, 1500, RGB(255, 0, 0), true, true);  // red 0..100
  dest.AndCopy(source, 0, 0, 40, 40, 50, 50);
  EXPECT_EQ(QColor(dest.Image().pixel(55, 55)), QColor(255, 0, 0));  // white over red
  EXPECT_EQ(QColor(dest.Image().pixel(65, 65)), QColor(0, 0, 0));    // black over red
  EXPECT_EQ(QColor(dest.Image().pixel(95, 95)), QColor(255, 0, 0));  // outside the copy
}

// The AND copy written straight into the picture puts down the pixels of
// the painter's raster operation: over coloured pixels, partly off the
// picture, under a clip of two bands, with a pass open or not, and through
// the painter while another image shares the picture's pixels.
TEST(ImageSurface, AndCopyPutsDownThePaintersPixels) {
  ImageSurface source(40, 30);
  for (int i = 0; i < 12; ++i)
    source.Line(15 * (3 * i), 15 * (2 * i), 15 * (3 * i + 9), 15 * (2 * i + 11), RGB(20 * i, 255 - 17 * i, 90 + 13 * i), true,
                true);
  struct Case {
    int srcX, srcY, width, height, dstX, dstY;
  } cases[] = {
      {0, 0, 40, 30, 50, 20},    // the whole source, inside
      {5, 3, 17, 11, 61, 44},    // a part of it
      {0, 0, 40, 30, -13, -7},   // off the top left
      {2, 1, 38, 29, 180, 85},   // off the bottom right
      {0, 0, 40, 30, 97, 10},    // across both bands of the clip
  };
  const std::vector<TwipsRect> bands = {{1425, 0, 1725, 1500}, {2400, 600, 2775, 1500}};
  QRegion clip;
  for (const TwipsRect& b : bands)
    clip += QRect(static_cast<int>(b.left / 15), static_cast<int>(b.top / 15), static_cast<int>((b.right - b.left) / 15),
                  static_cast<int>((b.bottom - b.top) / 15));
  for (const bool clipped : {false, true}) {
    for (const Case& c : cases) {
      for (const bool pass : {false, true}) {
        for (const bool shared : {false, true}) {
          ImageSurface s(200, 100);
          for (int i = 0; i < 8; ++i)
            s.Line(15 * 25 * i, 0, 15 * (25 * i + 25), 1500, RGB(255 - 30 * i, 40 * i % 256, 200), true, true);
          QImage expected = s.Image().copy();
          {
            QPainter p(&expected);
            if (clipped) p.setClipRegion(clip);
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.drawImage(QPointF(c.dstX, c.dstY), source.Image(), QRectF(c.srcX, c.srcY, c.width, c.height));
          }
          const QImage before = shared ? s.Image() : QImage();
          const QImage unchanged = before.copy();
          if (clipped) s.ClipTo(bands);
          if (pass) s.BeginPass();
          s.AndCopy(source, c.srcX, c.srcY, c.width, c.height, c.dstX, c.dstY);
          if (pass) s.EndPass();
          EXPECT_EQ(s.Image(), expected) << c.dstX << "," << c.dstY << " clipped " << clipped << " pass " << pass
                                         << " shared " << shared;
          if (shared) EXPECT_EQ(before, unchanged);
        }
      }
    }
  }
}

TEST(ImageSurface, TextOutAtDevicePixels) {
  ImageSurface s(200, 200);
  s.FontName = "Tvfontw1";
  s.FontSize = 20;
  s.CurrentX = 33;
  s.TextOutPixels(10, 20, Code(141));
  EXPECT_EQ(s.CurrentX, 33);
  const double w = s.CharWidthPixels(141);
  EXPECT_GT(DarkCount(s.Image(), QRect(10, 20 + 36, int(w), 8)), 10);
  EXPECT_EQ(DarkCount(s.Image(), QRect(0, 0, 9, 200)), 0);
}

// The printer surface: 1440 / dpi twips per device pixel, also on a picture.
TEST(PrinterSurface, TwipsPerDevicePixelFollowTheResolution) {
  QImage page(1000, 1000, QImage::Format_RGB32);
  PrinterSurface s(&page, 600);
  EXPECT_DOUBLE_EQ(s.TwipsPerPixelX(), 2.4);
  EXPECT_FALSE(s.IsPrinter());
  EXPECT_EQ(s.PrintQuality(), 0);
  s.Cls();
  s.Line(1440, 240, 1440, 1440, 0);
  EXPECT_TRUE(Dark(page, 600, 300));
  EXPECT_FALSE(Dark(page, 605, 300));
  // Fonts keep their point size: 20 points of music font are 1200 twips high
  // whatever the resolution.
  s.FontName = "Tvfontw1";
  s.FontSize = 20;
  EXPECT_DOUBLE_EQ(s.TextHeight(Code(141)), 1200);
  s.FontName = "宋体";
  s.FontSize = 12;
  ImageSurface screen(10, 10);
  screen.FontName = "宋体";
  screen.FontSize = 12;
  EXPECT_NEAR(s.TextHeight("1"), screen.TextHeight("1"), 30);

  QPicture picture;
  PrinterSurface onPicture(&picture, 300);
  onPicture.Line(0, 0, 1440, 1440, 0);
  EXPECT_DOUBLE_EQ(onPicture.TwipsPerPixelX(), 4.8);
}

// The pen's unit is 1/300 inch on a printer of 300 dpi or finer, so that a
// line of a given width has the same millimetres at any resolution; on
// pictures and coarser printers it is one pixel.
TEST(PrinterSurface, PenUnitsKeepTheirMillimetresAtEveryResolution) {
  QTemporaryDir dir;
  struct Case {
    int dpi;
    double unit;
  };
  for (const Case c : {Case{300, 1}, Case{600, 2}, Case{1200, 4}, Case{720, 2.4}, Case{150, 1}}) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.path() + "/pen.pdf");
    printer.setResolution(c.dpi);
    PrinterSurface s(&printer);
    EXPECT_DOUBLE_EQ(s.PenUnitPixels(), c.unit) << c.dpi;
  }
  // A picture laid out as a printer page counts in its own pixels.
  QImage page(1000, 1000, QImage::Format_RGB32);
  PrinterSurface onPicture(&page, 600);
  EXPECT_DOUBLE_EQ(onPicture.PenUnitPixels(), 1);
  EXPECT_DOUBLE_EQ(ImageSurface(10, 10).PenUnitPixels(), 1);

  // A line three units wide on a page drawn at 1200 dpi is twelve pixels.
  QImage fine(600, 600, QImage::Format_RGB32);
  struct FinePrinter : PrinterSurface {
    using PrinterSurface::PrinterSurface;
    double PenUnitPixels() const override { return 4; }
  } s(&fine, 1200);
  s.Cls();
  s.DrawWidth = 3;
  s.Line(120, 0, 120, 600, 0);  // x = 100 pixels
  int dark = 0;
  for (int x = 80; x < 120; ++x)
    if (Dark(fine, x, 300)) ++dark;
  EXPECT_EQ(dark, 12);
}

// The recording surface keeps every operation with its positions in twips.
TEST(RecordingSurface, RecordsOperationsInTwips) {
  RecordingSurface s;
  s.FontName = "宋体";
  s.FontSize = 9;
  s.ForeColor = RGB(0, 0, 255);
  s.CurrentX = 100;
  s.CurrentY = 200;
  s.Print("ab");
  EXPECT_NEAR(s.CurrentX, 100 + s.TextWidth("ab"), 1e-9);
  s.DrawWidth = 2;
  s.DrawStyle = 2;
  s.Line(10, 20, 30, 40, RGB(1, 2, 3));
  s.Line(0, 0, 5, 5, 0, true);
  s.Circle(60, 70, 30, 0, 0, 1.5, 0.5);
  const double xs[] = {0, 10, 20, 30}, ys[] = {0, 5, 5, 0};
  s.PolyBezier(xs, ys, 4);
  s.DrawMusicChar("Tvfontw1", 164, 20, 75, -600);
  s.TextOutPixels(10, 20, Code(51));
  ASSERT_EQ(s.ops.size(), 7u);
  EXPECT_EQ(s.ops[0].kind, "Print");
  EXPECT_EQ(s.ops[0].x, 100);
  EXPECT_EQ(s.ops[0].y, 200);
  EXPECT_EQ(s.ops[0].text, "ab");
  EXPECT_EQ(s.ops[0].font, "宋体");
  EXPECT_EQ(s.ops[0].color, RGB(0, 0, 255));
  EXPECT_EQ(s.ops[1].kind, "Line");
  EXPECT_EQ(s.ops[1].x2, 30);
  EXPECT_EQ(s.ops[1].drawWidth, 2);
  EXPECT_EQ(s.ops[1].drawStyle, 2);
  EXPECT_EQ(s.ops[1].color, RGB(1, 2, 3));
  EXPECT_EQ(s.ops[2].kind, "Box");
  EXPECT_EQ(s.ops[3].kind, "Circle");
  EXPECT_EQ(s.ops[3].end, 1.5);
  EXPECT_EQ(s.ops[3].aspect, 0.5);
  EXPECT_EQ(s.ops[4].xs.size(), 4u);
  EXPECT_EQ(s.ops[5].kind, "MusicChar");
  EXPECT_EQ(s.ops[5].code, 164);
  EXPECT_EQ(s.ops[6].kind, "TextOut");
  EXPECT_EQ(s.ops[6].px, 10);
  EXPECT_EQ(s.ops[6].x, 150);
  EXPECT_EQ(s.ops[6].code, 51);
  EXPECT_EQ(s.OpsOfKind("Line").size(), 1u);
  // Its measures are those of a picture of the same resolution.
  ImageSurface picture(10, 10);
  picture.FontName = s.FontName = "黑体";
  picture.FontSize = s.FontSize = 15;
  EXPECT_DOUBLE_EQ(s.TextWidth("1"), picture.TextWidth("1"));
  EXPECT_DOUBLE_EQ(s.TextHeight("1"), picture.TextHeight("1"));
}

TEST(Surfaces, OutputTargetIsNeverNull) {
  ASSERT_NE(OutputTarget, nullptr);
  EXPECT_FALSE(OutputTarget->IsPrinter());
  EXPECT_EQ(MainPicture.TwipsPerPixelX(), 15.0);
}

// The substituted faces keep the one-em character cell of the faces they
// stand for, with the text inside it.
TEST(ImageSurface, SubstitutedFacesKeepAnEmHighCell) {
  ImageSurface s(300, 100);
  s.FontName = "黑体";
  s.FontSize = 15;
  EXPECT_DOUBLE_EQ(s.TextHeight("1"), 300);  // 15 points
  s.FontName = "宋体";
  EXPECT_DOUBLE_EQ(s.TextHeight("音"), 300);
  s.CurrentX = 150;
  s.CurrentY = 300;
  s.Print("音");
  // The ideograph fills the 20-pixel cell from pixel row 20 down.
  const int inside = DarkCount(s.Image(), QRect(10, 20, 20, 20));
  EXPECT_GT(inside, 20);
  EXPECT_EQ(DarkCount(s.Image(), QRect(10, 0, 40, 19)), 0);
  EXPECT_EQ(DarkCount(s.Image(), QRect(10, 41, 40, 59)), 0);
  // A control code measures as the half-width default character (lyrics step
  // back by the width of character 1).
  EXPECT_DOUBLE_EQ(s.CharWidthPixels(1), 10.0);  // half of 15 points at 96 dpi
  // Faces drawn with their own metrics are measured by them.
  s.FontName = "DejaVu Sans";
  EXPECT_GT(s.TextHeight("1"), 300);
}

// On a real printer (here one printing to a PDF file) the surface reports the
// printer and its resolution as the print quality, and pages go through one
// painter until the document ends.
TEST(PrinterSurface, PrintsPagesOnThePrinter) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/page.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  PrinterSurface s(&printer);
  EXPECT_TRUE(s.IsPrinter());
  EXPECT_EQ(s.PrintQuality(), printer.resolution());
  EXPECT_DOUBLE_EQ(s.TwipsPerPixelX(), 1440.0 / printer.resolution());
  s.FontName = "Tvfontw1";
  s.FontSize = 20;
  s.CurrentX = 1440;
  s.CurrentY = 1440;
  s.Print(Code(164));
  s.NewPage();
  s.FontName = "宋体";
  s.Print("第二页");
  s.EndDoc();
  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray data = pdf.readAll();
  EXPECT_TRUE(data.startsWith("%PDF"));
  EXPECT_EQ(data.count("/Type /Page\n") + data.count("/Type /Page "), 2);
}

namespace {

// The operations of a page: staff lines across the whole width, upright and
// wide lines, text, music glyphs at positions between pixels, a circle, a
// curve and a copied rectangle.
void DrawPageSample(ImageSurface& s, const ImageSurface& source) {
  s.BeginPass();
  for (int k = 0; k < 5; ++k) s.Line(150, 900 + 120 * k, 5850, 900 + 120 * k, 0);
  s.Line(2000, 600, 2000, 2400, 0);
  s.DrawWidth = 3;
  s.Line(5800, 2300, 300, 2300, RGB(0, 0, 255));
  s.Line(2600, 400, 2600, 2500, 0);
  s.DrawWidth = 1;
  s.FontName = "宋体";
  s.FontSize = 10;
  s.CurrentX = 300;
  s.CurrentY = 2500;
  s.Print("一二三四五六七八九十 la la");
  for (int i = 0; i < 24; ++i) s.DrawMusicChar("Tvfontw1", 164 + i % 3, 20, 250 + 233 * i, 1000 + 7 * i);
  s.Circle(2300, 1500, 100, 0);
  const double xs[] = {500, 1500, 3500, 5500}, ys[] = {700, 300, 300, 700};
  s.PolyBezier(xs, ys, 4);
  s.AndCopy(source, 0, 0, 40, 40, 140, 60);
  s.EndPass();
}

}  // namespace

TEST(ImageSurface, DrawingUnderAClipLeavesThePixelsOfAnUnclippedPass) {
  ImageSurface source(40, 40);
  source.Line(0, 0, 600, 600, 0, true, true);
  ImageSurface whole(400, 200);
  DrawPageSample(whole, source);
  // Bands that cut the staff lines, the upright lines, the text, the glyphs,
  // the circle and the copied rectangle.
  for (const TwipsRect band : {TwipsRect{1900, 0, 2700, 3000}, TwipsRect{0, 950, 6000, 1100},
                               TwipsRect{2150, 1350, 2350, 1650}, TwipsRect{2000, 800, 2100, 3000}}) {
    ImageSurface part(400, 200);
    part.ClipTo({band});
    DrawPageSample(part, source);
    // The clip covers every pixel the band touches.
    const QRect inside(QPoint(static_cast<int>(std::floor(band.left / 15)), static_cast<int>(std::floor(band.top / 15))),
                       QPoint(static_cast<int>(std::ceil(band.right / 15)) - 1,
                              static_cast<int>(std::ceil(band.bottom / 15)) - 1));
    int differ = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        const QRgb p = part.Image().pixel(x, y);
        if (inside.contains(x, y)) differ += p != whole.Image().pixel(x, y);
        else outside += p != qRgb(255, 255, 255);
      }
    EXPECT_EQ(differ, 0) << band.left << "," << band.top;
    EXPECT_EQ(outside, 0) << band.left << "," << band.top;
  }
}

TEST(ImageSurface, MusicGlyphsDrawnAgainPutDownTheFillsPixels) {
  struct Case {
    int code;
    double size, x, y;  // twips
    uint32_t color;
  } cases[] = {
      {164, 20, 300, 300, 0},   // whole pixels
      {164, 20, 307, 311, 0},   // between pixels
      {165, 19, 1504, 296, 0},  // another glyph and size
      {166, 20, 1507, 301, RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    // The fill as the painter makes it, `times` over over a band of grey
    // `shade`.
    auto expected = [&](int shade, int times) {
      QImage e(200, 80, QImage::Format_RGB32);
      e.fill(Qt::white);
      QPainter p(&e);
      p.fillRect(QRectF(0, 30, 200, 10), QColor(shade, shade, shade));
      p.setRenderHint(QPainter::Antialiasing, true);
      const MusicGlyph g = LookupMusicGlyph(1, c.code, c.size);
      EXPECT_TRUE(g.found);
      const double k = 96.0 / 72.0;
      for (int i = 0; i < times; ++i)
        p.fillPath(QTransform(k, 0, 0, k, c.x / 15, c.y / 15).map(g.outline), ColorFromBgr(c.color));
      return e;
    };
    // The surface draws the same glyph over the same place on fresh
    // pictures: the first fills, the later ones copy what was kept where
    // the pixels under it are the same, over a band of another shade they
    // fill again, as does a glyph drawn over itself.
    const struct {
      int shade, times;
    } rounds[] = {{128, 1}, {128, 1}, {128, 1}, {200, 1}, {128, 2}, {200, 2}, {128, 1}};
    for (const auto& r : rounds) {
      ImageSurface s(200, 80);
      s.Line(0, 450, 3000, 600, RGB(r.shade, r.shade, r.shade), true, true);
      s.ForeColor = c.color;
      for (int i = 0; i < r.times; ++i) s.DrawMusicChar("Tvfontw1", c.code, c.size, c.x, c.y);
      EXPECT_EQ(Unlike(s.Image(), expected(r.shade, r.times)), 0)
          << c.code << " over grey " << r.shade << ", " << r.times << " times";
    }
  }
}

// A music glyph cut by the clip's edges, first at its place and again over
// the same pixels and over others: inside the clip the painter's fill, and
// nothing outside it.
TEST(ImageSurface, MusicGlyphsCutByTheClipPutDownTheFillsPixelsInsideItAlone) {
  const double x = 1507, y = 301;  // twips, between pixels
  // Two clips cut the glyph: one through its middle, one of two rectangles.
  const std::vector<std::vector<TwipsRect>> clips = {{{0, 0, 1650, 1200}}, {{1500, 0, 1600, 1200}, {1700, 0, 3000, 1200}}};
  const struct {
    int shade, clip;
  } rounds[] = {{128, 0}, {128, 0}, {200, 0}, {128, 1}, {128, 1}, {200, 0}};
  const MusicGlyph g = LookupMusicGlyph(1, 165, 20);
  ASSERT_TRUE(g.found);
  for (const auto& r : rounds) {
    QImage expected(200, 80, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      QPainter p(&expected);
      p.fillRect(QRectF(0, 30, 200, 10), QColor(r.shade, r.shade, r.shade));
      QRegion region;
      for (const TwipsRect& t : clips[r.clip])
        region += QRect(QPoint(static_cast<int>(std::floor(t.left / 15)), static_cast<int>(std::floor(t.top / 15))),
                        QPoint(static_cast<int>(std::ceil(t.right / 15)) - 1,
                               static_cast<int>(std::ceil(t.bottom / 15)) - 1));
      p.setClipRegion(region);
      p.setRenderHint(QPainter::Antialiasing, true);
      const double k = 96.0 / 72.0;
      p.fillPath(QTransform(k, 0, 0, k, x / 15, y / 15).map(g.outline), Qt::black);
    }
    ImageSurface s(200, 80);
    s.Line(0, 450, 3000, 600, RGB(r.shade, r.shade, r.shade), true, true);
    s.ClipTo(clips[r.clip]);
    s.DrawMusicChar("Tvfontw1", 165, 20, x, y);
    s.ClipTo({});
    EXPECT_EQ(Unlike(s.Image(), expected), 0) << "over grey " << r.shade << ", clip " << r.clip;
  }
}

// Music glyphs at thousands of places, drawn on a picture and again on a
// fresh one: the pixels kept of them stay within their bound, and the
// pictures are the painter's.
TEST(ImageSurface, MusicGlyphsAtThousandsOfPlacesKeepBoundedPixels) {
  const int width = 1200, height = 1200;
  auto place = [](int i) { return QPointF((i % 30) * 40 * 15 + (i % 5) * 3, (i / 30) * 40 * 15 + (i % 7) * 2); };
  const int count = 30 * 30;
  QImage expected(width, height, QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QPainter p(&expected);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double k = 96.0 / 72.0;
    for (int i = 0; i < count; ++i) {
      const MusicGlyph g = LookupMusicGlyph(1, 164 + i % 3, 20);
      ASSERT_TRUE(g.found);
      p.fillPath(QTransform(k, 0, 0, k, place(i).x() / 15, place(i).y() / 15).map(g.outline), Qt::black);
    }
  }
  size_t most = 0;
  for (int pass = 0; pass < 2; ++pass) {
    ImageSurface s(width, height);
    for (int i = 0; i < count; ++i) {
      s.DrawMusicChar("Tvfontw1", 164 + i % 3, 20, place(i).x(), place(i).y());
      most = std::max(most, KeptPictureBytes());
    }
    EXPECT_EQ(Unlike(s.Image(), expected), 0) << "pass " << pass;
  }
  EXPECT_LE(most, kKeptPictureBytes);
  EXPECT_GT(most, kKeptPictureBytes / 2);  // the pixels were kept, and went
}

// Thin lines are written straight into the picture (level and upright ones
// as rectangles): the pixels are those the painter's own line drawing puts
// down, at ends between pixels, reversed, level, upright and sloped, partly
// or wholly off the picture and under a clip.
TEST(ImageSurface, ThinLinesPutDownThePaintersPixels) {
  struct Case {
    double x1, y1, x2, y2;  // twips
  } cases[] = {
      {150, 900, 5850, 900},     // a staff line, whole pixels
      {157, 907, 5843, 907},     // ends and level between pixels
      {5843, 907, 157, 907},     // drawn right to left
      {2007, 600, 2007, 2400},   // a stem
      {2008, 2407, 2008, 593},   // drawn upwards, between pixels
      {1000, 1000, 1022, 1000},  // shorter than two pixels
      {1000, 1000, 1007, 1000},  // shorter than a pixel
      {-900, 300, 900, 300},     // from off the picture
      {3000, -450, 3000, 450},   // from above it
      {-20000, 1500, 90000, 1500},
      {3000, 3500, 3000, 9000},  // below it
      {1507, 900, 2213, 945},    // a beam, rising and falling
      {2213, 945, 1507, 900},
      {1507, 960, 2213, 903},
      {2008, 300, 2053, 2407},   // nearly upright, to the right and to the left
      {2053, 300, 2008, 2407},
      {300, 300, 5700, 2700},    // long and steep both ways
      {5700, 300, 308, 2693},
      {1990, 1000, 2030, 1017},  // short, between pixels
      {-300, 600, 2000, 700},    // from off the picture
  };
  for (const bool clipped : {false, true}) {
    for (const Case& c : cases) {
      QImage expected(400, 200, QImage::Format_RGB32);
      expected.setDotsPerMeterX(3780);
      expected.setDotsPerMeterY(3780);
      expected.fill(Qt::white);
      const TwipsRect band{1500, 0, 2500, 3000};
      {
        QPainter p(&expected);
        if (clipped) p.setClipRect(QRect(100, 0, 67, 200));
        QPen pen(Qt::black);
        pen.setWidthF(1);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPointF(c.x1 / 15, c.y1 / 15), QPointF(c.x2 / 15, c.y2 / 15));
      }
      // Written straight into the picture, and through the painter while
      // another image shares the picture's pixels (which must stay as they
      // were).
      for (const bool shared : {false, true}) {
        ImageSurface s(400, 200);
        const QImage before = shared ? s.Image() : QImage();
        if (clipped) s.ClipTo({band});
        s.BeginPass();
        s.Line(c.x1, c.y1, c.x2, c.y2, 0);
        s.EndPass();
        EXPECT_EQ(s.Image(), expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2 << " clipped " << clipped
                                       << " shared " << shared;
        if (shared) EXPECT_EQ(DarkCount(before, before.rect()), 0);
      }
    }
  }
}

// A text printed again in the same font is drawn from its kept layout: the
// pixels are those of the painter's drawText, wherever it stands.
TEST(ImageSurface, TextsPrintedAgainPutDownThePaintersPixels) {
  const char* texts[] = {"啊", "la", "一二三四 five six", "大钢琴", "1."};
  for (const char* face : {"宋体", "黑体"}) {
    for (const char* text : texts) {
      for (const double x : {300.0, 307.0, 1213.0}) {
        const double size = 9;
        QImage expected(300, 80, QImage::Format_RGB32);
        expected.setDotsPerMeterX(3780);
        expected.setDotsPerMeterY(3780);
        expected.fill(Qt::white);
        {
          QPainter p(&expected);
          const QFont f = MakeTextFont(face, size, false, false);
          p.setFont(f);
          p.setPen(Qt::black);
          TextCell cell;
          const double ascent =
              SubstitutedTextCell(face, cell) ? cell.ascentEm * size * 96.0 / 72.0 : QFontMetricsF(f, &expected).ascent();
          p.drawText(QPointF(x / 15, 300 / 15.0 + ascent), QString::fromUtf8(text));
        }
        for (int round = 0; round < 2; ++round) {
          ImageSurface s(300, 80);
          s.FontName = face;
          s.FontSize = size;
          s.FontTransparent = true;
          s.CurrentX = x;
          s.CurrentY = 300;
          s.Print(text);
          EXPECT_EQ(s.Image(), expected) << face << " " << text << " at " << x << " round " << round;
        }
      }
    }
  }
}

// A text drawn again at a place it was drawn before takes the pixels its
// glyphs made there, where the pixels under them are those they were drawn
// over then. Whatever lies under the text (plain paper, a coloured page,
// lines through it), wherever within a pixel it stands, in any colour and
// under a clip that cuts it, the pixels are those of the painter's
// drawText, each time the text comes back.
TEST(ImageSurface, TextsDrawnAgainOverAnyPixelsPutDownThePaintersPixels) {
  struct Under {
    const char* what;
    QRgb page;
    std::vector<QRect> lines;  // pixels, filled grey
    uint32_t fore;             // the text's colour (0x00BBGGRR)
  } unders[] = {
      {"paper", qRgb(255, 255, 255), {}, 0},
      {"lines", qRgb(255, 255, 255), {QRect(0, 22, 300, 1), QRect(0, 27, 300, 2), QRect(40, 0, 1, 80)}, 0},
      {"one line lower", qRgb(255, 255, 255), {QRect(0, 23, 300, 1)}, 0},
      {"coloured", qRgb(250, 240, 200), {QRect(0, 25, 300, 1)}, RGB(0, 0, 255)},
  };
  const char* texts[] = {"啊", "la", "一二三四 five six"};
  // Twips: fifteen to a pixel, so most places fall between pixels.
  const double xs[] = {300, 301, 307, 311.5, 593.25, 600.8, 1213};
  const double ys[] = {304, 308.7, 312};
  // Under the clip first: the glyphs cut by it are worked out away from the
  // page, and the whole page takes what they made there.
  for (const bool clipped : {true, false}) {
    for (int round = 0; round < 3; ++round) {
      for (const Under& under : unders) {
        for (const char* text : texts) {
          for (const double x : xs) {
            for (const double y : ys) {
              const char* face = x == 1213 ? "黑体" : "宋体";
              const double size = 9;
              const TwipsRect band{x + 60, 0, x + 200, 1200};
              QImage expected(300, 80, QImage::Format_RGB32);
              expected.setDotsPerMeterX(3780);
              expected.setDotsPerMeterY(3780);
              expected.fill(under.page);
              {
                QPainter p(&expected);
                for (const QRect& r : under.lines) p.fillRect(r, QColor(128, 128, 128));
                if (clipped)
                  p.setClipRect(QRect(QPoint(static_cast<int>(std::floor(band.left / 15)), 0),
                                      QPoint(static_cast<int>(std::ceil(band.right / 15)) - 1, 79)));
                const QFont f = MakeTextFont(face, size, false, false);
                p.setFont(f);
                p.setPen(ColorFromBgr(under.fore));
                TextCell cell;
                const double ascent = SubstitutedTextCell(face, cell) ? cell.ascentEm * size * 96.0 / 72.0
                                                                      : QFontMetricsF(f, &expected).ascent();
                p.drawText(QPointF(x / 15, y / 15 + ascent), QString::fromUtf8(text));
              }
              ImageSurface s(300, 80);
              s.BackColor = RGB(qRed(under.page), qGreen(under.page), qBlue(under.page));
              s.Cls();
              for (const QRect& r : under.lines)
                s.Line(r.left() * 15, r.top() * 15, (r.right() + 1) * 15, (r.bottom() + 1) * 15, RGB(128, 128, 128),
                       true, true);
              if (clipped) s.ClipTo({band});
              s.BeginPass();
              s.FontName = face;
              s.FontSize = size;
              s.FontTransparent = true;
              s.ForeColor = under.fore;
              s.CurrentX = x;
              s.CurrentY = y;
              s.Print(text);
              s.EndPass();
              ASSERT_EQ(s.Image(), expected) << under.what << " " << text << " at " << x << "," << y << " clipped "
                                             << clipped << " round " << round;
            }
          }
        }
      }
    }
  }
}

// Texts drawn at thousands of places, the same glyphs at many whole pixels
// and others between them, keep a bounded amount of pixels, and every one
// still puts down the painter's pixels as they come and go.
TEST(ImageSurface, TextsAtThousandsOfPlacesKeepBoundedPixels) {
  const int width = 1200, height = 1800;
  QImage expected(width, height, QImage::Format_RGB32);
  expected.setDotsPerMeterX(3780);
  expected.setDotsPerMeterY(3780);
  expected.fill(qRgb(255, 255, 255));
  ImageSurface s(width, height);
  s.BackColor = RGB(255, 255, 255);
  s.Cls();
  const char* face = "宋体";
  const double size = 9;
  const QFont f = MakeTextFont(face, size, false, false);
  TextCell cell;
  const double ascent =
      SubstitutedTextCell(face, cell) ? cell.ascentEm * size * 96.0 / 72.0 : QFontMetricsF(f, &expected).ascent();
  const char* texts[] = {"啊", "la"};
  QPainter p(&expected);
  p.setFont(f);
  size_t most = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 80 * 88; ++i) {
      const char* text = texts[(i / 7) % 2];
      // Twips: whole pixels apart, and a few places within a pixel.
      const double x = (i % 80) * 15 * 15 + (i % 5) * 3 + pass;
      const double y = (i / 80) * 20 * 15;
      const uint32_t fore = i % 3 == 0 ? RGB(0, 0, 255) : 0;
      p.setPen(ColorFromBgr(fore));
      p.drawText(QPointF(x / 15, y / 15 + ascent), QString::fromUtf8(text));
      s.FontName = face;
      s.FontSize = size;
      s.FontTransparent = true;
      s.ForeColor = fore;
      s.CurrentX = x;
      s.CurrentY = y;
      s.Print(text);
      most = std::max(most, KeptGlyphRunBytes());
    }
  }
  p.end();
  EXPECT_LE(most, size_t{7} << 20);
  EXPECT_GT(most, size_t{1} << 20);  // the pixels were kept, and went
  ASSERT_EQ(s.Image(), expected);
}

// A clear renews only what was drawn since the last one: whatever was drawn,
// and however, the cleared picture holds nothing else but its background,
// with a pass open or not, after a clear under a clip, a backdrop, a new
// background colour and a new size.
TEST(ImageSurface, AClearLeavesNothingOfWhatWasDrawn) {
  ImageSurface black(30, 30);
  black.Line(0, 0, 450, 450, 0, true, true);
  using Draw = std::function<void(ImageSurface&)>;
  auto text = [](const char* face, double size, const std::string& t, double scaleX = 1, bool italic = false,
                 bool transparent = true) {
    return Draw([=](ImageSurface& s) {
      s.FontName = face;
      s.FontSize = size;
      s.TextScaleX = scaleX;
      s.FontItalic = italic;
      s.FontTransparent = transparent;
      s.BackColor = RGB(255, 0, 0);
      s.CurrentX = 2400;
      s.CurrentY = 1500;
      s.Print(t);
      s.BackColor = 0xFFFFFF;
    });
  };
  const struct {
    const char* what;
    Draw draw;
  } cases[] = {
      {"level line", [](ImageSurface& s) { s.Line(150, 900, 5850, 907, 0); }},
      {"sloped line", [](ImageSurface& s) { s.Line(5850, 300, 150, 2900, RGB(0, 0, 255)); }},
      {"wide line", [](ImageSurface& s) { s.DrawWidth = 5; s.Line(600, 600, 4000, 2000, 0); s.DrawWidth = 1; }},
      {"dashed line", [](ImageSurface& s) { s.DrawStyle = 1; s.Line(600, 2600, 5000, 2000, 0); s.DrawStyle = 0; }},
      {"box", [](ImageSurface& s) { s.Line(300, 300, 2000, 1200, 0, true); }},
      {"filled box", [](ImageSurface& s) { s.Line(300, 300, 2000, 1200, RGB(0, 128, 0), true, true); }},
      {"circle", [](ImageSurface& s) { s.FillStyle = 0; s.Circle(3000, 1500, 900, 0); s.FillStyle = 1; }},
      {"arc", [](ImageSurface& s) { s.DrawWidth = 3; s.Circle(3000, 1500, 700, 0, 0.5, 2.5, 0.5); s.DrawWidth = 1; }},
      {"point", [](ImageSurface& s) { s.DrawWidth = 6; s.PSet(3000, 1500, 0); s.DrawWidth = 1; }},
      {"curve", [](ImageSurface& s) {
         const double xs[] = {300, 1500, 4500, 5700}, ys[] = {2800, -600, 3600, 200};
         s.DrawWidth = 2;
         s.PolyBezier(xs, ys, 4);
         s.DrawWidth = 1;
       }},
      {"text", text("宋体", 10, "一二三 la la")},
      {"large italic text", text("宋体", 40, "Wf\u0303\u0303\u0303j", 1, true)},
      {"narrowed text", text("黑体", 20, "乐谱", 0.5)},
      {"widened text", text("黑体", 20, "乐谱", 1.8)},
      {"opaque text", text("宋体", 12, "乐", 1, false, false)},
      {"music text", text("Tvfontw1", 28, Code(141) + Code(164))},
      {"music glyph", [](ImageSurface& s) { s.DrawMusicChar("Tvfontw1", 165, 40, 4000, 200); }},
      {"device text", [](ImageSurface& s) { s.FontSize = 16; s.TextOutPixels(20, 60, "音乐"); }},
      {"copy", [&black](ImageSurface& s) { s.AndCopy(black, 0, 0, 30, 30, 370, 170); }},
  };
  for (const auto& c : cases) {
    for (bool pass : {false, true}) {
      ImageSurface s(400, 200);
      s.Cls();
      // Drawn twice over the same pixels: the second takes what was kept.
      for (int round = 0; round < 2; ++round) {
        if (pass) s.BeginPass();
        c.draw(s);
        // A copy of its own: the picture keeps its pixels to itself.
        const QImage drawn = s.Image().copy();
        s.Cls();
        if (pass) s.EndPass();
        QImage blank(400, 200, QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_NE(drawn, blank) << c.what << ": draws nothing";
        EXPECT_EQ(Unlike(s.Image(), blank), 0) << c.what << (pass ? " in a pass" : "");
      }
    }
  }

  // A clear under a clip renews the clip alone, and the next whole clear
  // all that was drawn; a new background colour renews the whole picture,
  // as do a backdrop and the clear after it.
  ImageSurface s(400, 200);
  s.Cls();
  s.Line(150, 150, 5850, 2850, 0, true, true);
  s.ClipTo({TwipsRect{0, 0, 3000, 3000}});
  s.Cls();
  EXPECT_EQ(QColor(s.Image().pixel(100, 100)), QColor(255, 255, 255));
  EXPECT_EQ(QColor(s.Image().pixel(300, 100)), QColor(0, 0, 0));
  s.ClipTo({});
  s.Cls();
  EXPECT_EQ(QColor(s.Image().pixel(300, 100)), QColor(255, 255, 255));
  s.BackColor = RGB(0, 0, 255);
  s.Cls();
  EXPECT_EQ(QColor(s.Image().pixel(399, 199)), QColor(0, 0, 255));
  QImage backdrop(100, 50, QImage::Format_RGB32);
  backdrop.fill(Qt::green);
  s.SetBackdrop(backdrop);
  s.Cls();
  EXPECT_EQ(QColor(s.Image().pixel(99, 49)), QColor(0, 255, 0));
  s.SetBackdrop(QImage());
  s.Cls();
  EXPECT_EQ(QColor(s.Image().pixel(99, 49)), QColor(0, 0, 255));
  s.BackColor = 0xFFFFFF;
  s.Cls();
  s.Line(150, 150, 5850, 2850, 0, true, true);
  s.Resize(500, 300);
  s.Line(6000, 3000, 7400, 4400, 0, true, true);
  s.Cls();
  QImage blank(500, 300, QImage::Format_RGB32);
  blank.fill(Qt::white);
  EXPECT_EQ(Unlike(s.Image(), blank), 0);
}
