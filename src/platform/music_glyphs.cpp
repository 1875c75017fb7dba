// The music glyph table: each character code of the music fonts that the
// program draws, built from Emmentaler glyphs (found by glyph name through
// FreeType) and, where Emmentaler has no such sign, from strokes of our own.
#include "platform/music_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QDirIterator>
#include <QFileInfo>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Emmentaler-20 is drawn on a 1000-unit em with four staff spaces to the em.
constexpr double kUnitsPerSpace = 250.0;
// One staff space as a share of the font size, and the cell height in sizes.
constexpr double kSpacePerSize = 0.3;
constexpr double kCellHeightPerSize = 3.0;
// Stem thickness in staff spaces.
constexpr double kStem = 0.12;

// How the ink is placed against the anchor (the centre of the cell).
enum Align {
  kCentreX,   // ink centred horizontally; the glyph's own origin height on the anchor
  kCentreXY,  // ink centred both ways (marks that stand on the clicked point)
  kAsPlaced,  // pieces stand where they are given (stems and flags: stem foot on the anchor)
};

// One Emmentaler glyph with its origin at (dx, dy) staff spaces from the
// anchor, y downwards, scaled by `scale`.
struct Piece {
  const char* name;
  double dx = 0, dy = 0, scale = 1.0;
};

// A filled four-cornered stroke of our own, corners in staff spaces.
struct Quad {
  double x[4], y[4];
};

Quad Bar(double x0, double y0, double x1, double y1) { return Quad{{x0, x1, x1, x0}, {y0, y0, y1, y1}}; }

enum Special { kNone, kBraceUpper, kBraceLower };

struct Entry {
  int code;
  Align align;
  std::vector<Piece> pieces;
  std::vector<Quad> strokes;
  const char* letters = nullptr;  // dynamic letters set side by side
  double bearing = 0.1;           // space on each side of the ink, staff spaces
  double advance = 0;             // explicit cell width in staff spaces (0: from the ink)
  Special special = kNone;
};

Entry Glyph(int code, const char* name, Align align = kCentreX, double dy = 0, double bearing = 0.1,
            double scale = 1.0) {
  return Entry{code, align, {Piece{name, 0, dy, scale}}, {}, nullptr, bearing, 0, kNone};
}

Entry StemUp(int code, const char* flag, double length) {
  Entry e{code, kAsPlaced, {}, {Bar(-kStem / 2, -length, kStem / 2, 0)}, nullptr, 0.1, 0, kNone};
  if (flag) e.pieces.push_back(Piece{flag, -kStem / 2, -length, 1.0});
  return e;
}

Entry StemDown(int code, const char* flag, double length) {
  Entry e{code, kAsPlaced, {}, {Bar(-kStem / 2, 0, kStem / 2, length)}, nullptr, 0.1, 0, kNone};
  if (flag) e.pieces.push_back(Piece{flag, -kStem / 2, length, 1.0});
  return e;
}

// A small note with stem up (grace-note marks, the tempo note): head, stem,
// optional flag and optional slash.
Entry SmallNote(int code, double scale, const char* flag, bool slash, double stemLength) {
  const double head = 326.0 / kUnitsPerSpace * scale;  // width of noteheads.s2
  const double t = kStem * std::max(scale, 0.7);
  Entry e{code, kCentreXY, {Piece{"noteheads.s2", 0, 0, scale}},
          {Bar(head - t, -stemLength, head, -0.1 * scale)}, nullptr, 0.1, 0, kNone};
  if (flag) e.pieces.push_back(Piece{flag, head - t, -stemLength, scale});
  if (slash) e.pieces.push_back(Piece{"flags.ugrace", head - t, -stemLength, scale});
  return e;
}

Entry Letters(int code, const char* letters) {
  return Entry{code, kCentreXY, {}, {}, letters, 0.1, 0, kNone};
}

Entry Strokes(int code, Align align, std::vector<Quad> strokes, double bearing = 0.1) {
  return Entry{code, align, {}, std::move(strokes), nullptr, bearing, 0, kNone};
}

