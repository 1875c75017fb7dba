#include "ink_collisions.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "dialogs/print_score.h"
#include "model/line_map.h"
#include "engraving/redraw_score.h"
#include "model/page_coordinates.h"
#include "model/page_settings.h"
#include "model/layout_values.h"
#include "model/page_table.h"
#include "platform/surfaces.h"

namespace {

// Inks that meet by less than this (twips, 0.05 mm) only touch: the
// rounding of a glyph's outline to the device's pixels.
constexpr double kTouch = 3;

bool NoteKind(InkKind k) {
  switch (k) {
    case InkKind::kHead: case InkKind::kRest: case InkKind::kStem: case InkKind::kFlag: case InkKind::kLedger:
    case InkKind::kSlash:
      return true;
    default:
      return false;
  }
}

// What a staff line runs through.
bool CrossesStaffLines(InkKind k) {
  switch (k) {
    case InkKind::kHead: case InkKind::kRest: case InkKind::kSign: case InkKind::kStem: case InkKind::kFlag:
    case InkKind::kSlash: case InkKind::kBeam: case InkKind::kArc: case InkKind::kBarLine: case InkKind::kClef:
    case InkKind::kKey: case InkKind::kMetre:
      return true;
    default:
      return false;
  }
}

bool Pair(const InkTag& a, const InkTag& b, InkKind x, InkKind y) {
  return (a.kind == x && b.kind == y) || (a.kind == y && b.kind == x);
}

// The ink of an item grown (or shrunk, negative) by d on every side.
QRectF Grown(const QRectF& r, double d) { return r.adjusted(-d, -d, d, d); }

// The square of side 2r about p, as a rectangle.
QRectF Around(const QPointF& p, double r) { return QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r); }

// Points along a path no farther apart than `step`.
std::vector<QPointF> Dense(const std::vector<QPointF>& path, double step) {
  std::vector<QPointF> out;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const QPointF a = path[i], b = path[i + 1];
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
    for (int k = 0; k < n; ++k) out.push_back(a + (b - a) * (static_cast<double>(k) / n));
  }
  if (!path.empty()) out.push_back(path.back());
  return out;
}

// True when the pen along d's path meets the rectangle r.
bool PathMeetsRect(const Drawn& d, const QRectF& r) {
  const double half = std::max(0.0, d.penWidth / 2 - kTouch);
  for (const QPointF& p : Dense(d.path, std::max(1.0, half)))
    if (Grown(r, half).contains(p)) return true;
  return false;
}

bool PathMeetsOutline(const Drawn& d, const QPainterPath& outline) {
  const double half = std::max(0.5, d.penWidth / 2 - kTouch);
  for (const QPointF& p : Dense(d.path, std::max(1.0, half)))
    if (outline.boundingRect().intersects(Around(p, half)) && outline.intersects(Around(p, half))) return true;
  return false;
}

bool PathMeetsPath(const Drawn& a, const Drawn& b) {
  const double reach = std::max(0.0, a.penWidth / 2 + b.penWidth / 2 - kTouch);
  const std::vector<QPointF> pa = Dense(a.path, std::max(1.0, reach)), pb = Dense(b.path, std::max(1.0, reach));
  for (const QPointF& p : pa)
    for (const QPointF& q : pb)
      if (std::hypot(p.x() - q.x(), p.y() - q.y()) < reach) return true;
  return false;
}

// Whether the two inks overlap: glyphs by their outlines, curves and slanted
// lines along their pens, texts and straight lines by their rectangles.
bool InksMeet(const Drawn& a, const Drawn& b) {
  const QRectF both = Grown(a.ink, -kTouch).intersected(Grown(b.ink, -kTouch));
  if (both.isEmpty()) return false;
  const bool pa = !a.path.empty(), pb = !b.path.empty();
  const bool oa = !a.outline.isEmpty(), ob = !b.outline.isEmpty();
  if (pa && pb) return PathMeetsPath(a, b);
  if (pa) return ob ? PathMeetsOutline(a, b.outline) : PathMeetsRect(a, Grown(b.ink, -kTouch));
  if (pb) return oa ? PathMeetsOutline(b, a.outline) : PathMeetsRect(b, Grown(a.ink, -kTouch));
  if (oa && ob) return a.outline.intersects(b.outline);
  if (oa) return a.outline.intersects(Grown(b.ink, -kTouch));
  if (ob) return b.outline.intersects(Grown(a.ink, -kTouch));
  return true;
}

