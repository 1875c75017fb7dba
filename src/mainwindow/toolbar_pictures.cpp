/*
 * Paints the toolbar button pictures in code. Each hand-drawn picture goes through Draw, which
 * passes a prepared 16 by 16 transparent image to a painting function built from the small shape
 * helpers. Pictures keeps those functions in a table by button key, and ToolbarPicture consults it
 * after the palette glyphs and the alternate faces; the cursor, link and note-head pictures choose
 * their shapes by their own keys or style number instead. The helpers work on one shared QPainter
 * and leave its pen changed, so a painting function must set its pen again after calling one.
 * MaskedPicture stands apart: it takes a finished image and turns one colour transparent.
 */
#include "mainwindow/toolbar_pictures.h"

#include "notation/palette_symbols.h"
#include "mainwindow/palette_sets.h"

#include <cstdlib>
#include <functional>
#include <map>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Colour carries meaning in places: ColumnShift is green for insert and red for delete, and grey
// draws background such as staff rows, empty frames and the "?" of an unknown key.
const QColor kInk(0, 0, 0);
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 200);
const QColor kGreen(0, 140, 0);
const QColor kGrey(110, 110, 110);

using Painter = std::function<void(QPainter&)>;

// Runs `paint` before returning, so a painting function passed straight in may capture the
// caller's arguments by reference. The size is fixed at 16 by 16, and all coordinates in the
// painting functions are pixels of that square.
QImage Draw(const Painter& paint) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setPen(QPen(kInk, 1));
  paint(p);
  // Painting is closed before the image is handed back; otherwise the painter would still be
  // active on it while the return value is made.
  p.end();
  return image;
}

// Centres the text in `box`, so callers move a character by shifting the box, even to negative
// coordinates. drawText also clips at the box, because Qt::TextDontClip is not given. The pixel
// size is cut to a whole number.
void Text(QPainter& p, const QString& text, QRectF box, double pixels, bool bold = false,
          const QColor& colour = kInk) {
  QFont font("Noto Sans CJK SC");
  font.setPixelSize(static_cast<int>(pixels));
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

void Text(QPainter& p, const QString& text, double pixels = 12, bool bold = false, const QColor& colour = kInk) {
  Text(p, text, QRectF(0, 0, 16, 16), pixels, bold, colour);
}

// The flat cap ends the stroke exactly at the given points. Qt's default square cap would lengthen
// it by half its width at both ends, which would show on the thick strokes.
void Line(QPainter& p, double x1, double y1, double x2, double y2, const QColor& colour = kInk, double width = 1) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// The radius is the full extent of the dot, since no outline is drawn. The brush is reset because
// Qt also fills open paths, so an arc drawn next would otherwise be filled; the pen stays at
// NoPen, so the next outline needs a pen of its own.
void Dot(QPainter& p, double x, double y, double r = 1.1, const QColor& colour = kInk) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QPointF(x, y), r, r);
  p.setBrush(Qt::NoBrush);
}

// A note head centred at (x, y), tilted like an engraved one.
void Head(QPainter& p, double x, double y, bool filled, double w = 3.4, double h = 2.4) {
  // The shift and the rotation must not reach the stem or flags drawn next, so the whole painter
  // state is saved here and given back at the end. The negative angle lifts the right end of the
  // head; w and h are radii, not full widths.
  p.save();
  p.translate(x, y);
  p.rotate(-20);
  p.setPen(QPen(kInk, 1.1));
  p.setBrush(filled ? QBrush(kInk) : QBrush(Qt::NoBrush));
  p.drawEllipse(QPointF(0, 0), w, h);
  p.restore();
}

// A note of a value: 0 breve, 1 whole, 2 half, 3 quarter, 4 eighth ... 9.
void NoteValue(QPainter& p, int value) {
  // Head centre for the values with a stem. The stem stands at x + 3.1 = 9.1, just inside the
  // head's right edge (radius 3.4), and runs from y = 11 up to 1.5.
  const double x = 6, y = 12;
  // Breve and whole note have no stem, so they get a larger hollow head in the middle; the breve
  // adds an upright on either side.
  if (value <= 1) {
    Head(p, 8, 9, false, 4, 2.8);
    if (value == 0) {
      Line(p, 2.5, 5, 2.5, 13);
      Line(p, 13.5, 5, 13.5, 13);
    }
    return;
  }
  Head(p, x, y, value >= 3);
  Line(p, x + 3.1, y - 1, x + 3.1, 1.5, kInk, 1.1);
  // An eighth (4) gives 1 flag and a quarter (3) gives 0. A half note gives -1, and the loop below
  // then does not run.
  const int flags = value - 3;
  for (int i = 0; i < flags; ++i) {
    const double fy = 1.5 + i * 2.2;
    // Flags go down the stem in steps of 2.2. The fifth starts at 1.5 + 4 * 2.2 = 10.3 and is
    // drawn; a sixth would start at 12.5, level with the head, so drawing stops there.
    if (fy > 11) break;
    QPainterPath flag;
    flag.moveTo(x + 3.1, fy);
    flag.cubicTo(x + 6, fy + 1.5, x + 8, fy + 3, x + 6.5, fy + 5);
    p.setPen(QPen(kInk, 1.1));
    p.drawPath(flag);
  }
}

