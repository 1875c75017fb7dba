#include "engraving/header_room.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drawing/digit_marks.h"
#include "drawing/pass_surface.h"
#include "drawing/note_glyphs.h"
#include "engraving/chord_column.h"
#include "engraving/clef_key_drawing.h"
#include "model/editor_modes.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "notation/arc_pairing.h"
#include "notation/chord_signs.h"
#include "notation/digit_shift.h"
#include "notation/palette_symbols.h"
#include "platform/music_glyphs.h"
#include "platform/vb.h"

namespace {

// Nothing of a cell stands further left of its column's x than this (twips):
// a chord's signs in three columns and a head moved aside for a second.
constexpr double kFarthestLeft = 750;

// The ink of a number of the metre printed as the line start prints it, its
// cell's top-left at (0, 0), measured in the metre's face at the window's
// resolution, whose face the metre keeps on every surface.
QRectF NumberInk(Single value, double& cellHeight) {
  const TextInkMeasure m = WindowTextInk(kMetreFace, kMetrePoints * Zoom, vb::Str(value).substr(1));
  cellHeight = m.cellHeight;
  return m.ink;
}

// The metre the first system starts with: the score's own.
std::pair<Single, Single> FirstSystemMetre() {
  const ChangeMark& initial = ChangeMarkTable.Read(0);
  if (initial.Used == 1) return {static_cast<Single>(initial.MetreNum), static_cast<Single>(initial.MetreDen)};
  return {Sz(kMetreNumerator), Sz(kMetreDenominator)};
}

// The ink (twips) of a glyph of the first music font centred on (x, y).
QRectF GlyphBox(int glyph, double points, double x, double y) {
  const MusicGlyph g = LookupMusicGlyph(1, glyph, points);
  if (!g.found) return {};
  const QRectF r = g.outline.boundingRect();
  return QRectF(x - 10 * r.width(), y - 10 * r.height(), 20 * r.width(), 20 * r.height());
}

// The glyph a free sign or a mark of the tools draws at its place, or 0.
int SignGlyphOfCode(int code) {
  switch (code) {
    case 7: return 96;
    case 8: return 51;
    case 9: return 53;
    case 10: return 54;
    case 12: return 52;
    case 13: return 55;
    case 14: case 15: return 82;
    case 91: return 78;
    case 96: return 109;
    case 100: return 88;
    case 103: return 90;
    case 105: return 87;
    default: return 0;
  }
}

// The boxes of the digits of a line and of their marks, worked out the first
// time a column holds a digit: most lines hold none.
struct LineDigits {
  int32_t line, position;
  bool known = false;
  std::vector<TwipsRect> boxes;
  bool restPlaced = false;  // a whole rest was placed by its bar
  const std::vector<TwipsRect>& Boxes() {
    if (!known) boxes = DigitMarkBoxes(line, position, DigitShiftX);
    known = true;
    return boxes;
  }
};

// The row of the staff's middle line.
constexpr int32_t kMiddleLineRow = 23;

// The stems of the beamed notes of column c whose stems point down, where
// their beam takes them past the stem a note has alone: a beam reaches
// three staff spaces past the heads of its group, and the staff's middle
// line at least where its notes stand beyond the staff. Each stands on its
// head's left edge; across, relative to the column's x before the room
// moves it.
[[gnu::cold]] void BeamedStemsDown(int32_t c, int32_t line, int32_t position, std::vector<QRectF>& ink) {
  const double space = 2.0 * RowSpacing;
  double end = -std::numeric_limits<double>::infinity();
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (cell.符号类别 != 5 || cell.音符头 == 2 || cell.CrossLineMark != 0 || cell.共组合标 == 0 ||
        cell.增减时线 < 6 || !StemPointsDown(cell))
      continue;
    if (!std::isfinite(end))
      end = std::max(NotesBottom(c, c, line, position), YFromRowLine(kMiddleLineRow, position) + space / 2);
    const double y = YFromRowLine(at.Row, position);
    const double half = GlyphBox(141, 20 * Zoom, 0, y).width() / 2;
    if (end > y) ink.emplace_back(QPointF(-half, y), QPointF(-half / 2, end));
  }
}