bool Same(const InkTag& a, const InkTag& b) {
  return a.kind == b.kind && a.arc == b.arc && a.shown == b.shown && a.column == b.column && a.row == b.row &&
         a.column2 == b.column2;
}

bool Before(const Drawn& a, const Drawn& b) {
  const InkTag &x = a.tag, &y = b.tag;
  if (x.shown != y.shown) return x.shown < y.shown;
  if (x.column != y.column) return x.column < y.column;
  if (x.kind != y.kind) return x.kind < y.kind;
  if (x.arc != y.arc) return x.arc < y.arc;
  return x.row < y.row;
}

}  // namespace

const char* InkKindName(InkKind kind) {
  switch (kind) {
    case InkKind::kOther: return "unnamed";
    case InkKind::kHead: return "head";
    case InkKind::kRest: return "rest";
    case InkKind::kSign: return "sign";
    case InkKind::kDot: return "dot";
    case InkKind::kStem: return "stem";
    case InkKind::kFlag: return "flag";
    case InkKind::kLedger: return "ledger line";
    case InkKind::kSlash: return "slash";
    case InkKind::kMark: return "mark";
    case InkKind::kBeam: return "beam";
    case InkKind::kArc: return "arc";
    case InkKind::kBarLine: return "bar line";
    case InkKind::kStaffLine: return "staff line";
    case InkKind::kLyric: return "lyric";
    case InkKind::kText: return "text";
    case InkKind::kLabel: return "label";
    case InkKind::kHeading: return "heading";
    case InkKind::kClef: return "clef";
    case InkKind::kKey: return "key";
    case InkKind::kMetre: return "metre";
    case InkKind::kDigit: return "digit";
    case InkKind::kDigitLine: return "digit line";
    case InkKind::kOctaveDot: return "octave dot";
    case InkKind::kBracket: return "bracket";
    case InkKind::kEditing: return "editing mark";
  }
  return "?";
}

const char* InkArcName(InkArc arc) {
  switch (arc) {
    case InkArc::kNone: return "arc";
    case InkArc::kSlur: return "slur";
    case InkArc::kTie: return "tie";
    case InkArc::kTuplet: return "tuplet";
  }
  return "?";
}

std::string InkItemName(const Drawn& d) {
  const InkTag& t = d.tag;
  const char* kind = t.kind == InkKind::kArc ? InkArcName(t.arc) : InkKindName(t.kind);
  std::string s = std::string(kind) + " @" + std::to_string(t.shown) + " c" + std::to_string(t.column);
  if (t.column2 != t.column) s += "-" + std::to_string(t.column2);
  s += " r" + std::to_string(t.row);
  return s;
}

std::string InkCollisionName(const InkCollision& c) {
  const bool swap = Before(c.b, c.a);
  return InkItemName(swap ? c.b : c.a) + " / " + InkItemName(swap ? c.a : c.b);
}

bool InkBelongsTogether(const InkTag& a, const InkTag& b) {
  return InkBelongsTogether(a, b, QRectF(), QRectF());
}