// A numbered-notation digit with octave dots (positive above, negative
// below); the dots stand side by side so that they can be counted.
void DigitWithDots(QPainter& p, const QString& digit, int dots, const QColor& dotColour = kRed) {
  const int n = std::abs(dots);
  // The digit makes room for its dots: with dots above, its box moves down to 4..18; otherwise it
  // moves up to -3..11 and the dots sit at y = 14.
  Text(p, digit, QRectF(0, dots > 0 ? 4 : -3, 16, 14), 11, true);
  const double y = dots > 0 ? 2 : 14;
  // Centres the row on x = 8 with 4 pixels between dots: two dots stand at 6 and 10, three at 4, 8
  // and 12. Dividing by 2.0 matters, as whole-number division would put two dots at 8 and 12.
  for (int i = 0; i < n; ++i) Dot(p, 8 + (i - (n - 1) / 2.0) * 4, y, 1.3, dotColour);
}

// A digit with n underlines (shorter values) or n dashes after it (longer).
void DigitWithLines(QPainter& p, int underlines, int dashes) {
  // Dashes take precedence: when there are any, `underlines` is ignored.
  if (dashes > 0) {
    Text(p, "1", QRectF(-5, 0, 12, 16), 10, true);
    // The dashes and the 1-pixel gaps between them share the 9 pixels from x = 7 to the right
    // edge. Two dashes are (9 - 1) / 2 = 4 long and run 7..11 and 12..16; three are about 2.33
    // long.
    const double length = (9.0 - (dashes - 1)) / dashes;
    for (int i = 0; i < dashes; ++i) Line(p, 7 + i * (length + 1), 8.5, 7 + i * (length + 1) + length, 8.5, kBlue, 1.6);
    return;
  }
  // Three underlines reach up to y = 10.5, so the digit is raised one pixel more than for one or
  // two.
  Text(p, "1", QRectF(0, underlines == 3 ? -4 : -3, 16, 14), 10, true);
  // Stacks the lines upwards from the bottom edge: 15.5, 13, 10.5.
  for (int i = 0; i < underlines; ++i) Line(p, 3, 15.5 - i * 2.5, 13, 15.5 - i * 2.5, kBlue, 1);
}

// Bar lines: a pattern of 't' thin, 'T' thick and ':' dots, left to right.
void Bars(QPainter& p, const char* pattern) {
  // `x` is the left edge of the next sign, and each sign moves it on by its own width. ":tTt:"
  // adds up to 3 + 2.5 + 3.5 + 2.5 + 3 = 14.5, so from 3 it just fits the 16 pixels: the last dots
  // are centred at 15 with radius 1. A longer pattern would run off the picture, and a character
  // not handled below is skipped without taking up room.
  double x = 3;
  for (const char* c = pattern; *c; ++c) {
    if (*c == 't') {
      Line(p, x, 2, x, 14, kInk, 1);
      x += 2.5;
    } else if (*c == 'T') {
      Line(p, x + 0.5, 2, x + 0.5, 14, kInk, 2.5);
      x += 3.5;
    } else if (*c == ':') {
      Dot(p, x + 0.5, 6.3, 1);
      Dot(p, x + 0.5, 9.7, 1);
      x += 3;
    } else if (*c == ' ') {
      x += 2;
    }
  }
}

// A curve from (x1, y) to (x2, y) whose two control points lie `lift` above the ends. It rises by
// only three quarters of that, so y = 12 with lift 10 peaks at 4.5. A negative lift bows it
// downwards.
void Arc(QPainter& p, double x1, double x2, double y, double lift, const QColor& colour = kInk) {
  QPainterPath path;
  path.moveTo(x1, y);
  path.cubicTo(x1 + (x2 - x1) * 0.25, y - lift, x1 + (x2 - x1) * 0.75, y - lift, x2, y);
  p.setPen(QPen(colour, 1.2));
  p.drawPath(path);
}

// `r` is half the width, so the cross spans x - r to x + r. Callers draw it last to strike out the
// shape beneath.
void Cross(QPainter& p, double x, double y, double r, const QColor& colour = kRed) {
  Line(p, x - r, y - r, x + r, y + r, colour, 1.6);
  Line(p, x - r, y + r, x + r, y - r, colour, 1.6);
}