// What the cells of column c of the line put down at and left of their
// place that could meet the header: the chords of staff notes (a whole rest
// alone in its bar stands in the bar's middle), numbered digits with their
// signs and marks, and any other symbol at its place. Across, relative to
// the column's x before the room moves it; down, on the shown position.
std::vector<QRectF> InkOfColumn(int32_t c, int32_t line, int32_t position, LineDigits& digits) {
  std::vector<QRectF> ink;
  const double x = XFromColumn(c, line) - HeaderRoomShift(c, line);
  for (const ChordInk& item : ChordInkAtItsPlace(c, line, position)) {
    if (item.rest) digits.restPlaced = true;
    if (!item.rest || BarRestShift(c, item.row, line, position) == 0) ink.push_back(item.ink);
  }
  bool digit = false, beamed = false;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    const int code = at.Cell.符号类别;
    const double y = YFromRowLine(at.Row, position);
    beamed = beamed || (code == 5 && at.Cell.共组合标 != 0);
    if (code == 5 || (code >= 58 && code <= 69)) continue;  // the chords, and among the digits' boxes
    if (code == -1 || (code >= 1 && code <= 3)) {
      if (IsDigitRow(at.Row)) {
        digit = true;
        if (const int glyph = AccidentalGlyph(at.Cell.升降记号))
          ink.push_back(GlyphBox(glyph, 19 * Zoom, -NominalColumnWidth / 1.5, y));
      }
      continue;
    }
    QRectF mark = PaletteSymbolInk(code, 0, y);
    if (mark.isEmpty())
      if (const int glyph = SignGlyphOfCode(code)) mark = GlyphBox(glyph, (glyph <= 69 ? 19 : 20) * Zoom, 0, y);
    if (!mark.isEmpty()) ink.push_back(mark);
  }
  if (beamed) BeamedStemsDown(c, line, position, ink);
  // The digits' boxes that stand at this column (a digit's time line reaches
  // on from the digit before it).
  if (digit || digits.known)
    for (const TwipsRect& b : digits.Boxes()) {
      const double middle = (b.left + b.right) / 2;
      if (ColumnFromX(middle, line) != c) continue;
      const double shift = XFromColumn(c, line) - x;
      ink.emplace_back(QPointF(b.left - shift - x, b.top), QPointF(b.right - shift - x, b.bottom));
    }
  return ink;
}

// The ink of the header at the start of the line: its clef and key
// signature, and on the first system its metre, in twips on the shown
// position.
std::vector<QRectF> HeaderInk(int32_t line, int32_t position, int32_t parts) {
  const ScoreCell& start = Cells.Read(FirstColumn, kLineStartRow, line);
  const double x = vb::CLng(XFromColumn(FirstColumn, line));
  const bool drumVoice = Sz(kDrumFlagBase + line % parts) != 0;
  std::vector<QRectF> ink =
      LineStartClefKeyInk(start.音符头, start.升降记号, x, vb::CLng(YFromRowLine(25, position)), drumVoice);
  const QRectF metre = FirstSystemMetreInk(line);
  if (!metre.isEmpty()) ink.push_back(metre.translated(x, YFromRowLine(23, position)));
  return ink;
}

// Stands for every column of a line in what the room was worked out from.
constexpr int32_t kWholeLine = std::numeric_limits<int32_t>::max();

