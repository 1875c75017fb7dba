// The music glyph table: each character code of the music fonts that the
// program draws, built from Emmentaler glyphs (found by glyph name through
// FreeType) and, where Emmentaler has no such sign, from strokes of our own;
// the palette sets also hold short texts drawn in the CJK substitute face.
#include "platform/music_glyphs.h"

#include "platform/font_substitution.h"
#include "platform/plain_file.h"

#include <ft2build.h>
#include <freetype/freetype.h>
#include <freetype/ftoutln.h>

#include <QDirIterator>
#include <QFont>
#include <QGuiApplication>
#include <QFileInfo>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Emmentaler-20 is drawn on a 1000-unit em with four staff spaces to the em.
constexpr double kUnitsPerSpace = 250.0;
// One staff space as a share of the font size, and the cell height in sizes.
constexpr double kSpacePerSize = 0.3;
constexpr double kCellHeightPerSize = 3.0;
// Stem thickness in staff spaces.
constexpr double kStem = 0.12;
// The scale of note heads and rests against the font's own, and of clefs:
// the black head fills the height of a staff space (1.24 x 1.03 spaces), as
// engraved music sets it, and heads a third apart still stand clear.
constexpr double kNoteScale = 0.95;
constexpr double kClefScale = 0.92;
// Ink widths of the font's black head and whole note (staff spaces), and how
// many times as wide as the black head the whole note is drawn.
constexpr double kBlackHeadInk = 326.0 / kUnitsPerSpace;
constexpr double kWholeHeadInk = 491.0 / kUnitsPerSpace;
constexpr double kWholeHeadRatio = 1.42;
// Texts of the palette sets: staff spaces to the em, and the widest a text
// may be (longer texts are drawn smaller).
constexpr double kTextEm = 2.2;
constexpr double kTextMaxWidth = 10.0;
constexpr int kSerifItalicFace = 2;
// Half the opening of an arrow head (radians).
constexpr double kHeadAngle = 0.5;

// How the ink is placed against the anchor (the centre of the cell).
enum Align {
  kCentreX,   // ink centred horizontally; the glyph's own origin height on the anchor
  kCentreXY,  // ink centred both ways (marks that stand on the clicked point)
  kAsPlaced,  // pieces stand where they are given (stems and flags: stem foot on the anchor)
  kEndsRight, // the ink ends kSignReach right of the anchor; the origin height on it
};

// Accidentals stand centred 120 twips (one staff space) before a note's
// centre. Their ink ends this many staff spaces right of that point, so that
// it stops clear of a head one staff space wide and of a stem at its edge.
constexpr double kSignReach = 0.1;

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
  const char* text = nullptr;  // a text drawn in a CJK face (palette sets)
  int face = 0;                // its face: 1 sans ("黑体"), 2 serif italic ("宋体")
  // The ink is scaled to this width and height in staff spaces (0 for the
  // height: in the font's proportions).
  double inkWidth = 0;
  double inkHeight = 0;
  // Moved this many staff spaces down once aligned.
  double nudgeY = 0;
  // The cell is this much narrower than the ink (staff spaces).
  double cellInset = 0;
};

// A glyph whose ink is `width` by `height` staff spaces.
Entry Fitted(Entry e, double width, double height = 0) {
  e.inkWidth = width;
  e.inkHeight = height;
  return e;
}

Entry Glyph(int code, const char* name, Align align = kCentreX, double dy = 0, double bearing = 0.1,
            double scale = 1.0) {
  return Entry{code, align, {Piece{name, 0, dy, scale}}, {}, nullptr, bearing, 0, kNone};
}

Entry StemUp(int code, const char* flag, double length) {
  Entry e{code, kAsPlaced, {}, {Bar(-kStem / 2, -length, kStem / 2, 0)}, nullptr, 0.1, 0, kNone};
  if (flag) e.pieces.push_back(Piece{flag, -kStem / 2, -length, 1.0});
  return e;
}

Entry StemDown(int code, const char* flag, double length, double flagScale = 1.0) {
  Entry e{code, kAsPlaced, {}, {Bar(-kStem / 2, 0, kStem / 2, length)}, nullptr, 0.1, 0, kNone};
  if (flag) e.pieces.push_back(Piece{flag, -kStem / 2, length, flagScale});
  return e;
}