// "Tvfontw1": notes, rests, flags, clefs, accidentals, articulations, bar and
// repeat signs. Codes not listed have no glyph.
const std::vector<Entry>& FirstFontTable() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t;
    // Accidentals, centred on their row (the flat's bowl on it). They are
    // drawn a little narrower than the font's, so that a sign centred 120
    // twips before a note head clears it and key-signature sharps 90 twips
    // apart do not touch.
    constexpr double kAccidental = 0.78;
    t.push_back(Glyph(51, "accidentals.sharp", kCentreX, 0, 0.1, kAccidental));
    t.push_back(Glyph(52, "accidentals.natural", kCentreX, 0, 0.1, kAccidental));
    t.push_back(Glyph(53, "accidentals.flat", kCentreX, 0, 0.1, kAccidental));
    t.push_back(Glyph(54, "accidentals.flatflat", kCentreX, 0, 0.1, kAccidental));
    t.push_back(Glyph(55, "accidentals.doublesharp", kCentreX, 0, 0.1, kAccidental));
    // Fermata (the "延长记号" tool and symbol code 141).
    t.push_back(Glyph(56, "scripts.ufermata", kCentreXY));
    // 57..66: the ten glyphs of the first palette's buttons 101..110 carry no
    // meaning of their own; we give them the dynamics, soft to loud.
    t.push_back(Letters(57, "ppp"));
    t.push_back(Letters(58, "pp"));
    t.push_back(Letters(59, "p"));
    t.push_back(Letters(60, "mp"));
    t.push_back(Letters(61, "mf"));
    t.push_back(Letters(62, "f"));
    t.push_back(Letters(63, "ff"));
    t.push_back(Letters(64, "fff"));
    t.push_back(Letters(65, "fp"));
    t.push_back(Letters(66, "sfz"));
    // Grace-note marks: 71 after the note, 72 before it (slashed); 73 and 74
    // the same for grace notes with two underlines (sixteenths).
    t.push_back(SmallNote(71, 0.6, "flags.u3", false, 2.2));
    t.push_back(SmallNote(72, 0.6, "flags.u3", true, 2.2));
    t.push_back(SmallNote(73, 0.6, "flags.u4", false, 2.4));
    t.push_back(SmallNote(74, 0.6, "flags.u4", true, 2.4));
    // Palette symbols 111..115 and 118..120 and the tool of button 75 (symbol
    // code 91) have no meaning of their own: ornaments, bowings and breath
    // signs of our choosing.
    t.push_back(Glyph(75, "scripts.trill", kCentreXY));
    t.push_back(Glyph(76, "scripts.turn", kCentreXY));
    t.push_back(Glyph(77, "scripts.mordent", kCentreXY));
    t.push_back(Glyph(78, "scripts.caesura.curved", kCentreXY));
    t.push_back(Glyph(79, "scripts.segno", kCentreXY));
    t.push_back(Glyph(80, "scripts.prall", kCentreXY));
    // The short horizontal stroke of numbered notation (underline, extension dash).
    t.push_back(Strokes(81, kCentreXY, {Bar(-0.5, -0.05, 0.5, 0.05)}, 0));
    // The octave sign "8" that starts an octave line (also the old clef marks).
    t.push_back(Entry{82, kCentreXY, {Piece{"eight", 0, 0, 0.55}}, {}, nullptr, 0.1, 0, kNone});
    // 83 and 84, printed large by palette symbols 116 and 117: coda signs.
    t.push_back(Glyph(83, "scripts.coda", kCentreXY));
    t.push_back(Glyph(84, "scripts.varcoda", kCentreXY));
    t.push_back(Glyph(85, "scripts.upbow", kCentreXY));
    t.push_back(Glyph(86, "scripts.downbow", kCentreXY));
    // Tenuto ("持续音"), accent ("重音记号"), marcato (palette 112), staccato ("断音记号").
    t.push_back(Glyph(87, "scripts.tenuto", kCentreXY));
    t.push_back(Glyph(88, "scripts.sforzato", kCentreXY));
    t.push_back(Glyph(89, "scripts.umarcato", kCentreXY));
    t.push_back(Glyph(90, "scripts.staccato", kCentreXY));
    // The tempo note: a quarter note.
    t.push_back(SmallNote(91, 0.9, nullptr, false, 3.0));
    // The octave dot of numbered notation, a little larger than the
    // augmentation dot 96; 121 is the repeat dot.
    t.push_back(Entry{93, kCentreXY, {Piece{"dots.dot", 0, 0, 1.25}}, {}, nullptr, 0.1, 0, kNone});
    t.push_back(Glyph(96, "dots.dot", kCentreXY));
    // Ends of octave lines: 97 closes a line above the notes (hook down),
    // 98 one below them (hook up); the line runs through the anchor.
    t.push_back(Strokes(97, kAsPlaced, {Bar(-0.06, 0, 0.06, 1.0)}));
    t.push_back(Strokes(98, kAsPlaced, {Bar(-0.06, -1.0, 0.06, 0)}));
    // The bar-repeat sign ("重复小节"): a slanted stroke between two dots.
    t.push_back(Entry{109,
                      kCentreXY,
                      {Piece{"dots.dot", -0.95, -0.55, 1.0}, Piece{"dots.dot", 0.5, 0.55, 1.0}},
                      {Quad{{-0.85, -0.45, 0.85, 0.45}, {1.0, 1.0, -1.0, -1.0}}},
                      nullptr, 0.1, 0, kNone});
    // Breath mark (palette 120).
    t.push_back(Glyph(110, "scripts.rcomma", kCentreXY));
    // The cursor of the bar tools: a bar line as high as the staff.
    t.push_back(Strokes(114, kCentreXY, {Bar(-0.06, -2.0, 0.06, 2.0)}));
    // The two halves of the piano brace.
    t.push_back(Entry{115, kCentreX, {}, {}, nullptr, 0.05, 0, kBraceUpper});
    t.push_back(Entry{116, kCentreX, {}, {}, nullptr, 0.05, 0, kBraceLower});
    // Bracket hooks: the tip's stroke edge at the cell's left edge, its end on
    // the anchor's height.
    t.push_back(Entry{117, kAsPlaced, {Piece{"brackettips.up", -1.157, 0, 1.0}}, {}, nullptr, 0, 2.314, kNone});
    t.push_back(Entry{118, kAsPlaced, {Piece{"brackettips.down", -1.157, 0, 1.0}}, {}, nullptr, 0, 2.314, kNone});
    // The cursor of the erasing tools (a circled cross) and the plain tool
    // cursor, also the percussion tool's glyph (a small cross).
    t.push_back(Glyph(119, "noteheads.s2xcircle", kCentreXY));
    t.push_back(Glyph(120, "scripts.stopped", kCentreXY));
    t.push_back(Glyph(121, "dots.dot", kCentreXY));
    // Stems with flags; the stem foot (the note head's centre) is the anchor.
    t.push_back(StemDown(128, nullptr, 3.5));
    t.push_back(StemDown(129, "flags.d3", 3.5));
    t.push_back(StemDown(130, "flags.d4", 3.5));
    t.push_back(StemDown(131, "flags.d5", 4.0));
    t.push_back(StemDown(132, "flags.d6", 4.75));
    t.push_back(StemUp(134, nullptr, 3.5));
    t.push_back(StemUp(135, "flags.u3", 3.5));
    t.push_back(StemUp(136, "flags.u4", 3.75));
    t.push_back(StemUp(137, "flags.u5", 4.5));
    t.push_back(StemUp(138, "flags.u6", 4.95));
    // Note heads: half, black, whole; the cell is exactly as wide as the head,
    // so that the stems meet its edges.
    t.push_back(Glyph(140, "noteheads.s1", kCentreX, 0, 0));
    t.push_back(Glyph(141, "noteheads.s2", kCentreX, 0, 0));
    t.push_back(Glyph(142, "noteheads.s0", kCentreX, 0, 0));
    // Note-head kinds 3..9 of the note-head toolbar (no kind is described;
    // our choice): cross, diamond, triangle, slash, circled cross, harmonic,
    // square.
    t.push_back(Glyph(144, "noteheads.s2cross", kCentreX, 0, 0));
    t.push_back(Glyph(145, "noteheads.s2diamond", kCentreX, 0, 0));
    t.push_back(Glyph(146, "noteheads.s2triangle", kCentreX, 0, 0));
    t.push_back(Glyph(147, "noteheads.s2slash", kCentreX, 0, 0));
    t.push_back(Glyph(148, "noteheads.s2xcircle", kCentreX, 0, 0));
    t.push_back(Glyph(149, "noteheads.s2harmonic", kCentreX, 0, 0));
    t.push_back(Glyph(150, "noteheads.s2la", kCentreX, 0, 0));
    // The slash through the stem of a small note.
    t.push_back(Glyph(154, "flags.ugrace", kCentreXY));
    // Rests, whole to sixty-fourth: the whole rest hangs from its row's line,
    // the half rest sits on it, the others stand centred on the row.
    t.push_back(Glyph(155, "rests.0"));
    t.push_back(Glyph(156, "rests.1"));
    t.push_back(Glyph(157, "rests.2"));
    t.push_back(Glyph(158, "rests.3"));
    t.push_back(Glyph(159, "rests.4"));
    t.push_back(Glyph(160, "rests.5"));
    t.push_back(Glyph(161, "rests.6"));
    // Clefs, drawn with their cell centred on the staff's second line from
    // the bottom: the G clef's curl on that line, the F clef's line two staff
    // spaces higher, the C and percussion clefs on the middle line.
    t.push_back(Glyph(164, "clefs.G"));
    t.push_back(Glyph(165, "clefs.F", kCentreX, -2.0));
    t.push_back(Glyph(166, "clefs.C", kCentreX, -1.0));
    t.push_back(Glyph(167, "clefs.percussion", kCentreX, -1.0));
    t.push_back(Glyph(168, "clefs.varpercussion", kCentreX, -1.0));
    // The grace-note underline: its cell width is the underline's length.
    t.push_back(Strokes(187, kCentreXY, {Bar(-0.375, -0.04, 0.375, 0.04)}, 0));
    return t;
  }();
  return table;
}