bool InkBelongsTogether(const InkTag& a, const InkTag& b, const QRectF& inkA, const QRectF& inkB) {
  if (Same(a, b)) return true;
  const bool sameLine = a.shown == b.shown;
  // A chord's heads with their stem, flag, slash and ledger lines; and its
  // heads a third or more apart, which touch at their rims (a head is a
  // little taller than a staff space).
  if (sameLine && a.column == b.column && NoteKind(a.kind) && NoteKind(b.kind)) {
    const bool headA = a.kind == InkKind::kHead || a.kind == InkKind::kRest;
    const bool headB = b.kind == InkKind::kHead || b.kind == InkKind::kRest;
    if (!(headA && headB)) return true;
    if (a.kind == InkKind::kHead && b.kind == InkKind::kHead && std::abs(a.row - b.row) >= 2) return true;
  }
  if (a.kind == InkKind::kStaffLine) return CrossesStaffLines(b.kind);
  if (b.kind == InkKind::kStaffLine) return CrossesStaffLines(a.kind);
  if (sameLine && Pair(a, b, InkKind::kBeam, InkKind::kStem)) {
    const InkTag& beam = a.kind == InkKind::kBeam ? a : b;
    const InkTag& stem = a.kind == InkKind::kBeam ? b : a;
    return stem.column >= beam.column && stem.column <= beam.column2;
  }
  if (sameLine && (a.kind == InkKind::kArc || b.kind == InkKind::kArc)) {
    const InkTag& arc = a.kind == InkKind::kArc ? a : b;
    const InkTag& other = a.kind == InkKind::kArc ? b : a;
    if (other.kind == InkKind::kHead || other.kind == InkKind::kStem || other.kind == InkKind::kFlag ||
        other.kind == InkKind::kDigit)
      return std::abs(other.column - arc.column) <= 1 || std::abs(other.column - arc.column2) <= 1;
    // A tie or slur runs on over the bar lines between its ends.
    if (other.kind == InkKind::kBarLine) return other.column > arc.column && other.column <= arc.column2;
  }
  if (sameLine && a.column == b.column && Pair(a, b, InkKind::kBarLine, InkKind::kBracket)) return true;
  // A bar line that joins a staff to the staff above it (taller than a
  // staff by more than a space) runs through the gap between them; a tie,
  // slur or hairpin, or an octave line's dotted line, that stands in the gap
  // runs on over it where it passes between the span's ends, the bar line
  // reaching past it on both sides: on the span's own line (the bar line
  // of the staff under it) or the line after (the staff under it). Where
  // the joining bar line is the one that runs through the upper staff too
  // (numbered lines drawn without staff lines have no bar line of their
  // own), a tie or slur of that staff runs on over it between its ends as
  // over its own line's bar line, wherever it crosses it.
  if (Pair(a, b, InkKind::kBarLine, InkKind::kArc) || Pair(a, b, InkKind::kBarLine, InkKind::kText)) {
    const bool barFirst = a.kind == InkKind::kBarLine;
    const InkTag &bar = barFirst ? a : b, &span = barFirst ? b : a;
    const QRectF &barInk = barFirst ? inkA : inkB, &spanInk = barFirst ? inkB : inkA;
    const bool reachesPast = barInk.top() < spanInk.top() && barInk.bottom() > spanInk.bottom();
    const bool throughItsStaff = span.kind == InkKind::kArc && bar.shown == span.shown + 1 &&
                                 barInk.top() < spanInk.bottom() && barInk.bottom() > spanInk.bottom();
    if (span.column2 != span.column && bar.column > span.column && bar.column <= span.column2 &&
        (bar.shown == span.shown || bar.shown == span.shown + 1) && !barInk.isEmpty() &&
        barInk.height() > 10.0 * RowSpacing && (reachesPast || throughItsStaff))
      return true;
  }
  // An octave line (a text span on its signs' row) joins its sign and its
  // end's hook.
  if (sameLine && a.kind == InkKind::kText && b.kind == InkKind::kText && a.row == b.row &&
      (a.column2 != a.column || b.column2 != b.column)) {
    const InkTag& span = a.column2 != a.column ? a : b;
    const InkTag& end = a.column2 != a.column ? b : a;
    if (end.column2 == end.column && (end.column == span.column || end.column == span.column2)) return true;
  }
  // The ledger lines of neighbouring notes at one height, each half a column
  // either side of its note at least, join as one line.
  if (sameLine && a.kind == InkKind::kLedger && b.kind == InkKind::kLedger && a.column != b.column && !inkA.isEmpty() &&
      std::abs(inkA.top() - inkB.top()) < 1 && std::abs(inkA.bottom() - inkB.bottom()) < 1)
    return true;
  // A beat group's time line runs on in its digits' underlines.
  if (sameLine && a.kind == InkKind::kDigitLine && b.kind == InkKind::kDigitLine && !inkA.isEmpty() &&
      std::abs(inkA.top() - inkB.top()) < 1 && std::abs(inkA.bottom() - inkB.bottom()) < 1)
    return true;
  return false;
}