// A small note with stem up (grace-note marks, the tempo note): head, stem,
// optional flag and optional slash.
Entry SmallNote(int code, double scale, const char* flag, bool slash, double stemLength) {
  const double head = kBlackHeadInk * scale;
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
    // Accidentals, on their row (the flat's bowl on it), ending just right of
    // the point they are drawn at. The same signs stand 90 twips apart in a
    // key signature at 16 points: narrower and taller than the font's, so
    // that a sharp there is about two and a half staff spaces high, and a
    // sign drawn 120 twips before a note at 17 to 19 points stops clear of
    // the head and of a stem at its left edge.
    constexpr double kSignBearing = 0.02;
    auto sign = [](int code, const char* name, double width, double height) {
      return Fitted(Glyph(code, name, kEndsRight, 0, kSignBearing), width, height);
    };
    t.push_back(sign(51, "accidentals.sharp", 0.84, 3.0));
    t.push_back(sign(52, "accidentals.natural", 0.62, 3.0));
    t.push_back(sign(53, "accidentals.flat", 0.76, 2.42));
    t.push_back(sign(54, "accidentals.flatflat", 1.30, 2.42));
    t.push_back(sign(55, "accidentals.doublesharp", 0.84, 0.84));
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
    // The tempo note: a quarter note, its head as wide as a staff note's.
    t.push_back(SmallNote(91, kNoteScale, nullptr, false, 3.0));
    // The octave dot of numbered notation, a little smaller than the
    // augmentation dot 96 and heavier than the digit beside it: with the
    // 15-point note font drawn at 20 points (the atlas's size) its diameter is
    // 0.4 staff spaces, 1.7 times the stroke of the digits (0.09 of their
    // em). On the window (a staff space of 8 pixels) its cell is 5 pixels
    // wide and the dot stands half a pixel above the cell's middle, so that
    // it covers three whole pixels each way rather than smearing over four.
    // 121 is the repeat dot.
    {
      Entry dot{93, kCentreXY, {Piece{"dots.dot", 0, 0, 0.89}}, {}, nullptr, 0, 0.625, kNone};
      dot.nudgeY = -1.0 / 16;
      t.push_back(dot);
    }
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
    // Bracket hooks, printed with their cell's left edge half a cell left of
    // the bracket's edge (a little left of the staves') on the window
    // (stroke 4 pixels wide at 0.3 of the cell's width left of the edge) and
    // 55 twips left of it on paper (stroke 0.35 of the cell's width wide, 30
    // twips left of the edge). A cell 1.358
    // staff spaces wide puts the stroke's left edge at the cell's left edge
    // on both, where the tip's own stroke edge stands. The tip reaches a
    // tenth of a staff space past the anchor's height into the stroke, which
    // starts 30 twips from the end.
    constexpr double kBracketCell = 1.358, kBracketOverlap = 0.1;
    t.push_back(Entry{117, kAsPlaced, {Piece{"brackettips.up", -kBracketCell / 2, kBracketOverlap, 1.0}}, {},
                      nullptr, 0, kBracketCell, kNone});
    t.push_back(Entry{118, kAsPlaced, {Piece{"brackettips.down", -kBracketCell / 2, -kBracketOverlap, 1.0}}, {},
                      nullptr, 0, kBracketCell, kNone});
    // The cursor of the erasing tools (a circled cross) and the plain tool
    // cursor, also the percussion tool's glyph (a small cross).
    t.push_back(Glyph(119, "noteheads.s2xcircle", kCentreXY));
    t.push_back(Glyph(120, "scripts.stopped", kCentreXY));
    t.push_back(Glyph(121, "dots.dot", kCentreXY));
    // Stems with flags; the stem foot (the note head's centre) is the anchor.
    // Each stem is long enough that its flags end clear of the head; the
    // sixty-fourth's flags are drawn a little smaller, so that its stem
    // stays inside the cell.
    t.push_back(StemDown(128, nullptr, 3.5));
    t.push_back(StemDown(129, "flags.d3", 3.5));
    t.push_back(StemDown(130, "flags.d4", 3.75));
    t.push_back(StemDown(131, "flags.d5", 4.5));
    t.push_back(StemDown(132, "flags.d6", 5.0, 0.95));
    t.push_back(StemUp(134, nullptr, 3.5));
    t.push_back(StemUp(135, "flags.u3", 3.5));
    t.push_back(StemUp(136, "flags.u4", 3.75));
    t.push_back(StemUp(137, "flags.u5", 4.75));
    t.push_back(StemUp(138, "flags.u6", 5.0));
    // Note heads: half, black and whole in the font's own shapes and
    // proportions, all at one scale, so that the black head fills the height
    // of a staff space (ledger lines reach a fifth of a space past whichever
    // head they carry). The whole note is drawn
    // 1.42 times as wide as the black head, as wide as engraving sets it
    // (the font's own whole note is half as wide again as its black head).
    // The cell of a head with a stem is a stem narrower than its ink: stems,
    // drawn on the cell's edges, stand on the head's edge rather than beside
    // it. The whole note's cell is its ink.
    auto head = [](int code, const char* name, double scale) {
      Entry e = Glyph(code, name, kCentreX, 0, 0, scale);
      e.cellInset = kStem;
      return e;
    };
    t.push_back(head(140, "noteheads.s1", kNoteScale));
    t.push_back(head(141, "noteheads.s2", kNoteScale));
    t.push_back(Glyph(142, "noteheads.s0", kCentreX, 0, 0, kNoteScale * kWholeHeadRatio * kBlackHeadInk / kWholeHeadInk));
    // Note-head kinds 3..9 of the note-head toolbar (no kind is described;
    // our choice): cross, diamond, triangle, slash, circled cross, harmonic,
    // square; each in its own proportions, as wide as the black head, so
    // that stems meet them alike.
    auto kind = [](int code, const char* name) {
      Entry e = Fitted(Glyph(code, name, kCentreX, 0, 0), kNoteScale * kBlackHeadInk);
      e.cellInset = kStem;
      return e;
    };
    t.push_back(kind(144, "noteheads.s2cross"));
    t.push_back(kind(145, "noteheads.s2diamond"));
    t.push_back(kind(146, "noteheads.s2triangle"));
    t.push_back(kind(147, "noteheads.s2slash"));
    t.push_back(kind(148, "noteheads.s2xcircle"));
    t.push_back(kind(149, "noteheads.s2harmonic"));
    t.push_back(kind(150, "noteheads.s2la"));
    // The slash through the stem of a small note.
    t.push_back(Glyph(154, "flags.ugrace", kCentreXY));
    // Rests, whole to sixty-fourth, at the heads' scale: the whole rest
    // hangs from the line a staff space above its row (on the middle row,
    // from the fourth line), the half rest sits on its row's line, the
    // others stand centred on the row.
    t.push_back(Glyph(155, "rests.0", kCentreX, -1.0, 0.1, kNoteScale));
    t.push_back(Glyph(156, "rests.1", kCentreX, 0, 0.1, kNoteScale));
    t.push_back(Glyph(157, "rests.2", kCentreX, 0, 0.1, kNoteScale));
    t.push_back(Glyph(158, "rests.3", kCentreX, 0, 0.1, kNoteScale));
    t.push_back(Glyph(159, "rests.4", kCentreX, 0, 0.1, kNoteScale));
    t.push_back(Glyph(160, "rests.5", kCentreX, 0, 0.1, kNoteScale));
    t.push_back(Glyph(161, "rests.6", kCentreX, 0, 0.1, kNoteScale));
    // Clefs, all at one scale in the font's proportions, drawn with their
    // cell centred on the staff's second line from the bottom: the G clef's
    // curl on that line, the F clef's line two staff spaces higher, the C and
    // percussion clefs on the middle line. The header leaves 270 twips from
    // the clef's cell to the key signature: the clefs stand a little smaller
    // than the font's and with narrow side bearings, so that the widest (the C
    // clef) ends short of the key signature and still all but spans the
    // staff. A narrow bearing keeps their edges inside the cell that the
    // window copies.
    constexpr double kClefBearing = 0.05;
    t.push_back(Glyph(164, "clefs.G", kCentreX, 0, kClefBearing, kClefScale));
    t.push_back(Glyph(165, "clefs.F", kCentreX, -2.0, kClefBearing, kClefScale));
    t.push_back(Glyph(166, "clefs.C", kCentreX, -1.0, kClefBearing, kClefScale));
    t.push_back(Glyph(167, "clefs.percussion", kCentreX, -1.0, kClefBearing, kClefScale));
    t.push_back(Glyph(168, "clefs.varpercussion", kCentreX, -1.0, kClefBearing, kClefScale));
    // The grace-note underline: its cell width is the underline's length.
    t.push_back(Strokes(187, kCentreXY, {Bar(-0.375, -0.04, 0.375, 0.04)}, 0));
    return t;
  }();
  return table;
}