// "Tvfontw2" and "Tvfontw3": the Chinese and Western palette symbol sets
// (codes 34..253). Their glyphs are not drawn yet; every code answers "no
// glyph" until the sets are filled in here.
const std::vector<Entry>& PaletteSetTable(int font) {
  static const std::vector<Entry> chinese;
  static const std::vector<Entry> western;
  return font == 2 ? chinese : western;
}

const Entry* FindEntry(int font, int code) {
  const std::vector<Entry>* table = nullptr;
  if (font == 1)
    table = &FirstFontTable();
  else if (font == 2 || font == 3)
    table = &PaletteSetTable(font);
  if (!table) return nullptr;
  for (const Entry& e : *table)
    if (e.code == code) return &e;
  return nullptr;
}

// ---- Emmentaler through FreeType -------------------------------------------

struct FaceDeleter {
  void operator()(FT_FaceRec_* f) const { FT_Done_Face(f); }
};

struct FreeTypeFonts {
  FT_Library library = nullptr;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> music, brace;
  std::string musicPath;
  FreeTypeFonts() {
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return;
    }
    musicPath = FindFile("emmentaler-20.otf");
    music.reset(Open(musicPath));
    brace.reset(Open(FindFile("emmentaler-brace.otf")));
  }
  ~FreeTypeFonts() {
    music.reset();
    brace.reset();
    if (library) FT_Done_FreeType(library);
  }
  FT_Face Open(const std::string& path) {
    if (path.empty() || !library) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
    return face;
  }
  static std::string FindFile(const char* fileName) {
    const QString name = QString::fromLatin1(fileName);
    const QByteArray dir = qgetenv("TONVALE_MUSIC_FONT_DIR");
    if (!dir.isEmpty()) {
      QFileInfo fi(QString::fromLocal8Bit(dir) + "/" + name);
      if (fi.isFile()) return fi.absoluteFilePath().toStdString();
    }
    for (const char* root : {"/usr/share/lilypond", "/usr/share/fonts", "/usr/local/share/lilypond"}) {
      QDirIterator it(QString::fromLatin1(root), {name}, QDir::Files, QDirIterator::Subdirectories);
      if (it.hasNext()) return it.next().toStdString();
    }
    return {};
  }
};