// The room (twips, before rounding) the line needs so that its first
// columns stand a staff space clear of its header's ink; 0 for a line
// without a header. `lastRead` becomes the last column whose cells it read
// (kWholeLine where it read what depends on the whole line: the digits'
// boxes, or a whole rest placed in its bar). Only the line's own cells are
// read.
double RoomLineNeeds(int32_t line, int32_t parts, int32_t& lastRead) {
  lastRead = FirstColumn;
  double room = 0;
  if (!Cells.Contains(FirstColumn, kLineStartRow, line)) return room;
  const double columns = ColumnsPerRow - FirstColumn;
  const int32_t position = LineMapInverse.InRange(line) && LineMapInverse(line) >= 0 ? LineMapInverse(line) : line;
  const std::vector<QRectF> header = HeaderInk(line, position, parts);
  if (header.empty()) return room;
  double right = -std::numeric_limits<double>::infinity();
  for (const QRectF& h : header) right = std::max(right, h.right());
  LineDigits digits{line, position};
  for (int32_t c = FirstNoteColumn; c < ColumnsPerRow; ++c) {
    const double x = XFromColumn(c, line) - HeaderRoomShift(c, line);
    if (x - kFarthestLeft >= right + HeaderClearance()) break;
    lastRead = std::max(lastRead, c);
    for (const QRectF& ink : InkOfColumn(c, line, position, digits))
      for (const QRectF& h : header) {
        if (ink.bottom() <= h.top() || ink.top() >= h.bottom()) continue;
        const double need = h.right() + HeaderClearance() - (x + ink.left());
        if (need > 0) room = std::max(room, need * columns / (ColumnsPerRow - c));
      }
  }
  if (digits.known || digits.restPlaced) lastRead = kWholeLine;
  return room;
}

// What the room was last worked out from: what every system alike depends
// on, the newest revision of the grid's lines then, and for each system the
// newest revision of the columns of its lines it read (up to `lastRead` and
// two more, as a chord reads the columns beside it), its header's width,
// the position its first line is shown at and the room then, with the room
// it needed. An edit further along its lines leaves it as it was.
// With it, what each line of the system needed, and the newest revision of
// the columns of the line it read then: an edit of one line of a system
// works out again what that line needs alone.
struct KeptLineNeed {
  bool known = false;
  uint64_t revision = 0;
  int32_t lastRead = 0;
  double need = 0;
};
struct KeptSystem {
  bool known = false;
  uint64_t revision = 0;
  int32_t headerWidth = 0, position = 0, room = 0;
  int32_t lastRead = 0;
  double need = 0;
  std::vector<KeptLineNeed> lines;
};
struct KeptHeaderRoom {
  bool known = false;
  std::vector<double> inputs;
  uint64_t latest = 0;
  std::vector<KeptSystem> systems;
  int32_t room = 0;
  // What the systems were last looked at with: the grid's newest line
  // revision then, the line map's and the line styles' revisions (the
  // header's width and each system's shown position follow from them) and
  // the room. Where these stand, only the systems of lines written since
  // are looked at again.
  uint64_t looked = 0, lineMap = 0, styles = 0;
  int32_t lookedRoom = 0;
  // What each system needs, the largest last.
  std::multiset<double> needs;
};
KeptHeaderRoom g_kept;

int32_t Parts() { return std::max(1, vb::CLng(Sz(kVoices))); }

// The newest revision of the columns of the line up to `lastRead` and two
// more (as a chord reads the columns beside it).
uint64_t LineReadRevision(int32_t line, int32_t lastRead) {
  return lastRead == kWholeLine ? Cells.LineRevision(line) : Cells.ColumnsRevision(line, Cells.ColumnLo(), lastRead + 2);
}

uint64_t SystemRevision(int32_t system, int32_t parts, int32_t lastRead) {
  uint64_t revision = 0;
  for (int32_t line = system * parts; line < (system + 1) * parts; ++line)
    revision = std::max(revision, LineReadRevision(line, lastRead));
  return revision;
}

// The room the lines of system s need (RoomLineNeeds, the most of them):
// a line whose columns read stand as they were keeps what it needed, where
// the system's header, its position and the room stand as they were
// (`kept` then holds what its lines needed).
double RoomSystemNeeds(int32_t s, int32_t parts, KeptSystem& kept, bool linesHold) {
  if (!linesHold || kept.lines.size() != static_cast<size_t>(parts)) kept.lines.assign(static_cast<size_t>(parts), {});
  kept.lastRead = FirstColumn;
  double room = 0;
  for (int32_t k = 0; k < parts; ++k) {
    const int32_t line = s * parts + k;
    KeptLineNeed& l = kept.lines[static_cast<size_t>(k)];
    if (line > Cells.LineHi()) {
      l = {};
      continue;
    }
    if (!l.known || l.revision != LineReadRevision(line, l.lastRead)) {
      l.known = true;
      l.need = RoomLineNeeds(line, parts, l.lastRead);
      l.revision = LineReadRevision(line, l.lastRead);
    }
    kept.lastRead = std::max(kept.lastRead, l.lastRead);
    room = std::max(room, l.need);
  }
  return room;
}