// ---- The palette symbol sets "Tvfontw2" (Chinese) and "Tvfontw3" (Western) --
//
// Characters 34..253 of each set stand on the palette buttons a121..a340,
// twenty to a palette toolbar, and the palette categories group the toolbars
// by instrument family:
//   34..73    toolbars 4, 5    common symbols ("常用符号")
//   74..113   toolbars 6, 7    wind
//   114..173  toolbars 8..10   plucked
//   174..213  toolbars 11, 12  bowed
//   214..253  toolbars 13, 14  Chinese set: opera, percussion and folk music in
//                              common; Western set: common to all instruments
// Within a family the choice and order of the marks are ours. A mark is a
// glyph of the music font, strokes of our own (glides, hairpins, tremolo
// strokes, breath "V"), dynamic letters of the music font, or a short text
// drawn as outlines of the CJK substitute face: the Chinese technique marks
// as the characters numbered-notation scores print (sans face, as "黑体"),
// the Western performance words in the serif face's italic (as "宋体").
// Every palette mark is centred on its cell both ways.

enum TextFace { kSans = 1, kSerifItalic = kSerifItalicFace };

Entry G(int code, const char* name, double scale = 1.0) { return Glyph(code, name, kCentreXY, 0, 0.1, scale); }

Entry Pieces(int code, std::vector<Piece> pieces) {
  return Entry{code, kCentreXY, std::move(pieces), {}, nullptr, 0.1, 0, kNone};
}

Entry L(int code, const char* letters) { return Letters(code, letters); }

Entry T(int code, const char* text) {
  Entry e{code, kCentreXY, {}, {}, nullptr, 0.1, 0, kNone};
  e.text = text;
  e.face = kSans;
  return e;
}

Entry I(int code, const char* text) {
  Entry e = T(code, text);
  e.face = kSerifItalic;
  return e;
}

// A straight stroke of width w (staff spaces) from (x0, y0) to (x1, y1).
Quad Seg(double x0, double y0, double x1, double y1, double w = 0.16) {
  const double dx = x1 - x0, dy = y1 - y0, n = std::hypot(dx, dy);
  const double nx = -dy / n * w / 2, ny = dx / n * w / 2;
  return Quad{{x0 + nx, x1 + nx, x1 - nx, x0 - nx}, {y0 + ny, y1 + ny, y1 - ny, y0 - ny}};
}

// A stroke through the given points, ending in an arrow head at the last.
std::vector<Quad> ArrowPath(std::vector<std::pair<double, double>> pts) {
  std::vector<Quad> q;
  for (size_t i = 1; i < pts.size(); ++i)
    q.push_back(Seg(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second));
  const auto [x0, y0] = pts[pts.size() - 2];
  const auto [x1, y1] = pts.back();
  const double a = std::atan2(y1 - y0, x1 - x0), len = 0.55;
  for (double side : {-1.0, 1.0}) {
    const double b = a + kHeadAngle * side;
    q.push_back(Seg(x1, y1, x1 - len * std::cos(b), y1 - len * std::sin(b)));
  }
  return q;
}

Entry S(int code, std::vector<Quad> strokes) { return Strokes(code, kCentreXY, std::move(strokes)); }

// Glides: rising into the note, falling from it, and rising then falling.
Entry GlideUp(int code) { return S(code, ArrowPath({{-0.8, 0.8}, {0.8, -0.8}})); }
Entry GlideDown(int code) { return S(code, ArrowPath({{-0.8, -0.8}, {0.8, 0.8}})); }
Entry GlideTurn(int code) { return S(code, ArrowPath({{-1.2, 0.7}, {0, -0.7}, {1.2, 0.7}})); }
// A run of small rising (or falling) steps ending in an arrow: the "历音".
Entry RunArrow(int code, double dir) {
  return S(code, ArrowPath({{-1.4, 0.9 * dir}, {-0.9, 0.1 * dir}, {-0.6, 0.5 * dir}, {-0.1, -0.3 * dir},
                            {0.2, 0.1 * dir}, {1.2, -1.0 * dir}}));
}
// Hairpins: opening (crescendo) or closing (diminuendo).
Entry Hairpin(int code, bool opening) {
  const double a = opening ? -2.0 : 2.0, b = -a;
  return S(code, {Seg(a, 0, b, -0.6, 0.1), Seg(a, 0, b, 0.6, 0.1)});
}
// The breath "V".
Entry BreathV(int code) { return S(code, {Seg(-0.5, -0.7, 0, 0.6, 0.15), Seg(0, 0.6, 0.5, -0.7, 0.15)}); }
// Tremolo strokes: n slanted beams.
Entry Tremolo(int code, int n) {
  std::vector<Quad> q;
  for (int k = 0; k < n; ++k) {
    const double y = 0.55 * k;
    q.push_back(Quad{{-0.7, 0.7, 0.7, -0.7}, {y, y - 0.45, y - 0.2, y + 0.25}});
  }
  return S(code, std::move(q));
}
// A wavy line of n waves (vibrato, "揉弦"), at a scale.
Entry Wave(int code, int n, double scale = 1.0) {
  Entry e = Pieces(code, {});
  for (int k = 0; k < n; ++k) e.pieces.push_back(Piece{"scripts.trill_element", k * scale, 0, scale});
  return e;
}
// Jazz articulations on wind: a line leaving the note downwards or upwards
// (fall, doit) or coming into it from below or above (scoop, plop).
Entry Bend(int code, double dir, bool into) {
  if (into) return S(code, {Seg(-1.2, dir, -0.5, 0.2 * dir), Seg(-0.5, 0.2 * dir, 0, 0)});
  return S(code, {Seg(0, 0, 0.7, 0.2 * dir), Seg(0.7, 0.2 * dir, 1.2, dir)});
}
// A fingering digit of the music font.
Entry Finger(int code, const char* digit) { return G(code, digit, 0.75); }
// The arpeggio wave, standing upright, with an arrow head at one end (dir
// -1 up, 1 down, 0 none).
Entry Arpeggio(int code, int dir) {
  Entry e = Pieces(code, {Piece{"scripts.arpeggio", 0, -1.0}, Piece{"scripts.arpeggio", 0, 0},
                          Piece{"scripts.arpeggio", 0, 1.0}});
  if (dir < 0) e.pieces.push_back(Piece{"scripts.arpeggio.arrow.1", 0, -2.0});
  if (dir > 0) e.pieces.push_back(Piece{"scripts.arpeggio.arrow.M1", 0, 2.0});
  return e;
}