std::vector<InkCollision> FindInkCollisions(const RecordingSurface& s, size_t first, size_t last) {
  std::vector<Drawn> items;
  for (Drawn& d : WhatWasDrawn(s))
    if (d.op >= first && d.op <= last && !d.white && d.tag.kind != InkKind::kEditing && !d.ink.isEmpty())
      items.push_back(std::move(d));
  std::sort(items.begin(), items.end(), [](const Drawn& a, const Drawn& b) { return a.ink.left() < b.ink.left(); });
  std::vector<InkCollision> found;
  std::set<std::string> named;
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t k = i + 1; k < items.size() && items[k].ink.left() < items[i].ink.right(); ++k) {
      const Drawn &a = items[i], &b = items[k];
      // The lines of one text start at one place across and stand one under
      // another, and the characters of one syllable stand each at its own
      // place beside the others: lines or characters printed over each other
      // collide.
      const bool piecesOfOneText = a.printed && b.printed && Same(a.tag, b.tag) &&
                                   (a.at.x() == b.at.x() || a.tag.kind == InkKind::kLyric);
      if ((!piecesOfOneText && InkBelongsTogether(a.tag, b.tag, a.ink, b.ink)) || !InksMeet(a, b)) continue;
      InkCollision c{a, b, a.ink.intersected(b.ink)};
      // One report for each pair of owners.
      if (named.insert(InkCollisionName(c)).second) found.push_back(std::move(c));
    }
  std::sort(found.begin(), found.end(),
            [](const InkCollision& x, const InkCollision& y) { return InkCollisionName(x) < InkCollisionName(y); });
  return found;
}

std::string DescribeInkCollisions(const std::vector<InkCollision>& found, size_t most) {
  std::string text;
  for (size_t i = 0; i < found.size() && i < most; ++i) {
    const QRectF& r = found[i].overlap;
    text += "  \"" + InkCollisionName(found[i]) + "\" at (" + std::to_string(std::lround(r.left())) + "," +
            std::to_string(std::lround(r.top())) + ") " + std::to_string(std::lround(r.width())) + "x" +
            std::to_string(std::lround(r.height())) + " twips\n";
  }
  if (found.size() > most) text += "  and " + std::to_string(found.size() - most) + " more\n";
  return text;
}

void ExpectNoInkCollisions(const RecordingSurface& s, const std::string& where, const std::vector<std::string>& known,
                           size_t first, size_t last) {
  const std::vector<InkCollision> found = FindInkCollisions(s, first, last);
  std::vector<InkCollision> unknown;
  std::set<std::string> seen;
  for (const InkCollision& c : found) {
    const std::string name = InkCollisionName(c);
    seen.insert(name);
    if (std::find(known.begin(), known.end(), name) == known.end()) unknown.push_back(c);
  }
  EXPECT_TRUE(unknown.empty()) << where << ": " << unknown.size() << " collisions\n" << DescribeInkCollisions(unknown);
  for (const std::string& k : known)
    EXPECT_TRUE(seen.count(k) != 0) << where << ": the known collision \"" << k << "\" no longer occurs";
}

void DrawShownPage(bool printing) {
  CurrentPage = 0;
  PageTable(0) = PageRecord{0, ScreenLineCount, ScreenLineCount};
  PrintFlag = printing ? 1 : 0;
  PrintMode = printing ? 1 : 0;
  // The lines the window shows go on one sheet of the taller paper (A4),
  // whatever paper a print run before left its height for: a page's foot
  // would cut a line that pagination moves to the next page.
  const int32_t height = PageHeight;
  PageHeight = 16845;
  int32_t zero = 0;
  RedrawScore(zero, zero, zero, zero);
  PageHeight = height;
  PrintFlag = 0;
  PrintMode = 0;
}