int32_t ShownPosition(int32_t line) {
  return LineMapInverse.InRange(line) && LineMapInverse(line) >= 0 ? LineMapInverse(line) : line;
}

std::vector<double> RoomInputs() {
  const auto [numerator, denominator] = FirstSystemMetre();
  std::vector<double> inputs = {static_cast<double>(Parts()),
          numerator,
          denominator,
          Zoom,
          static_cast<double>(RowSpacing),
          DigitHalfWidth,
          DigitHalfHeight,
          static_cast<double>(ColumnsPerRow),
          static_cast<double>(FirstColumn),
          static_cast<double>(FirstNoteColumn),
          static_cast<double>(Sz(kLineSettingsMode)),
          static_cast<double>(ScoreWidth),
          static_cast<double>(FirstLineIndent),
          static_cast<double>(FixedSpacing),
          static_cast<double>(FixedColumnWidth),
          static_cast<double>(NominalColumnWidth)};
  // A part played as drums starts its lines with the percussion clef and no
  // key signature.
  for (int32_t part = 0; part < Parts(); ++part) inputs.push_back(static_cast<double>(Sz(kDrumFlagBase + part)));
  return inputs;
}

// Looks at system s: works out again what it needs where it changed since
// it was last worked out.
void LookAtSystem(int32_t s, int32_t parts) {
  KeptSystem& kept = g_kept.systems[static_cast<size_t>(s)];
  const int32_t width = HeaderWidth(s * parts), position = ShownPosition(s * parts);
  if (kept.known && kept.revision == SystemRevision(s, parts, kept.lastRead) && kept.headerWidth == width &&
      kept.position == position && kept.room == HeaderRoom)
    return;
  if (kept.known) g_kept.needs.erase(g_kept.needs.find(kept.need));
  const bool linesHold = kept.known && kept.headerWidth == width && kept.position == position && kept.room == HeaderRoom;
  kept.known = true;
  kept.headerWidth = width;
  kept.position = position;
  kept.room = HeaderRoom;
  kept.need = RoomSystemNeeds(s, parts, kept, linesHold);
  kept.revision = SystemRevision(s, parts, kept.lastRead);
  g_kept.needs.insert(kept.need);
}

// The room the score's systems need now (twips, whole pixels): what each
// system changed since it was last worked out needs is worked out again.
// After an edit, only the systems of the lines it wrote are looked at.
int32_t HeaderRoomNeeded() {
  const int32_t parts = Parts();
  const int32_t systems = Cells.LineHi() < 0 ? 0 : Cells.LineHi() / parts + 1;
  // The systems are visited down the score: each line's top follows from
  // the one above it, kept for the while.
  const PageGeometryKept geometry;
  std::vector<int32_t> written;
  const bool some = g_kept.systems.size() == static_cast<size_t>(systems) && g_kept.lineMap == LineMapRevision() &&
                    g_kept.styles == LineStyleTable.Revision() && g_kept.lookedRoom == HeaderRoom &&
                    Cells.ForLinesWrittenSince(g_kept.looked, [&](int line) {
                      if (line < 0) return;
                      const int32_t s = line / parts;
                      if (s < systems && std::find(written.begin(), written.end(), s) == written.end())
                        written.push_back(s);
                    });
  if (some) {
    for (const int32_t s : written) LookAtSystem(s, parts);
  } else {
    if (g_kept.systems.size() != static_cast<size_t>(systems)) {
      g_kept.systems.clear();
      g_kept.needs.clear();
    }
    g_kept.systems.resize(static_cast<size_t>(systems));
    for (int32_t s = 0; s < systems; ++s) LookAtSystem(s, parts);
  }
  g_kept.looked = Cells.LatestLineRevision();
  g_kept.lineMap = LineMapRevision();
  g_kept.styles = LineStyleTable.Revision();
  g_kept.lookedRoom = HeaderRoom;
  double room = g_kept.needs.empty() ? 0 : std::max(0.0, *g_kept.needs.rbegin());
  room = std::min(room, ScoreWidth / 4.0);
  return static_cast<int32_t>(15 * std::ceil(room / 15 - 1e-9));
}