// The Chinese set.
const std::vector<Entry>& ChineseSetTable() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t;
    // Common symbols of numbered notation: articulations, ornaments,
    // dynamics, and the tempo and repeat words of Chinese scores.
    t.push_back(G(34, "scripts.ufermata"));    // 延长记号
    t.push_back(G(35, "scripts.sforzato"));    // 重音
    t.push_back(G(36, "scripts.ustaccatissimo"));  // 断音 (▼)
    t.push_back(G(37, "scripts.staccato"));    // 顿音
    t.push_back(G(38, "scripts.tenuto"));      // 保持音
    t.push_back(G(39, "scripts.umarcato"));    // 强音
    t.push_back(BreathV(40));                  // 换气记号 (V)
    t.push_back(G(41, "scripts.rcomma"));      // 呼吸
    t.push_back(G(42, "scripts.trill"));       // 颤音
    t.push_back(Pieces(43, {Piece{"scripts.trill"}, Piece{"scripts.trill_element", 1.4, -0.9},
                            Piece{"scripts.trill_element", 2.4, -0.9}, Piece{"scripts.trill_element", 3.4, -0.9}}));
    t.push_back(G(44, "scripts.prall"));       // 上波音
    t.push_back(G(45, "scripts.mordent"));     // 下波音
    t.push_back(G(46, "scripts.turn"));        // 回音
    t.push_back(G(47, "scripts.reverseturn")); // 逆回音
    t.push_back(Hairpin(48, true));            // 渐强
    t.push_back(Hairpin(49, false));           // 渐弱
    t.push_back(L(50, "pp"));
    t.push_back(L(51, "p"));
    t.push_back(L(52, "mp"));
    t.push_back(L(53, "mf"));
    t.push_back(L(54, "f"));
    t.push_back(L(55, "ff"));
    t.push_back(L(56, "sf"));
    t.push_back(L(57, "fp"));
    t.push_back(T(58, "渐强"));
    t.push_back(T(59, "渐弱"));
    t.push_back(T(60, "渐快"));
    t.push_back(T(61, "渐慢"));
    t.push_back(T(62, "稍快"));
    t.push_back(T(63, "稍慢"));
    t.push_back(T(64, "原速"));
    t.push_back(T(65, "自由地"));
    t.push_back(T(66, "突慢"));
    t.push_back(T(67, "散板"));
    t.push_back(G(68, "scripts.segno"));       // 反复记号
    t.push_back(G(69, "scripts.coda"));        // 跳越记号
    t.push_back(T(70, "反复"));
    t.push_back(T(71, "结束"));
    t.push_back(T(72, "从头反复"));
    t.push_back(T(73, "慢起渐快"));
    // Wind (笛子, 箫, 唢呐, 管子, 笙): tonguing, flutter, finger ornaments,
    // glides and runs, breath, and the key marks of the flute family.
    t.push_back(T(74, "T"));                   // 单吐
    t.push_back(T(75, "TK"));                  // 双吐
    t.push_back(T(76, "TTK"));                 // 三吐
    t.push_back(T(77, "※"));                  // 花舌
    t.push_back(T(78, "扌"));                  // 打音
    t.push_back(T(79, "又"));                  // 叠音
    t.push_back(G(80, "scripts.trill"));       // 颤音
    t.push_back(Wave(81, 3));                  // 气震音
    t.push_back(T(82, "指震"));                // 指震音
    t.push_back(GlideUp(83));                  // 上滑音
    t.push_back(GlideDown(84));                // 下滑音
    t.push_back(GlideTurn(85));                // 复滑音
    t.push_back(RunArrow(86, 1));              // 历音 (rising)
    t.push_back(RunArrow(87, -1));             // 历音 (falling)
    t.push_back(T(88, "↓"));                  // 剁音
    t.push_back(G(89, "scripts.flageolet", 1.5));   // 泛音
    t.push_back(BreathV(90));                  // 换气
    t.push_back(T(91, "循环换气"));
    t.push_back(T(92, "飞"));                  // 飞指
    t.push_back(T(93, "赠"));                  // 赠音
    t.push_back(T(94, "齿"));                  // 齿音
    t.push_back(T(95, "喉"));                  // 喉音
    t.push_back(T(96, "腹震"));                // 腹震音
    t.push_back(T(97, "超吹"));
    t.push_back(T(98, "气拱"));                // 气拱音 (唢呐)
    t.push_back(T(99, "箫音"));                // 唢呐
    t.push_back(T(100, "压音"));               // 唢呐
    t.push_back(T(101, "卡腔"));               // 唢呐
    t.push_back(T(102, "涮音"));               // 唢呐
    t.push_back(T(103, "吞音"));
    t.push_back(T(104, "呼舌"));               // 笙
    t.push_back(T(105, "和音"));               // 笙
    t.push_back(G(106, "scripts.open", 1.5));       // 开孔 (○)
    t.push_back(T(107, "●"));                 // 闭孔
    t.push_back(T(108, "筒音作5"));
    t.push_back(T(109, "筒音作2"));
    t.push_back(T(110, "筒音作1"));
    t.push_back(T(111, "筒音作6"));
    t.push_back(T(112, "全按作2"));
    t.push_back(T(113, "全按作5"));
    // Plucked (琵琶, 古筝, 扬琴, 阮, 柳琴; the category's tooltip names 笙,
    // which we read as 筝): right-hand strokes and their names, left-hand
    // techniques, string and finger names, the hammers of 扬琴, glides.
    t.push_back(S(114, {Seg(-0.5, -0.7, 0.5, 0.7, 0.2)}));   // 弹 (\)
    t.push_back(S(115, {Seg(-0.5, 0.7, 0.5, -0.7, 0.2)}));   // 挑 (/)
    t.push_back(S(116, {Seg(-0.8, -0.7, 0.2, 0.7, 0.2), Seg(-0.2, -0.7, 0.8, 0.7, 0.2)}));  // 双弹
    t.push_back(S(117, {Seg(-0.8, 0.7, 0.2, -0.7, 0.2), Seg(-0.2, 0.7, 0.8, -0.7, 0.2)}));  // 双挑
    t.push_back(T(118, "夹弹"));
    t.push_back(T(119, "轮"));
    t.push_back(T(120, "长轮"));
    t.push_back(T(121, "半轮"));
    t.push_back(T(122, "滚"));
    t.push_back(T(123, "扫"));
    t.push_back(T(124, "拂"));
    t.push_back(T(125, "扫拂"));
    t.push_back(T(126, "分"));
    t.push_back(T(127, "勾"));
    t.push_back(T(128, "抹"));
    t.push_back(T(129, "提"));
    t.push_back(T(130, "摭"));
    t.push_back(T(131, "扣"));
    t.push_back(T(132, "摇"));                 // 摇指 (古筝)
    t.push_back(Tremolo(133, 3));              // 摇指 (≡)
    t.push_back(T(134, "托"));
    t.push_back(T(135, "劈"));
    t.push_back(T(136, "剔"));
    t.push_back(T(137, "打"));
    t.push_back(T(138, "撮"));
    t.push_back(T(139, "花指"));
    t.push_back(T(140, "刮奏"));
    t.push_back(T(141, "按"));
    t.push_back(T(142, "颤"));
    t.push_back(T(143, "揉"));
    t.push_back(T(144, "吟"));
    t.push_back(T(145, "推"));
    t.push_back(T(146, "拉"));
    t.push_back(T(147, "绰"));
    t.push_back(T(148, "注"));
    t.push_back(T(149, "带"));
    t.push_back(T(150, "擞"));
    t.push_back(T(151, "煞"));
    t.push_back(T(152, "绞"));
    t.push_back(T(153, "并"));
    t.push_back(T(154, "摘"));
    t.push_back(G(155, "scripts.flageolet", 1.5));  // 泛音 (○)
    t.push_back(T(156, "泛"));
    t.push_back(T(157, "子"));                 // 子弦
    t.push_back(T(158, "中"));                 // 中弦
    t.push_back(T(159, "老"));                 // 老弦
    t.push_back(T(160, "缠"));                 // 缠弦
    t.push_back(T(161, "大"));                 // 大指
    t.push_back(T(162, "食"));                 // 食指
    t.push_back(T(163, "无"));                 // 无名指
    t.push_back(T(164, "左"));                 // 左竹 (扬琴)
    t.push_back(T(165, "右"));                 // 右竹
    t.push_back(T(166, "轮竹"));
    t.push_back(T(167, "闷"));                 // 闷音
    t.push_back(T(168, "弹轮"));
    t.push_back(GlideUp(169));                 // 上滑音
    t.push_back(GlideDown(170));               // 下滑音
    t.push_back(GlideTurn(171));               // 回滑音
    t.push_back(T(172, "点"));                 // 点音
    t.push_back(T(173, "琶音"));
    // Bowed (二胡, 京胡, 板胡, 高胡, 中胡): bowing, strings, fingers,
    // glides, vibrato and bow strokes, positions.
    t.push_back(G(174, "scripts.downbow"));    // 拉弓 (⊓)
    t.push_back(G(175, "scripts.upbow"));      // 推弓 (V)
    t.push_back(T(176, "内"));                 // 内弦
    t.push_back(T(177, "外"));                 // 外弦
    t.push_back(G(178, "scripts.open", 1.5));       // 空弦 (○)
    t.push_back(G(179, "scripts.flageolet", 1.5));  // 泛音
    t.push_back(T(180, "一"));                 // 一指 .. 四指
    t.push_back(T(181, "二"));
    t.push_back(T(182, "三"));
    t.push_back(T(183, "四"));
    t.push_back(GlideUp(184));                 // 上滑音
    t.push_back(GlideDown(185));               // 下滑音
    t.push_back(GlideTurn(186));               // 回滑音
    t.push_back(T(187, "垫"));                 // 垫指滑音
    t.push_back(G(188, "scripts.trill"));      // 颤音
    t.push_back(T(189, "打"));                 // 打音
    t.push_back(Wave(190, 3));                 // 揉弦
    t.push_back(T(191, "压揉"));
    t.push_back(T(192, "滚揉"));
    t.push_back(Tremolo(193, 3));              // 颤弓
    t.push_back(T(194, "顿弓"));
    t.push_back(T(195, "跳弓"));
    t.push_back(T(196, "抛弓"));
    t.push_back(T(197, "拨"));                 // 拨弦
    t.push_back(T(198, "快弓"));
    t.push_back(T(199, "分弓"));
    t.push_back(T(200, "连弓"));
    t.push_back(T(201, "换把"));
    t.push_back(T(202, "一把"));
    t.push_back(T(203, "二把"));
    t.push_back(T(204, "三把"));
    t.push_back(T(205, "双弦"));
    t.push_back(T(206, "弓根"));
    t.push_back(T(207, "弓尖"));
    t.push_back(T(208, "擞音"));
    t.push_back(T(209, "碎弓"));
    t.push_back(T(210, "滑揉"));
    t.push_back(T(211, "长弓"));
    t.push_back(T(212, "短弓"));
    t.push_back(T(213, "全弓"));
    // Opera, percussion and folk music in common: the beat marks of 板眼,
    // the syllables of the gong-and-drum patterns (锣鼓经), strokes of
    // percussion playing, instruments, and the tempo terms of opera arias.
    t.push_back(T(214, "×"));                 // 板
    t.push_back(T(215, "○"));                 // 眼
    t.push_back(T(216, "散"));                 // 散板
    t.push_back(T(217, "摇"));                 // 摇板
    t.push_back(T(218, "仓"));
    t.push_back(T(219, "才"));
    t.push_back(T(220, "台"));
    t.push_back(T(221, "令"));
    t.push_back(T(222, "七"));
    t.push_back(T(223, "衣"));
    t.push_back(T(224, "大"));
    t.push_back(T(225, "八"));
    t.push_back(T(226, "龙"));
    t.push_back(T(227, "冬"));
    t.push_back(T(228, "匡"));
    t.push_back(T(229, "顷"));
    t.push_back(T(230, "乙"));
    t.push_back(T(231, "扎"));
    t.push_back(T(232, "嘟"));
    t.push_back(T(233, "崩"));
    t.push_back(T(234, "登"));
    t.push_back(T(235, "呆"));
    t.push_back(T(236, "切"));
    t.push_back(Tremolo(237, 3));              // 滚奏 (≡)
    t.push_back(T(238, "滚"));
    t.push_back(T(239, "闷"));                 // 闷击
    t.push_back(T(240, "边"));                 // 边击
    t.push_back(T(241, "轻"));
    t.push_back(T(242, "重"));
    t.push_back(T(243, "止"));                 // 止音
    t.push_back(T(244, "鼓"));
    t.push_back(T(245, "锣"));
    t.push_back(T(246, "钹"));
    t.push_back(T(247, "板"));
    t.push_back(T(248, "梆"));
    t.push_back(T(249, "起"));                 // 起板
    t.push_back(T(250, "收"));                 // 收头
    t.push_back(T(251, "转"));                 // 转板
    t.push_back(T(252, "紧打慢唱"));
    t.push_back(T(253, "叫板"));
    return t;
  }();
  return table;
}