void Arrow(QPainter& p, double x1, double y1, double x2, double y2, const QColor& colour = kInk) {
  Line(p, x1, y1, x2, y2, colour, 1.4);
  // Runs backwards, from the tip to the tail, so that both barbs start at the tip: each is a copy
  // cut to 4 pixels and turned 35 degrees to one side. setLength and setAngle keep the first
  // point, which leaves p2 as the barb's outer end.
  QLineF l(QPointF(x2, y2), QPointF(x1, y1));
  QLineF a = l;
  a.setLength(4);
  a.setAngle(l.angle() + 35);
  QLineF b = l;
  b.setLength(4);
  b.setAngle(l.angle() - 35);
  Line(p, x2, y2, a.p2().x(), a.p2().y(), colour, 1.4);
  Line(p, x2, y2, b.p2().x(), b.p2().y(), colour, 1.4);
}

// Filled without an outline, so the corners are the exact extent. The brush is cleared afterwards
// so that shapes drawn later stay hollow.
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({a, b, c}));
  p.setBrush(Qt::NoBrush);
}

// Two overlapping sheets (copy) or a clipboard (paste), with a corner letter
// saying whether all voices (A) or one voice (1) are taken.
void Copy(QPainter& p, const QString& corner) {
  // Corners on half pixels put a one-pixel outline on whole pixels, which keeps it sharp under
  // antialiasing. The white fill lets the second sheet cover part of the first, so the drawing
  // order matters.
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 1.5, 8, 9));
  p.drawRect(QRectF(4.5, 4.5, 8, 9));
  p.setBrush(Qt::NoBrush);
  Text(p, corner, QRectF(8, 8, 8, 8), 8, true, kBlue);
}

void Paste(QPainter& p, const QString& corner) {
  p.setPen(QPen(QColor(120, 80, 20), 1));
  p.setBrush(QColor(230, 200, 140));
  p.drawRect(QRectF(1.5, 2.5, 10, 12));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 1, 5, 3));
  p.setBrush(Qt::NoBrush);
  Text(p, corner, QRectF(8, 8, 8, 8), 8, true, kBlue);
}

// Column insert (+) or delete (-) acting on all voices, within the bar or
// beyond it.
void ColumnShift(QPainter& p, bool insert, char scope) {
  // The scope letter picks the background: 'A' draws three grey rows for all voices, and any other
  // letter draws a bar line at the right. 'O' adds an arrow that crosses the bar line, while 'I'
  // leaves it uncrossed.
  const QColor colour = insert ? kGreen : kRed;
  if (scope == 'A') {
    for (int i = 0; i < 3; ++i) Line(p, 1, 3 + i * 5, 8, 3 + i * 5, kGrey);
  } else {
    Line(p, 13.5, 1, 13.5, 15, kInk, 1);
    if (scope == 'O') Arrow(p, 10, 13, 15.5, 13, kInk);
  }
  // The minus is also the horizontal stroke of the plus; inserting only adds the upright.
  Line(p, 3, 8, 9, 8, colour, 2);
  if (insert) Line(p, 6, 5, 6, 11, colour, 2);
}

using Table = std::map<std::string, Painter>;

// The size (points) of the glyphs on the first palette's buttons.
constexpr double kDesignedGlyphSize = 15;

// n for the keys "a101".."a120" of the first palette, else 0.
int FirstPaletteButton(const std::string& key) {
  // Compares whole keys instead of parsing the number, so "a0101" or "a101x" does not match. The
  // result 0 can stand for "no such button" because the range starts at 101.
  for (int n = 101; n <= 120; ++n)
    if (key == "a" + std::to_string(n)) return n;
  return 0;
}