FreeTypeFonts& Fonts() {
  static FreeTypeFonts fonts;
  return fonts;
}

struct OutlineSink {
  QPainterPath* path;
  bool open = false;
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  if (s->open) s->path->closeSubpath();
  s->path->moveTo(to->x, to->y);
  s->open = true;
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->path->lineTo(to->x, to->y);
  return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->path->quadTo(c->x, c->y, to->x, to->y);
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->path->cubicTo(c1->x, c1->y, c2->x, c2->y, to->x, to->y);
  return 0;
}

// The outline of a glyph in font units (y up), with its horizontal advance.
bool LoadOutline(FT_Face face, FT_UInt index, QPainterPath& out, double* advance = nullptr) {
  if (!face || index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  OutlineSink sink{&out};
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0) return false;
  if (sink.open) out.closeSubpath();
  if (advance) *advance = static_cast<double>(face->glyph->metrics.horiAdvance);
  return true;
}

FT_UInt NameIndex(FT_Face face, const char* name) {
  if (!face) return 0;
  return FT_Get_Name_Index(face, const_cast<FT_String*>(name));
}

// The brace of the brace font whose height comes nearest to `units`.
bool LoadBrace(double units, QPainterPath& out) {
  FT_Face face = Fonts().brace.get();
  if (!face) return false;
  FT_UInt best = 0;
  double bestDiff = 1e18;
  for (int k = 0; k < 1000; ++k) {
    const std::string name = "brace" + std::to_string(k);
    FT_UInt index = NameIndex(face, name.c_str());
    if (index == 0) break;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) continue;
    const double h = static_cast<double>(face->glyph->metrics.height);
    if (std::abs(h - units) < bestDiff) {
      bestDiff = std::abs(h - units);
      best = index;
    }
  }
  return LoadOutline(face, best, out);
}