// The Western set.
const std::vector<Entry>& WesternSetTable() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t;
    // Common symbols: articulations, fermatas, ornaments, dynamics,
    // hairpins, breath and caesura, segno and coda.
    t.push_back(G(34, "scripts.staccato"));
    t.push_back(G(35, "scripts.ustaccatissimo"));
    t.push_back(G(36, "scripts.tenuto"));
    t.push_back(G(37, "scripts.uportato"));
    t.push_back(G(38, "scripts.sforzato"));
    t.push_back(G(39, "scripts.umarcato"));
    t.push_back(G(40, "scripts.ufermata"));
    t.push_back(G(41, "scripts.ushortfermata"));
    t.push_back(G(42, "scripts.ulongfermata"));
    t.push_back(G(43, "scripts.uverylongfermata"));
    t.push_back(G(44, "scripts.trill"));
    t.push_back(Pieces(45, {Piece{"scripts.trill"}, Piece{"scripts.trill_element", 1.4, -0.9},
                            Piece{"scripts.trill_element", 2.4, -0.9}, Piece{"scripts.trill_element", 3.4, -0.9}}));
    t.push_back(G(46, "scripts.turn"));
    t.push_back(G(47, "scripts.reverseturn"));
    t.push_back(G(48, "scripts.slashturn"));
    t.push_back(G(49, "scripts.mordent"));
    t.push_back(G(50, "scripts.prall"));
    t.push_back(G(51, "scripts.prallprall"));
    t.push_back(G(52, "scripts.prallmordent"));
    t.push_back(G(53, "scripts.upprall"));
    t.push_back(L(54, "ppp"));
    t.push_back(L(55, "pp"));
    t.push_back(L(56, "p"));
    t.push_back(L(57, "mp"));
    t.push_back(L(58, "mf"));
    t.push_back(L(59, "f"));
    t.push_back(L(60, "ff"));
    t.push_back(L(61, "fff"));
    t.push_back(L(62, "sf"));
    t.push_back(L(63, "sfz"));
    t.push_back(L(64, "fp"));
    t.push_back(L(65, "sfp"));
    t.push_back(L(66, "fz"));
    t.push_back(L(67, "rfz"));
    t.push_back(Hairpin(68, true));   // crescendo
    t.push_back(Hairpin(69, false));  // diminuendo
    t.push_back(G(70, "scripts.rcomma"));           // breath mark
    t.push_back(G(71, "scripts.caesura.straight")); // caesura
    t.push_back(G(72, "scripts.segno"));
    t.push_back(G(73, "scripts.coda"));
    // Wind and brass: breath, stopped and open, harmonics, tonguing,
    // flutter, vibrato, jazz articulations, mutes, extended techniques.
    t.push_back(G(74, "scripts.rvarcomma"));      // breath mark
    t.push_back(G(75, "scripts.caesura.curved"));
    t.push_back(G(76, "scripts.open"));           // open (unstopped)
    t.push_back(G(77, "scripts.stopped"));        // stopped (+)
    t.push_back(G(78, "scripts.halfopen"));       // half-stopped
    t.push_back(G(79, "scripts.flageolet"));      // harmonic
    t.push_back(T(80, "T"));                      // single tonguing
    t.push_back(T(81, "T K"));                    // double tonguing
    t.push_back(T(82, "T T K"));                  // triple tonguing
    t.push_back(Tremolo(83, 3));                  // flutter tongue
    t.push_back(I(84, "flz."));
    t.push_back(Wave(85, 3));                     // vibrato
    t.push_back(I(86, "vib."));
    t.push_back(I(87, "senza vib."));
    t.push_back(Bend(88, 1, false));              // fall
    t.push_back(Bend(89, -1, false));             // doit
    t.push_back(Bend(90, 1, true));               // scoop
    t.push_back(Bend(91, -1, true));              // plop
    t.push_back(I(92, "gliss."));
    t.push_back(Wave(93, 2, 1.5));                // shake
    t.push_back(I(94, "con sord."));
    t.push_back(I(95, "senza sord."));
    t.push_back(I(96, "open"));
    t.push_back(I(97, "cuivré"));
    t.push_back(I(98, "bells up"));
    t.push_back(I(99, "a2"));
    t.push_back(I(100, "tutti"));
    t.push_back(I(101, "solo"));
    t.push_back(I(102, "slap"));
    t.push_back(I(103, "key cl."));
    t.push_back(I(104, "overblow"));
    t.push_back(I(105, "mult."));
    t.push_back(I(106, "air"));
    t.push_back(I(107, "growl"));
    t.push_back(I(108, "bend"));
    t.push_back(S(109, ArrowPath({{0, 0.9}, {0, -0.9}})));  // lip up
    t.push_back(S(110, ArrowPath({{0, -0.9}, {0, 0.9}})));  // lip down
    t.push_back(I(111, "echo"));
    t.push_back(I(112, "cup m."));
    t.push_back(I(113, "harmon m."));
    // Plucked (guitar, harp, mandolin): right-hand fingers, left-hand
    // fingers, string numbers, barrés, harmonics, arpeggios, pick strokes,
    // tremolo, damping and the harp's and guitar's own terms.
    t.push_back(I(114, "p"));
    t.push_back(I(115, "i"));
    t.push_back(I(116, "m"));
    t.push_back(I(117, "a"));
    t.push_back(I(118, "c"));
    t.push_back(Finger(119, "zero"));             // open string
    t.push_back(Finger(120, "one"));
    t.push_back(Finger(121, "two"));
    t.push_back(Finger(122, "three"));
    t.push_back(Finger(123, "four"));
    t.push_back(T(124, "①"));                    // string numbers
    t.push_back(T(125, "②"));
    t.push_back(T(126, "③"));
    t.push_back(T(127, "④"));
    t.push_back(T(128, "⑤"));
    t.push_back(T(129, "⑥"));
    t.push_back(T(130, "C"));                     // barré
    t.push_back(T(131, "½C"));
    t.push_back(T(132, "CII"));
    t.push_back(T(133, "CV"));
    t.push_back(T(134, "CVII"));
    t.push_back(G(135, "scripts.snappizzicato"));
    t.push_back(G(136, "scripts.stopped"));       // left-hand pizzicato, damp
    t.push_back(G(137, "scripts.flageolet"));     // natural harmonic
    t.push_back(I(138, "harm."));
    t.push_back(T(139, "A.H."));                  // artificial harmonic
    t.push_back(T(140, "N.H."));                  // natural harmonic
    t.push_back(Arpeggio(141, 0));
    t.push_back(Arpeggio(142, -1));               // arpeggio upwards
    t.push_back(Arpeggio(143, 1));                // arpeggio downwards
    t.push_back(G(144, "scripts.downbow"));       // pick down
    t.push_back(G(145, "scripts.upbow"));         // pick up
    t.push_back(Tremolo(146, 1));
    t.push_back(Tremolo(147, 2));
    t.push_back(Tremolo(148, 3));
    t.push_back(I(149, "l.v."));
    t.push_back(I(150, "étouffé"));
    t.push_back(I(151, "p.d.l.t."));
    t.push_back(I(152, "xyl."));
    t.push_back(I(153, "bisb."));
    t.push_back(I(154, "gliss."));
    t.push_back(S(155, {Seg(-1.0, 0.5, 1.0, -0.5)}));  // slide
    t.push_back(T(156, "H"));                     // hammer-on
    t.push_back(T(157, "P"));                     // pull-off
    t.push_back(T(158, "T"));                     // tap
    t.push_back(T(159, "P.M."));                  // palm mute
    t.push_back(I(160, "rasg."));
    t.push_back(I(161, "golpe"));
    t.push_back(Wave(162, 2, 1.5));               // wide vibrato
    t.push_back(S(163, ArrowPath({{-0.8, 0.8}, {0, 0.8}, {0.6, -0.8}})));   // bend
    t.push_back(S(164, ArrowPath({{-0.8, -0.8}, {0, -0.8}, {0.6, 0.8}})));  // release
    t.push_back(I(165, "pont."));
    t.push_back(I(166, "tasto"));
    t.push_back(I(167, "ord."));
    t.push_back(G(168, "noteheads.s2cross"));     // dead note
    t.push_back(T(169, "⊕"));                    // damp (harp)
    t.push_back(I(170, "damp"));
    t.push_back(I(171, "trem."));
    t.push_back(I(172, "strum"));
    t.push_back(I(173, "plett."));
    // Bowed: bowings, bow strokes and placements, mutes, tremolo,
    // pizzicati, harmonics, fingers, strings.
    t.push_back(G(174, "scripts.downbow"));
    t.push_back(G(175, "scripts.upbow"));
    t.push_back(I(176, "pizz."));
    t.push_back(I(177, "arco"));
    t.push_back(I(178, "col legno"));
    t.push_back(I(179, "c.l.b."));
    t.push_back(I(180, "sul pont."));
    t.push_back(I(181, "sul tasto"));
    t.push_back(I(182, "con sord."));
    t.push_back(I(183, "senza sord."));
    t.push_back(I(184, "spicc."));
    t.push_back(I(185, "martelé"));
    t.push_back(I(186, "sautillé"));
    t.push_back(I(187, "ricochet"));
    t.push_back(I(188, "détaché"));
    t.push_back(I(189, "louré"));
    t.push_back(Tremolo(190, 1));
    t.push_back(Tremolo(191, 2));
    t.push_back(Tremolo(192, 3));
    t.push_back(G(193, "scripts.snappizzicato"));
    t.push_back(G(194, "scripts.stopped"));       // left-hand pizzicato
    t.push_back(G(195, "scripts.flageolet"));     // harmonic
    t.push_back(Finger(196, "zero"));             // open string
    t.push_back(Finger(197, "one"));
    t.push_back(Finger(198, "two"));
    t.push_back(Finger(199, "three"));
    t.push_back(Finger(200, "four"));
    t.push_back(G(201, "scripts.thumb"));         // thumb position
    t.push_back(T(202, "I"));                     // strings
    t.push_back(T(203, "II"));
    t.push_back(T(204, "III"));
    t.push_back(T(205, "IV"));
    t.push_back(I(206, "sul G"));
    t.push_back(I(207, "flaut."));
    t.push_back(I(208, "div."));
    t.push_back(I(209, "unis."));
    t.push_back(I(210, "ord."));
    t.push_back(I(211, "molto vib."));
    t.push_back(I(212, "au talon"));
    t.push_back(I(213, "punta d'arco"));
    // Common to all instruments: pedal, octave signs, and the tempo,
    // expression and repeat words.
    t.push_back(Pieces(214, {Piece{"pedal.Ped"}, Piece{"pedal..", 3.2, 0}}));  // Ped.
    t.push_back(G(215, "pedal.*"));               // pedal release
    t.push_back(I(216, "una corda"));
    t.push_back(I(217, "tre corde"));
    t.push_back(I(218, "sost. Ped."));
    t.push_back(I(219, "8va"));
    t.push_back(I(220, "8vb"));
    t.push_back(I(221, "15ma"));
    t.push_back(I(222, "loco"));
    t.push_back(I(223, "cresc."));
    t.push_back(I(224, "dim."));
    t.push_back(I(225, "rit."));
    t.push_back(I(226, "rall."));
    t.push_back(I(227, "accel."));
    t.push_back(I(228, "a tempo"));
    t.push_back(I(229, "Tempo I"));
    t.push_back(I(230, "rubato"));
    t.push_back(I(231, "meno mosso"));
    t.push_back(I(232, "più mosso"));
    t.push_back(I(233, "poco a poco"));
    t.push_back(I(234, "sub."));
    t.push_back(I(235, "sempre"));
    t.push_back(I(236, "dolce"));
    t.push_back(I(237, "espress."));
    t.push_back(I(238, "cantabile"));
    t.push_back(I(239, "legato"));
    t.push_back(I(240, "leggiero"));
    t.push_back(I(241, "marc."));
    t.push_back(I(242, "ten."));
    t.push_back(I(243, "sim."));
    t.push_back(I(244, "morendo"));
    t.push_back(I(245, "smorz."));
    t.push_back(I(246, "Fine"));
    t.push_back(I(247, "D.C. al Fine"));
    t.push_back(I(248, "D.S. al Coda"));
    t.push_back(I(249, "To Coda"));
    t.push_back(I(250, "D.S."));
    t.push_back(G(251, "scripts.varcoda"));
    t.push_back(G(252, "scripts.espr"));          // espressivo swell
    t.push_back(L(253, "sffz"));
    return t;
  }();
  return table;
}