// The table is built once, on the first call, and later calls share it. It holds painting
// functions, not images, so nothing is drawn until Draw runs one. These functions outlive the
// builder, so whatever they capture from its loops must be captured by value.
const Table& Pictures() {
  static const Table table = [] {
    Table t;
    // Toolbar1(0): file, playback, octaves, articulations.
    t["a1"] = [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(40, 70, 160));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 1.5, 8, 5));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(4, 9.5, 8, 5));
    };
    t["a2"] = [](QPainter& p) {
      p.setPen(QPen(QColor(120, 90, 0), 1));
      p.setBrush(QColor(240, 200, 80));
      p.drawPolygon(QPolygonF({QPointF(1.5, 4), QPointF(6, 4), QPointF(7.5, 5.5), QPointF(14.5, 5.5),
                               QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
      Arrow(p, 8, 11, 8, 1.5, kBlue);
    };
    t["a20"] = [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(235, 235, 235));
      p.drawRect(QRectF(0.5, 4.5, 15, 8));
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) p.drawRect(QRectF(2 + c * 2.5, 6 + r * 2.5, 1.5, 1.5));
      Line(p, 4, 11.5, 12, 11.5);
    };
    t["a84"] = [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(0.5, 3.5, 15, 10));
      for (int i = 1; i < 5; ++i) Line(p, 0.5 + i * 3, 3.5, 0.5 + i * 3, 13.5);
      p.setBrush(kInk);
      // The black keys straddle the dividers at 1, 2 and 4. Divider 3 stays bare, like the places
      // on a piano where two white keys meet without a black one.
      for (int i : {1, 2, 4}) p.drawRect(QRectF(i * 3 - 0.5, 3.5, 2, 6));
      p.setBrush(Qt::NoBrush);
    };
    t["a3"] = [](QPainter& p) { Triangle(p, {4, 2}, {4, 14}, {14, 8}, kGreen); };
    t["a4"] = [](QPainter& p) {
      Triangle(p, {2, 2}, {2, 10}, {8, 6}, kGreen);
      Line(p, 2, 13, 13, 13, kBlue, 1.5);
      Arrow(p, 9, 13, 14.5, 13, kBlue);
      Line(p, 11, 3, 11, 10, kBlue, 1.5);
    };
    t["a5"] = [](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawRect(QRectF(3.5, 2.5, 3, 11));
      p.drawRect(QRectF(9.5, 2.5, 3, 11));
    };
    t["a6"] = [](QPainter& p) {
      Triangle(p, {8, 3}, {8, 13}, {1, 8}, kBlue);
      Triangle(p, {15, 3}, {15, 13}, {8, 8}, kBlue);
    };
    t["a18"] = [](QPainter& p) {
      Arc(p, 1, 15, 11, 9);
      Cross(p, 8, 9, 3.5);
    };
    t["a19"] = [](QPainter& p) {
      p.setPen(QPen(kInk, 1, Qt::DashLine));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      Cross(p, 8, 8, 3.5);
    };
    t["a24"] = [](QPainter& p) {
      Line(p, 13, 1, 13, 15, kInk, 1);
      QPainterPath tick;
      tick.moveTo(1.5, 8);
      tick.lineTo(5, 12);
      tick.lineTo(11, 3);
      p.setPen(QPen(kRed, 2));
      p.drawPath(tick);
    };
    // The key numbers do not follow the octaves: 55, 8 and 7 are three, two and one octaves up; 9,
    // 10 and 56 are one, two and three down.
    t["a55"] = [](QPainter& p) { DigitWithDots(p, "1", 3); };
    t["a8"] = [](QPainter& p) { DigitWithDots(p, "1", 2); };
    t["a7"] = [](QPainter& p) { DigitWithDots(p, "1", 1); };
    t["a9"] = [](QPainter& p) { DigitWithDots(p, "1", -1); };
    t["a10"] = [](QPainter& p) { DigitWithDots(p, "1", -2); };
    t["a56"] = [](QPainter& p) { DigitWithDots(p, "1", -3); };
    t["a14"] = [](QPainter& p) {
      QPainterPath arc;
      arc.moveTo(1.5, 11);
      arc.cubicTo(2, 2, 14, 2, 14.5, 11);
      p.setPen(QPen(kInk, 1.4));
      p.drawPath(arc);
      Dot(p, 8, 9.5, 1.5);
    };
    t["a15"] = [](QPainter& p) {
      Head(p, 5, 12, true);
      Line(p, 8.1, 11, 8.1, 2, kInk, 1.1);
      Dot(p, 12.5, 11.5, 1.5, kRed);
    };
    t["a16"] = [](QPainter& p) {
      QPainterPath accent;
      accent.moveTo(2, 4);
      accent.lineTo(14, 8);
      accent.lineTo(2, 12);
      p.setPen(QPen(kInk, 1.6));
      p.drawPath(accent);
    };
    t["a17"] = [](QPainter& p) {
      Head(p, 7, 12, true);
      Dot(p, 7, 4, 1.8, kRed);
    };
    t["a38"] = [](QPainter& p) {
      Head(p, 7, 12, true);
      Line(p, 2.5, 5, 11.5, 5, kRed, 2);
    };
    // The small slashed note in front of a full-sized one shows a grace note; its head has radii
    // 2.2 by 1.6 against the default 3.4 by 2.4.
    t["a77"] = [](QPainter& p) {
      Head(p, 4, 10, true, 2.2, 1.6);
      Line(p, 6, 10, 6, 3, kInk, 1);
      Line(p, 3, 8, 9, 4, kInk, 1);
      Head(p, 11, 12.5, true);
      Line(p, 14.1, 11.5, 14.1, 3, kInk, 1.1);
    };
    t["a74"] = [](QPainter& p) {
      Line(p, 2, 14, 2, 3, kInk, 1.2);
      Line(p, 2, 3, 15, 3, kInk, 1.2);
      Text(p, "1.", QRectF(3, 4, 10, 10), 9, true);
    };
    t["a75"] = [](QPainter& p) {
      Line(p, 3, 2, 3, 14, kInk, 2);
      Line(p, 3, 2, 7, 2, kInk, 1.4);
      Line(p, 3, 14, 7, 14, kInk, 1.4);
      for (int i = 0; i < 3; ++i) Line(p, 7, 5 + i * 3, 15, 5 + i * 3, kGrey);
    };
    t["a76"] = [](QPainter& p) { Text(p, "文", 13, true, kBlue); };
    t["a73"] = [](QPainter& p) {
      Line(p, 14, 3, 2, 8, kInk, 1.3);
      Line(p, 2, 8, 14, 13, kInk, 1.3);
    };
    t["a43"] = [](QPainter& p) {
      Text(p, "8", QRectF(0, 3, 9, 13), 11, true);
      Arrow(p, 12, 14, 12, 2, kRed);
    };
    t["a44"] = [](QPainter& p) {
      Text(p, "8", QRectF(0, 0, 9, 13), 11, true);
      Arrow(p, 12, 2, 12, 14, kRed);
    };
    t["a85"] = [](QPainter& p) {
      Arrow(p, 8, 8, 8, 1);
      Arrow(p, 8, 8, 8, 15);
      Arrow(p, 8, 8, 1, 8);
      Arrow(p, 8, 8, 15, 8);
    };
    // Toolbar1(1): copy, insert, digits, curves, bars, accidentals.
    t["a25"] = [](QPainter& p) { Copy(p, "A"); };
    t["a26"] = [](QPainter& p) { Copy(p, "1"); };
    t["a27"] = [](QPainter& p) { ColumnShift(p, true, 'A'); };
    t["a28"] = [](QPainter& p) { ColumnShift(p, true, 'I'); };
    t["a40"] = [](QPainter& p) { ColumnShift(p, true, 'O'); };
    t["a29"] = [](QPainter& p) {
      p.setPen(QPen(kGrey, 1, Qt::DotLine));
      p.drawRect(QRectF(3.5, 3.5, 9, 9));
    };
    t["a42"] = [](QPainter& p) {
      Text(p, "#", QRectF(0, 0, 9, 14), 11, true);
      Text(p, "b", QRectF(7, 2, 9, 14), 11, true);
    };
    t["a83"] = [](QPainter& p) {
      Head(p, 3.5, 12.5, true, 2.6, 1.9);
      Head(p, 11.5, 12.5, true, 2.6, 1.9);
      Line(p, 5.8, 12, 5.8, 3, kInk, 1);
      Line(p, 13.8, 12, 13.8, 3, kInk, 1);
      Line(p, 5.8, 3, 13.8, 3, kBlue, 2.2);
    };
    t["a41"] = [](QPainter& p) {
      Line(p, 3, 13, 13, 3, kInk, 1.8);
      Dot(p, 4, 5, 1.5);
      Dot(p, 12, 11, 1.5);
    };
    t["a87"] = [](QPainter& p) {
      Cross(p, 6, 11, 2.5, kInk);
      Line(p, 9, 11, 9, 2, kInk, 1.1);
    };
    t["a37"] = [](QPainter& p) { Text(p, "0", 13, true); };
    const char* degrees[7][2] = {{"a31", "1"}, {"a32", "2"}, {"a33", "3"}, {"a34", "4"},
                                 {"a35", "5"}, {"a36", "6"}, {"a30", "7"}};
    for (auto& d : degrees) {
      // Copied into a QString for the lambda to keep: `d` refers to the local array, which is gone
      // by the time the button is painted.
      const QString digit = d[1];
      t[d[0]] = [digit](QPainter& p) { Text(p, digit, 13, true); };
    }
    t["a39"] = [](QPainter& p) {
      Head(p, 3.5, 10, true, 2.6, 1.9);
      Head(p, 12.5, 10, true, 2.6, 1.9);
      // The negative lift bends the curve below the two heads, like a tie.
      Arc(p, 3, 13, 13.5, -3.5, kBlue);
    };
    t["a11"] = [](QPainter& p) { Arc(p, 1, 15, 12, 10, kBlue); };
    t["a12"] = [](QPainter& p) {
      Arc(p, 1, 15, 14, 8, kBlue);
      Text(p, "3", QRectF(0, -1, 16, 10), 9, true);
    };
    t["a13"] = [](QPainter& p) { Bars(p, "  t"); };
    t["a78"] = [](QPainter& p) { Bars(p, " t t"); };
    t["a79"] = [](QPainter& p) { Bars(p, ":tTt:"); };
    t["a48"] = [](QPainter& p) {
      Text(p, "3", QRectF(0, -1, 16, 9), 9, true);
      Text(p, "4", QRectF(0, 7, 16, 9), 9, true);
    };
    t["a45"] = [](QPainter& p) { Text(p, "#", 14, true); };
    t["a46"] = [](QPainter& p) { Text(p, "b", 14, true); };
    t["a47"] = [](QPainter& p) {
      Head(p, 3.5, 12.5, true, 2.6, 1.9);
      Head(p, 11.5, 12.5, true, 2.6, 1.9);
      Line(p, 5.8, 12, 5.8, 3, kInk, 1);
      Line(p, 13.8, 12, 13.8, 3, kInk, 1);
      // The shape is that of "a83", but with a dotted beam. Line() draws solid strokes only, so
      // the pen is set here directly.
      p.setPen(QPen(kRed, 2, Qt::DotLine));
      p.drawLine(QPointF(5.8, 3), QPointF(13.8, 3));
    };
    t["a86"] = [](QPainter& p) { Text(p, "中", 13, true, kRed); };
    // Toolbar1(2): paste, delete, undo, modes, duration lines, repeats.
    t["a49"] = [](QPainter& p) { Paste(p, "A"); };
    t["a50"] = [](QPainter& p) { Paste(p, "1"); };
    t["a51"] = [](QPainter& p) { ColumnShift(p, false, 'A'); };
    t["a52"] = [](QPainter& p) { ColumnShift(p, false, 'I'); };
    t["a60"] = [](QPainter& p) { ColumnShift(p, false, 'O'); };
    t["a53"] = [](QPainter& p) {
      QPainterPath path;
      path.moveTo(13, 13);
      path.cubicTo(15, 5, 8, 2, 3, 6);
      p.setPen(QPen(kBlue, 1.6));
      p.drawPath(path);
      Triangle(p, {1, 3}, {1, 9.5}, {6.5, 7.5}, kBlue);
    };
    t["a54"] = [](QPainter& p) {
      QPainterPath path;
      path.moveTo(3, 13);
      path.cubicTo(1, 5, 8, 2, 13, 6);
      p.setPen(QPen(kBlue, 1.6));
      p.drawPath(path);
      Triangle(p, {15, 3}, {15, 9.5}, {9.5, 7.5}, kBlue);
    };
    t["a57"] = [](QPainter& p) {
      Line(p, 8, 2, 8, 14, kRed, 1.5);
      Triangle(p, {4, 14.5}, {12, 14.5}, {8, 10}, kRed);
      Line(p, 1, 6, 5, 6, kGrey, 1);
      Line(p, 11, 6, 15, 6, kGrey, 1);
    };
    t["a58"] = [](QPainter& p) {
      for (int i = 0; i < 4; ++i) Line(p, 1, 3 + i * 3.3, 10, 3 + i * 3.3, kInk, 1);
      p.setPen(QPen(kBlue, 1.2));
      p.drawRect(QRectF(11.5, 4.5, 3.5, 7));
    };
    t["a59"] = [](QPainter& p) { Text(p, "词", 13, true, kBlue); };
    // The underlines fall with the key number: 23, 22 and 21 draw three, two and one. The dash
    // keys 82, 67 and 68 draw one, two and three.
    t["a23"] = [](QPainter& p) { DigitWithLines(p, 3, 0); };
    t["a22"] = [](QPainter& p) { DigitWithLines(p, 2, 0); };
    t["a21"] = [](QPainter& p) { DigitWithLines(p, 1, 0); };
    t["a82"] = [](QPainter& p) { DigitWithLines(p, 0, 1); };
    t["a67"] = [](QPainter& p) { DigitWithLines(p, 0, 2); };
    t["a68"] = [](QPainter& p) { DigitWithLines(p, 0, 3); };
    // The two repeat signs mirror each other, with the dots on the side of the repeated music: to
    // the right where it starts, to the left where it ends.
    t["a61"] = [](QPainter& p) { Bars(p, "Tt:"); };
    t["a62"] = [](QPainter& p) { Bars(p, ":tT"); };
    t["a63"] = [](QPainter& p) { Text(p, "D.S", 7, true); };
    t["a64"] = [](QPainter& p) { Text(p, "Fine", 7, true); };
    t["a65"] = [](QPainter& p) { Text(p, "D.C", 7, true); };
    t["a66"] = [](QPainter& p) {
      QPainterPath s;
      s.moveTo(11, 4);
      s.cubicTo(8, 1, 3, 3, 6, 7);
      s.cubicTo(9, 9, 12, 11, 8, 13);
      s.cubicTo(6, 14, 4, 13, 4, 12);
      p.setPen(QPen(kInk, 1.4));
      p.drawPath(s);
      Line(p, 3, 13, 13, 3, kInk, 1);
      Dot(p, 3.5, 8, 1);
      Dot(p, 12.5, 8, 1);
    };
    t["a80"] = [](QPainter& p) { Bars(p, " Tt"); };
    t["a81"] = [](QPainter& p) { Bars(p, " tT"); };
    t["a72"] = [](QPainter& p) {
      Text(p, "4", QRectF(0, -1, 16, 9), 9, true);
      Text(p, "4", QRectF(0, 7, 16, 9), 9, true);
    };
    t["a69"] = [](QPainter& p) {
      Line(p, 4, 4, 12, 12, kInk, 2);
      Line(p, 4, 12, 12, 4, kInk, 2);
    };
    t["a70"] = [](QPainter& p) { Text(p, "bb", 12, true); };
    t["a71"] = [](QPainter& p) {
      Line(p, 5.5, 1, 5.5, 12, kInk, 1.2);
      Line(p, 10.5, 4, 10.5, 15, kInk, 1.2);
      Line(p, 5.5, 6.5, 10.5, 5, kInk, 2);
      Line(p, 5.5, 11, 10.5, 9.5, kInk, 2);
    };
    const char* categories[5][2] = {{"a96", "戏"}, {"a97", "拉"}, {"a98", "弹"}, {"a99", "吹"}, {"a100", "常"}};
    for (auto& c : categories) {
      const QString word = QString::fromUtf8(c[1]);
      t[c[0]] = [word](QPainter& p) {
        p.setPen(QPen(kGrey, 1));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        Text(p, word, 12, true, QColor(120, 0, 120));
      };
    }
    // Toolbar1(30): note values breve (0), whole (-1) to 256th (-9).
    for (int v = 0; v <= 9; ++v) t["a" + std::to_string(-v)] = [v](QPainter& p) { NoteValue(p, v); };
    // Toolbar1(31): melody numbers, lyrics, row shifts.
    for (int m = 0; m <= 3; ++m) {
      // The keys count downwards as the numbers rise: 0 has the key "a-13" and 3 has "a-16". `m`
      // is captured by value because the loop has ended before any painting.
      t["a" + std::to_string(-13 - m)] = [m](QPainter& p) {
        p.setPen(QPen(kBlue, 1.2));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        Text(p, QString::number(m), 10, true, kBlue);
      };
    }
    // Copies the painter of "a59", which must already be in the table: operator[] would otherwise
    // insert an empty function here, and calling that throws.
    t["a-10"] = t["a59"];
    t["a-11"] = [](QPainter& p) {
      Head(p, 5, 12, true, 2.6, 1.9);
      Arrow(p, 11, 14, 11, 2, kRed);
    };
    t["a-12"] = [](QPainter& p) {
      Head(p, 5, 4, true, 2.6, 1.9);
      Arrow(p, 11, 2, 11, 14, kRed);
    };
    // "a-17" to "a-19" share one picture, an empty dotted frame.
    for (int c = 17; c <= 19; ++c) {
      t["a" + std::to_string(-c)] = [](QPainter& p) {
        p.setPen(QPen(kGrey, 1, Qt::DotLine));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
      };
    }
    return t;
  }();
  return table;
}

}  // namespace