// ---- Building a glyph in staff spaces ----------------------------------------

struct Shape {
  bool ok = false;
  QPainterPath path;  // staff spaces, anchor at (0, 0), y down
  double advance = 0; // cell width in staff spaces
};

double SignedArea(const QPolygonF& p) {
  double a = 0;
  for (int i = 0; i < p.size(); ++i) {
    const QPointF& u = p[i];
    const QPointF& v = p[(i + 1) % p.size()];
    a += u.x() * v.y() - v.x() * u.y();
  }
  return a / 2;
}

// The turning sense (+1 or -1) of the font's outer contours once turned
// y-down. Our own strokes are drawn in the same sense, so that where they
// overlap a font contour the winding fill adds up instead of cancelling.
int FontContourSense() {
  static const int sense = [] {
    QPainterPath g;
    FT_Face face = Fonts().music.get();
    if (!LoadOutline(face, NameIndex(face, "noteheads.s2"), g)) return 1;
    double best = 0;
    for (const QPolygonF& poly : QTransform(1, 0, 0, -1, 0, 0).map(g).toSubpathPolygons())
      if (std::abs(SignedArea(poly)) > std::abs(best)) best = SignedArea(poly);
    return best < 0 ? -1 : 1;
  }();
  return sense;
}

Shape Build(const Entry& e) {
  Shape s;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  FT_Face face = Fonts().music.get();
  for (const Piece& p : e.pieces) {
    QPainterPath glyph;
    if (!LoadOutline(face, NameIndex(face, p.name), glyph)) return s;
    const double k = p.scale / kUnitsPerSpace;
    path.addPath(QTransform(k, 0, 0, -k, p.dx, p.dy).map(glyph));
  }
  if (e.letters) {
    double x = 0;
    for (const char* c = e.letters; *c; ++c) {
      const char name[2] = {*c, 0};
      QPainterPath glyph;
      double adv = 0;
      if (!LoadOutline(face, NameIndex(face, name), glyph, &adv)) return s;
      const double k = 1.0 / kUnitsPerSpace;
      path.addPath(QTransform(k, 0, 0, -k, x, 0).map(glyph));
      x += adv * k;
    }
  }
  for (const Quad& q : e.strokes) {
    QPolygonF corners;
    for (int i = 0; i < 4; ++i) corners << QPointF(q.x[i], q.y[i]);
    if ((SignedArea(corners) < 0 ? -1 : 1) != FontContourSense()) std::reverse(corners.begin(), corners.end());
    QPainterPath quad;
    quad.addPolygon(corners);
    quad.closeSubpath();
    path.addPath(quad);
  }
  if (e.special != kNone) {
    // The whole brace spans four font sizes (two staves at the brace's size);
    // each half is centred on its cell.
    const double whole = 4.0 / kSpacePerSize;
    QPainterPath brace;
    if (!LoadBrace(whole * kUnitsPerSpace, brace)) return s;
    const QRectF b = brace.boundingRect();
    const double k = whole / b.height();
    QPainterPath scaled = QTransform(k, 0, 0, -k, 0, 0).map(brace);
    QPainterPath clip;
    const QRectF sb = scaled.boundingRect();
    if (e.special == kBraceUpper)
      clip.addRect(QRectF(sb.left() - 1, sb.top() - 1, sb.width() + 2, -sb.top() + 1));
    else
      clip.addRect(QRectF(sb.left() - 1, 0, sb.width() + 2, sb.bottom() + 1));
    QPainterPath half = scaled.intersected(clip);
    half.translate(0, e.special == kBraceUpper ? whole / 4 : -whole / 4);
    path.addPath(half);
  }
  if (path.isEmpty()) return s;
  const QRectF ink = path.boundingRect();
  if (e.align == kCentreX) path.translate(-ink.center().x(), 0);
  if (e.align == kCentreXY) path.translate(-ink.center().x(), -ink.center().y());
  const QRectF placed = path.boundingRect();
  if (e.advance > 0)
    s.advance = e.advance;
  else if (e.align == kAsPlaced)
    s.advance = 2 * std::max(-placed.left(), placed.right()) + 2 * e.bearing;
  else
    s.advance = placed.width() + 2 * e.bearing;
  s.path = path;
  s.ok = true;
  return s;
}