const std::vector<Entry>& PaletteSetTable(int font) { return font == 2 ? ChineseSetTable() : WesternSetTable(); }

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

// The largest font file read: a music font takes a few hundred kilobytes.
constexpr size_t kLargestFontFileBytes = size_t{16} << 20;

struct FreeTypeFonts {
  FT_Library library = nullptr;
  // The fonts' bytes, which their faces read from for as long as they live.
  std::vector<char> musicBytes, braceBytes;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> music, brace;
  std::string musicPath;
  FreeTypeFonts() {
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return;
    }
    musicPath = FindFile("emmentaler-20.otf");
    music.reset(Open(musicPath, musicBytes));
    brace.reset(Open(FindFile("emmentaler-brace.otf"), braceBytes));
  }
  ~FreeTypeFonts() {
    music.reset();
    brace.reset();
    if (library) FT_Done_FreeType(library);
  }
  // The font at path, read whole into bytes: a plain file of a font's size
  // (a folder named in the environment may hold anything under the name).
  FT_Face Open(const std::string& path, std::vector<char>& bytes) {
    if (path.empty() || !library) return nullptr;
    if (ReadWholePlainFile(path, kLargestFontFileBytes, bytes) != WholeFileRead::Read) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()),
                           0, &face) != 0)
      return nullptr;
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