// Lets a caller tell a real picture from the fallback, since ToolbarPicture answers an unknown key
// with a grey "?" rather than an empty image.
bool HasToolbarPicture(const std::string& key) { return Pictures().count(key) != 0 || FirstPaletteButton(key) != 0; }

// `picture` matters only for the two keys that have a second face, and `ratio` only for the
// palette glyphs; the hand-drawn pictures are 16 by 16 at any ratio.
QImage ToolbarPicture(const std::string& key, int picture, double ratio) {
  // The first palette: the glyph of the first music font that the button's
  // symbol draws, as the palette pictures of the symbol sets are drawn.
  if (const int n = FirstPaletteButton(key))
    return SymbolPicture("Tvfontw1", SymbolGlyphTables.Glyph(n), kDesignedGlyphSize, ratio, ButtonFaceColour(),
                         ButtonTextColour());
  // The second faces must be tested before the table lookup, because "a86" and "a3" are in the
  // table too and would give their first face for any picture number.
  if (key == "a86" && picture == 150) return Draw([](QPainter& p) { Text(p, "西", 13, true, kBlue); });
  // The play button's second face while the music plays: a stop square.
  if (key == "a3" && picture == 73)
    return Draw([](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawRect(QRectF(3, 3, 10, 10));
    });
  auto it = Pictures().find(key);
  if (it == Pictures().end()) return Draw([](QPainter& p) { Text(p, "?", 12, true, kGrey); });
  return Draw(it->second);
}