const Shape& CachedShape(int font, int code) {
  static std::map<int, Shape> cache;
  static const Shape none;
  const Entry* e = FindEntry(font, code);
  if (!e) return none;
  const int key = font * 1000 + code;
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, Build(*e)).first;
  return it->second;
}

}  // namespace

int MusicFontNumber(const std::string& faceName) {
  if (faceName == "Tvfontw1") return 1;
  if (faceName == "Tvfontw2") return 2;
  if (faceName == "Tvfontw3") return 3;
  return 0;
}

MusicGlyph LookupMusicGlyph(int font, int code, double size) {
  // Glyphs are kept per font, code and size, so that drawing the same glyph
  // again costs a look-up only (the outline is shared, not copied).
  static std::map<std::tuple<int, int, long long>, MusicGlyph> sized;
  const auto key = std::make_tuple(font, code, std::llround(size * 1000));
  auto hit = sized.find(key);
  if (hit != sized.end()) return hit->second;
  MusicGlyph g;
  if (font < 1 || font > 3) return g;
  g.height = MusicFontHeight(font, size);
  g.staffSpace = kSpacePerSize * size;
  const Shape& s = CachedShape(font, code);
  if (s.ok) {
    g.found = true;
    g.width = s.advance * g.staffSpace;
    g.anchor = QPointF(g.width / 2, g.height / 2);
    QTransform t(g.staffSpace, 0, 0, g.staffSpace, g.anchor.x(), g.anchor.y());
    g.outline = t.map(s.path);
    g.outline.setFillRule(Qt::WindingFill);
  }
  if (sized.size() > 8192) sized.clear();  // sizes that follow a stretch (braces) vary freely
  sized.emplace(key, g);
  return g;
}

bool HasMusicGlyph(int font, int code) { return CachedShape(font, code).ok; }

double MusicGlyphWidth(int font, int code, double size) {
  const Shape& s = CachedShape(font, code);
  return s.ok ? s.advance * kSpacePerSize * size : 0.0;
}

double MusicFontHeight(int font, double size) {
  return font >= 1 && font <= 3 ? kCellHeightPerSize * size : 0.0;
}

std::vector<int> MusicGlyphCodes(int font) {
  std::vector<int> codes;
  if (font == 1)
    for (const Entry& e : FirstFontTable()) codes.push_back(e.code);
  else if (font == 2 || font == 3)
    for (const Entry& e : PaletteSetTable(font)) codes.push_back(e.code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

std::vector<std::string> MusicGlyphSourceNames(int font, int code) {
  std::vector<std::string> names;
  const Entry* e = FindEntry(font, code);
  if (!e) return names;
  for (const Piece& p : e->pieces) names.emplace_back(p.name);
  if (e->letters)
    for (const char* c = e->letters; *c; ++c) names.emplace_back(1, *c);
  return names;
}

std::string EmmentalerFontPath() { return Fonts().music ? Fonts().musicPath : std::string(); }

bool EmmentalerHasGlyph(const std::string& glyphName) {
  return NameIndex(Fonts().music.get(), glyphName.c_str()) != 0;
}