// Where what the systems need falls below the room they have, the smaller
// room moves their columns left, and what they need with it can come out
// above it again (a digit after the metre of a compact score, whose place
// is rounded to the pixel, needs one pixel more with the smaller room and
// one less with the larger): the room would swing from pass to pass, the
// window and the paper each laid out with another. The room climbs from
// what was needed until what it needs fits in it; each step is a pixel or
// more and the room is capped, so the climb ends.
[[gnu::cold]] [[gnu::noinline]] int32_t RoomThatHolds(int32_t room) {
  for (int guard = 0; guard < 64; ++guard) {
    HeaderRoom = room;
    const int32_t need = HeaderRoomNeeded();
    if (need <= room) return room;
    room = need;
  }
  return room;
}

}  // namespace

double HeaderClearance() { return 2.0 * RowSpacing; }

QRectF FirstSystemMetreInk(int32_t line) {
  const int32_t parts = Parts();
  if (line < 0 || line >= parts) return {};
  const auto [numerator, denominator] = FirstSystemMetre();
  double height = 0;
  const QRectF top = NumberInk(numerator, height);
  const QRectF bottom = NumberInk(denominator, height);
  // The numbers start half an em after the header (see PrintMetreNumber).
  const double left = HeaderWidth(line) - HeaderExtra() + kMetrePoints * Zoom * 20 / 2;
  return top.translated(left, -height).united(bottom.translated(left, 0));
}

bool KeepHeaderRoomCurrent() {
  const std::vector<double> inputs = RoomInputs();
  if (g_kept.known && g_kept.inputs == inputs && g_kept.latest == Cells.LatestLineRevision() &&
      g_kept.room == HeaderRoom)
    return false;
  if (!g_kept.known || g_kept.inputs != inputs) {
    g_kept.systems.clear();
    g_kept.needs.clear();
  }
  g_kept.known = false;
  const int32_t before = HeaderRoom;
  const int32_t need = HeaderRoomNeeded();
  HeaderRoom = need < before ? RoomThatHolds(need) : need;
  g_kept.known = true;
  g_kept.inputs = inputs;
  g_kept.latest = Cells.LatestLineRevision();
  g_kept.room = HeaderRoom;
  return HeaderRoom != before;
}

void KeepHeaderRoomAsDrawn(int32_t first, int32_t last) {
  // A pass that wrote nothing leaves every system as it was.
  if (!g_kept.known || g_kept.latest == Cells.LatestLineRevision()) return;
  const int32_t parts = Parts();
  size_t renewed = SIZE_MAX;  // the system renewed last (its lines are shown one after another)
  for (int32_t p = std::max(first, 0); p < last && LineMap.InRange(p); ++p) {
    const int32_t line = LineMap(p);
    if (line < 0) continue;
    const size_t s = static_cast<size_t>(line / parts);
    if (s == renewed) continue;
    renewed = s;
    if (s < g_kept.systems.size() && g_kept.systems[s].known) {
      KeptSystem& kept = g_kept.systems[s];
      kept.revision = SystemRevision(static_cast<int32_t>(s), parts, kept.lastRead);
      for (size_t k = 0; k < kept.lines.size(); ++k)
        if (kept.lines[k].known)
          kept.lines[k].revision = LineReadRevision(static_cast<int32_t>(s) * parts + static_cast<int32_t>(k),
                                                    kept.lines[k].lastRead);
    }
  }
  g_kept.latest = Cells.LatestLineRevision();
}