// These buttons are keyed by their Chinese captions. The comparison is byte for byte, so the
// caller's key and this source must use the same encoding, and a changed caption ends up at the
// "?" below.
QImage CursorToolbarPicture(const std::string& key) {
  return Draw([&key](QPainter& p) {
    if (key == "暂停") {
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawRect(QRectF(3.5, 2.5, 3, 11));
      p.drawRect(QRectF(9.5, 2.5, 3, 11));
    } else if (key == "回头") {
      Triangle(p, {12, 3}, {12, 13}, {4, 8}, kBlue);
    } else if (key == "向后") {
      Triangle(p, {4, 3}, {4, 13}, {12, 8}, kBlue);
    } else if (key == "大回头") {
      Line(p, 2.5, 3, 2.5, 13, kBlue, 2);
      Triangle(p, {9, 3}, {9, 13}, {3.5, 8}, kBlue);
      Triangle(p, {15, 3}, {15, 13}, {9.5, 8}, kBlue);
    } else if (key == "大向后") {
      Line(p, 13.5, 3, 13.5, 13, kBlue, 2);
      Triangle(p, {1, 3}, {1, 13}, {6.5, 8}, kBlue);
      Triangle(p, {7, 3}, {7, 13}, {12.5, 8}, kBlue);
    } else if (key == "上一行") {
      Arrow(p, 8, 14, 8, 2, kBlue);
    } else if (key == "下一行") {
      Arrow(p, 8, 2, 8, 14, kBlue);
    } else if (key == "打开节拍器" || key == "停止节拍器") {
      // Both metronome keys share the drawing of the body and pendulum; the key that stops it gets
      // a cross on top.
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(200, 150, 80));
      p.drawPolygon(QPolygonF({QPointF(5, 1.5), QPointF(11, 1.5), QPointF(14, 14.5), QPointF(2, 14.5)}));
      Line(p, 8, 12, 11, 3, kInk, 1.2);
      if (key == "停止节拍器") Cross(p, 8, 8, 4);
    } else if (key == "输入音符间距方式") {
      Arrow(p, 8, 8, 1, 8, kBlue);
      Arrow(p, 8, 8, 15, 8, kBlue);
      Line(p, 1, 3, 1, 13);
      Line(p, 15, 3, 15, 13);
    } else {
      Text(p, "?", 12, true, kGrey);
    }
  });
}