void DrawShownOnWindowAndPaper(RecordingSurface& window, RecordingSurface& paper) {
  Surface* const savedMain = MainSurface;
  Surface* const savedOutput = OutputTarget;
  const int32_t savedPage = CurrentPage;
  const PageRecord savedRecord = PageTable(0);
  MainSurface = &window;
  OutputTarget = &paper;
  for (const bool printing : {false, true}) DrawShownPage(printing);
  MainSurface = savedMain;
  OutputTarget = savedOutput;
  CurrentPage = savedPage;
  PageTable(0) = savedRecord;
}

void ExpectNoInkCollisionsOnWindowAndPaper(const std::string& where, const std::vector<std::string>& knownWindow,
                                           const std::vector<std::string>& knownPaper) {
  RecordingSurface window(15.0), paper(1440.0 / 600, true, 600);
  DrawShownOnWindowAndPaper(window, paper);
  ExpectNoInkCollisions(window, where + ", window", knownWindow);
  ExpectNoInkCollisions(paper, where + ", paper", knownPaper);
}

namespace {
RecordingSurface* g_printedPaper = nullptr;
std::vector<size_t> g_printedPageStarts;
}  // namespace

// The pages PrintEveryPage prints (all where negative).
int g_pagesToPrint = -1;

std::vector<size_t> PrintEveryPage(RecordingSurface& paper, int pages) {
  Surface* const savedOutput = OutputTarget;
  const PrinterSide savedPrinter = Printer;
  OutputTarget = &paper;
  g_printedPaper = &paper;
  g_printedPageStarts = {paper.ops.size()};
  Printer = PrinterSide{};
  g_pagesToPrint = pages;
  Printer.ChoosePages = [](int highest, int& first, int& last, int& copies) {
    first = 0;
    last = g_pagesToPrint < 0 ? highest : std::min(highest, g_pagesToPrint - 1);
    copies = 1;
    return true;
  };
  Printer.NewPage = [] { g_printedPageStarts.push_back(g_printedPaper->ops.size()); };
  PrintMode = 1;
  PrintScore();
  PrintMode = 0;
  g_printedPageStarts.push_back(paper.ops.size());
  Printer = savedPrinter;
  OutputTarget = savedOutput;
  g_printedPaper = nullptr;
  return g_printedPageStarts;
}

void ExpectStaffClosedByItsBar(const std::string& where, int line, int column) {
  RecordingSurface window(15.0), paper(1440.0 / 600, true, 600);
  Surface* const savedMain = MainSurface;
  MainSurface = &window;
  DrawShownPage(false);
  MainSurface = savedMain;
  const std::vector<size_t> starts = PrintEveryPage(paper);
  struct Side {
    const char* name;
    std::vector<StaffLineEnd> ends;
    double pixel;
  };
  const size_t pages = starts.size();
  const Side sides[] = {{"window", BottomStaffEnds(WhatWasDrawn(window), LineMapInverse(line)), 15.0},
                        {"paper", BottomStaffEnds(WhatWasDrawn(paper), -1, starts[pages - 2], starts[pages - 1]), 60.0}};
  for (const Side& side : sides) {
    EXPECT_EQ(side.ends.size(), 5u) << where << ", " << side.name;
    for (const StaffLineEnd& e : side.ends) {
      EXPECT_GT(e.barRight, 0) << where << ", " << side.name << ": no bar line across the staff line at y " << e.y;
      EXPECT_NEAR(e.staffRight, e.barRight, side.pixel)
          << where << ", " << side.name << ": the staff line at y " << e.y << " ends at x " << e.staffRight
          << ", its bar line at x " << e.barRight;
      if (column >= 0)
        EXPECT_EQ(e.barColumn, column) << where << ", " << side.name << ": the last bar line across the staff line at y "
                                       << e.y << " stands at column " << e.barColumn;
    }
  }
}

std::vector<std::vector<InkCollision>> PrintedPagesCollisions(int pagesPrinted) {
  RecordingSurface paper(1440.0 / 600, true, 600);
  const std::vector<size_t> starts = PrintEveryPage(paper, pagesPrinted);
  std::vector<std::vector<InkCollision>> pages;
  for (size_t p = 0; p + 1 < starts.size(); ++p) pages.push_back(FindInkCollisions(paper, starts[p], starts[p + 1] - 1));
  return pages;
}