// The brace of the brace font whose height comes nearest to `units`. The
// braces' heights are measured once: each takes a glyph load, and there are
// hundreds.
bool LoadBrace(double units, QPainterPath& out) {
  FT_Face face = Fonts().brace.get();
  if (!face) return false;
  static const std::vector<std::pair<FT_UInt, double>> heights = [face] {
    std::vector<std::pair<FT_UInt, double>> all;
    for (int k = 0; k < 1000; ++k) {
      const std::string name = "brace" + std::to_string(k);
      FT_UInt index = NameIndex(face, name.c_str());
      if (index == 0) break;
      if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) continue;
      all.emplace_back(index, static_cast<double>(face->glyph->metrics.height));
    }
    return all;
  }();
  FT_UInt best = 0;
  double bestDiff = 1e18;
  for (const auto& [index, h] : heights) {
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
  if (e.text) {
    // A text of the palette sets, in the CJK substitute face, drawn at
    // kTextEm staff spaces to the em and narrowed to kTextMaxWidth.
    if (QGuiApplication::instance() == nullptr) return s;
    const bool serif = e.face == kSerifItalicFace;
    QFont font = MakeTextFont(serif ? "宋体" : "黑体", 0, false, serif);
    font.setPixelSize(100);
    QPainterPath text;
    text.addText(0, 0, font, QString::fromUtf8(e.text));
    if (text.isEmpty()) return s;
    double em = kTextEm;
    const double w = text.boundingRect().width() / 100 * em;
    if (w > kTextMaxWidth) em *= kTextMaxWidth / w;
    path.addPath(QTransform::fromScale(em / 100, em / 100).map(text));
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
  if (e.inkWidth > 0) {
    // Scaled about the first piece's origin, which keeps its place (a clef's
    // line, a head's centre line).
    const QRectF raw = path.boundingRect();
    const double kx = e.inkWidth / raw.width();
    const double ky = e.inkHeight > 0 ? e.inkHeight / raw.height() : kx;
    const QPointF o = e.pieces.empty() ? QPointF() : QPointF(e.pieces[0].dx, e.pieces[0].dy);
    path.translate(-o);
    path = QTransform::fromScale(kx, ky).map(path);
    path.translate(o);
  }
  const QRectF ink = path.boundingRect();
  if (e.align == kCentreX) path.translate(-ink.center().x(), 0);
  if (e.align == kCentreXY) path.translate(-ink.center().x(), -ink.center().y());
  if (e.align == kEndsRight) path.translate(kSignReach - ink.right(), 0);
  path.translate(0, e.nudgeY);
  const QRectF placed = path.boundingRect();
  if (e.advance > 0)
    s.advance = e.advance;
  else if (e.cellInset > 0)
    s.advance = placed.width() - e.cellInset;
  else if (e.align == kAsPlaced || e.align == kEndsRight)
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
  const int key = font * 1000 + code;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const Entry* e = FindEntry(font, code);
  if (!e) return none;
  // Texts need the application's fonts; none are kept before it exists.
  if (e->text && QGuiApplication::instance() == nullptr) return none;
  return cache.emplace(key, Build(*e)).first->second;
}

}  // namespace

int MusicFontNumber(const std::string& faceName) {
  // Asked for every text and glyph drawn: the length and the last character
  // first, the common part only when they fit.
  if (faceName.size() != 8) return 0;
  const char last = faceName[7];
  if (last < '1' || last > '3' || faceName.compare(0, 7, "Tvfontw") != 0) return 0;
  return last - '0';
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

double MusicStemThickness(double size) { return kStem * kSpacePerSize * size; }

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

std::string PaletteSymbolText(int font, int code) {
  if (font != 2 && font != 3) return {};
  const Entry* e = FindEntry(font, code);
  return e && e->text ? std::string(e->text) : std::string();
}