// Only the key for the curve is tested; any other key, even an unknown one, gives the slanted
// straight line and not a "?".
QImage LinkToolbarPicture(const std::string& key) {
  return Draw([&key](QPainter& p) {
    if (key == "弧线")
      Arc(p, 1, 15, 12, 10, kBlue);
    else
      Line(p, 1, 12, 15, 4, kBlue, 1.4);
  });
}

QImage NoteHeadPicture(int style) {
  // Each shows the head its button gives the notes entered next, as the
  // page draws it (style 1 follows the note value, style 2 enters rests).
  return Draw([style](QPainter& p) {
    switch (style) {
      case 0: Head(p, 8, 8, true); break;
      case 1: Head(p, 8, 8, false); break;
      // The braces are needed: without them the later case labels would jump past the
      // initialisation of `rest`, which C++ does not allow.
      case 2: {
        QPainterPath rest;
        rest.moveTo(6.5, 2);
        rest.lineTo(10, 6);
        rest.lineTo(7, 9);
        rest.lineTo(10, 12.5);
        rest.quadTo(6, 11, 8, 14.5);
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(rest);
        break;
      }
      case 3: Cross(p, 8, 8, 3.5, kInk); break;
      case 4:
        p.setPen(QPen(kInk, 1.2));
        p.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(13, 8), QPointF(8, 13), QPointF(3, 8)}));
        break;
      case 5: Triangle(p, {3, 12}, {13, 12}, {8, 3}, kInk); break;
      case 6: Line(p, 4, 12, 12, 4, kInk, 3); break;
      case 7:
        p.setPen(QPen(kInk, 1.2));
        p.drawEllipse(QRectF(3, 3, 10, 10));
        Cross(p, 8, 8, 3.5, kInk);
        break;
      case 8:
        p.setPen(QPen(kInk, 1.2));
        p.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(13, 8), QPointF(8, 13), QPointF(3, 8)}));
        Dot(p, 8, 8, 1.5);
        break;
      // Any style outside 0 to 8, negative numbers included, gets the solid block.
      default:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(4, 5, 8, 6));
        break;
    }
  });
}

// Returns a copy in which the pixels of the mask colour are fully transparent. Only exact matches
// count, so blended shades along an antialiased edge stay. A null image has no rows and comes back
// null.
QImage MaskedPicture(const QImage& picture, uint32_t mask) {
  // Without premultiplied alpha each pixel holds its true colour; in premultiplied form a
  // half-transparent 200 would be stored as about 100 and miss the match.
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  // The mask holds red in its lowest byte, the reverse of QRgb: 0x00C0FF means red 255, green 192,
  // blue 0 and becomes 0xFFFFC000. The top byte of the mask is ignored, and the comparison below
  // leaves out alpha because qRgb sets it to 255.
  const QRgb key = qRgb(mask & 255, (mask >> 8) & 255, (mask >> 16) & 255);
  for (int y = 0; y < out.height(); ++y) {
    // Asking for the row through scanLine gives `out` its own pixels if it still shares them with
    // `picture`, so the caller's image is not changed.
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
  }
  return out;
}
