#include "engraving/partial_redraw_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_map>

#include "drawing/digit_marks.h"
#include "drawing/mark_clearance.h"
#include "drawing/note_glyphs.h"
#include "drawing/pass_surface.h"
#include "engraving/line_room.h"
#include "engraving/old_span_marks.h"
#include "engraving/text_marks.h"
#include "model/arc_labels.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/option_settings.h"
#include "model/score_tables.h"
#include "notation/beam_groups.h"
#include "notation/chord_signs.h"
#include "notation/page_furniture.h"
#include "notation/palette_symbols.h"

PartialPass g_partial;

std::vector<std::pair<int32_t, VerseFloor>> g_passVerseFloors;

namespace {
const VerseFloor* ShownVerseFloorOf(int32_t line);
}  // namespace

std::optional<double> PassVersesClearTop(int32_t line, int32_t shown, bool paper) {
  const size_t k = static_cast<size_t>(shown - g_partial.first);
  if (paper) return VersesClearTop(line, shown);
  if (g_partial.planned && shown >= g_partial.first && k < g_partial.verseFloors.size()) {
    g_passVerseFloors.emplace_back(line, std::move(g_partial.verseFloors[k]));
  } else {
    // The floor the page shows stands while the line's cells and what they
    // were walked under do: it is settled again (for the lyrics), not walked.
    const VerseFloor* before = ShownVerseFloorOf(line);
    if (before != nullptr && before->cells != 0 && before->cells == Cells.LineRevision(line) &&
        WalkedFloorHolds(*before, shown) && before->inputs == ReachInputsOf(line)) {
      VerseFloor floor = *before;
      SettleVerseFloor(floor, line);
      g_passVerseFloors.emplace_back(line, std::move(floor));
    } else {
      g_passVerseFloors.emplace_back(line, WholeVerseFloor(line, shown));
    }
  }
  return g_passVerseFloors.back().second.top;
}

namespace {

// True for a cell that draws with the glyph, the note place or the font
// another cell left behind.
bool DrawsWithWhatWasLeft(const ScoreCell& cell, int32_t row, int32_t part) {
  const int code = cell.符号类别;
  if (code == 20 || code == -2 || code == -3) return true;
  if (code == 5) {
    const int value = cell.增减时线;
    return cell.音符头 == 1 && value != 3 && value != 6 && value < 12;
  }
  if ((code == -1 || code == 1 || code == 2 || code == 3) && IsDigitRow(row)) {
    switch (cell.音符头) {
      case 1: case 2: case 4: case 8: case 16: case 32: case 64: case 128: break;
      default: return true;
    }
    return Sz(kDrumFlagBase + part) == 1 && Sz(kPlayStyleBase + part) == 0 && cell.音符头 != 128;
  }
  return false;
}

// False for every cell that DrawsWithWhatWasLeft answers false for by its
// code, head and value alone (the notes and marks that fill a page): a
// quick look before the full one.
inline bool MayDrawWithWhatWasLeft(const ScoreCell& cell) {
  const int code = cell.符号类别;
  if (code == 5) return cell.音符头 == 1 && cell.增减时线 < 12;
  return code == 20 || (code >= -3 && code <= 3 && code != 0);
}

bool IsBeamableCode(int code) { return code == 5 || code == 6 || code == 8 || code == -1; }

}  // namespace

bool GroupReachesTheBand(int32_t column, int32_t row, int32_t line, int32_t shown) {
  const std::vector<BandPart>* parts = BandPartsOf(shown);
  const double last = XFromColumn(column, line);
  if (parts == nullptr || std::none_of(parts->begin(), parts->end(), [&](const BandPart& p) {
        return last > p.right + kNearReach;
      }))
    return parts == nullptr;
  const int voice = Cells.Read(column, row, line).共旋律号;
  const std::vector<PlainColumn>* planned = PlannedColumnsOf(shown);
  // The walk back stops at the group's start, at a bar line before it, or
  // 25 columns back: the group reaches no farther back than that column
  // (and reaches the band where anything from there on lies near it).
  int32_t farthest = column;
  for (int32_t c = column - 1; c >= column - 25 && c >= FirstColumn; --c) {
    farthest = c;
    // What the plan read of the column, where it holds it.
    const size_t i = static_cast<size_t>(c - FirstColumn);
    if (planned != nullptr && i < planned->size() && (*planned)[i].voicesKnown && voice < 64) {
      const PlainColumn& p = (*planned)[i];
      if (p.bar) break;
      if (c != FirstColumn && !p.counted) continue;
      if ((p.startVoices >> voice) & 1) break;
      continue;
    }
    if (Cells.Read(c, kBarRow, line).符号类别 != 0) break;
    if (c != FirstColumn && Cells.Read(c, kCountRow, line).符号类别 == 0) continue;
    bool start = false;
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
      const ScoreCell& n = at.Cell;
      if (IsBeamableCode(n.符号类别) && n.共旋律号 == voice && n.共组合标 == 1) start = true;
    }
    if (start) break;
  }
  return farthest != column && NearTheBand(XFromColumn(farthest, line), last, shown);
}

bool LeftOutFarFromTheBand(const ScoreCell& cell, int32_t c, int32_t r, int32_t line, int32_t shown) {
  if (!cell.文本串.empty()) return false;
  switch (cell.符号类别) {
    case 5:
      return !(cell.共组合标 == 3 && GroupReachesTheBand(c, r, line, shown));
    case -1: case 1: case 3:
      // A digit in an old tie chain ends and restarts the tie.
      return !IsDigitRow(r) || OldTieTable(r)[1].Flag != 1;
    case 58: case 59: case 60: case 61: case 62: case 63: case 64: case 65: case 66:
      return true;
    default:
      return false;
  }
}

namespace {

// True when nothing between x positions `from` and `to` (twips) of the
// shown line can land in the window's clip: it misses the clip across, or,
// while far cells are left out, the renewed parts the line's drawing can
// reach (a pixel more on either side, as the clip rounds them). Another
// line's stretch, over a group its drawing cannot reach, is no part of it.
bool MissesTheClipOfLine(double from, double to, int32_t shown) {
  Surface* const win = WindowPass().surface;
  if (win == nullptr) return false;
  return win->ClipMissesColumn(from, to) || FarFromTheParts(BandPartsOf(shown), from - 30, to + 30);
}

}  // namespace

bool GroupMissesTheClip(int32_t c, int32_t r, int32_t line, int32_t shown) {
  Surface* const win = WindowPass().surface;
  if (win == nullptr) return false;
  const std::optional<int32_t> first = BeamGroupFirstColumn(c, r, line);
  if (!first) return true;
  const double reach = BeamGroupInkReach(1.0);
  return MissesTheClipOfLine(XFromColumn(*first, line) - reach, XFromColumn(c, line) + reach, shown);
}

double PlainColumnReach(int32_t c, int32_t line) {
  if (!CurrentPassSurface().atlasGlyphs || !GlyphRects.InRange(141)) return kNearReach;
  bool aside = false;
  int32_t lastRow = -100;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& n = at.Cell;
    if (n.符号类别 != 5) continue;
    // A sign of the column may move its chord right.
    if (n.音符头 != 1 || n.增减时线 < 12 || n.共组合标 == 0 || n.CrossLineMark != 0 || n.共旋律号 == 3 ||
        n.升降记号 != 0)
      return kNearReach;
    if (at.Row == lastRow + 1) {
      // A head set aside left of its stem may move its chord right too.
      if (SecondSetAsideLeft(c, at.Row, line)) return kNearReach;
      aside = true;
    }
    lastRow = at.Row;
  }
  const double head = 15.0 * GlyphRects(141).width;
  return std::min(kNearReach, std::max((aside ? 1.5 : 0.5) * head, FixedColumnWidth / 2.0) + 45);
}

bool ColumnMissesTheClip(int32_t c, int32_t shown, double reach) {
  const double x = XFromColumn(c, LineMap(shown));
  return MissesTheClipOfLine(x - reach, x + reach, shown);
}

namespace {

// The part of the page that a redraw of the columns around `column` renews:
// on every shown line, from the left edge of the column before it to the
// right edge of the column after it, over the line's whole band.
std::vector<TwipsRect> ColumnBands(int32_t column, int32_t first, int32_t count, double pageBottom) {
  std::vector<TwipsRect> bands;
  double top = 0;
  const int32_t last = std::min(first + count - 1, 1999);
  for (int32_t i = first; i <= last; ++i) {
    const double half = ColumnWidth(LineMap(i)) / 2;
    TwipsRect r;
    r.left = XFromColumn(column - 1, LineMap(i)) - half;
    r.right = XFromColumn(column + 1, LineMap(i)) + half;
    r.top = top;
    r.bottom = i == last ? pageBottom : std::max(top, YFromRowLine(kFirstRow, i + 1));
    top = r.bottom;
    bands.push_back(r);
  }
  return bands;
}

// What an edit of one column changes beyond its neighbours: the beam group
// a note belongs to (its beam's slope and every stem of it) and the arcs
// that start, end or pass over it (a tuplet's arc stands over its highest
// note). So a partial redraw renews, on each line, every group and arc that
// meets its columns and may draw otherwise than the page shows it, as the
// score holds it now and as the page shows it (a group or arc that the edit
// ended still shows there). Spans are in columns, both ends included, with
// the room an arc's curve takes beyond its ends.
struct ColumnSpan {
  double from = 0, to = 0;
  // A digest of all that the span's drawing depends on, or 0 where that is
  // not known: an arc, a group with signs (its chords move by what their
  // neighbours hold), a span the page may not show as the score holds it.
  uint64_t drawing = 0;
  bool group = false;  // a beam group's (an arc's otherwise)
  // How far the span's ink reaches beyond the x of its end columns (twips),
  // or below 0 where that is not known (kNearReach): worked out for the
  // groups that are digested.
  double reach = -1;
};
using LineSpans = std::vector<ColumnSpan>;

bool SameDrawing(const ColumnSpan& a, const ColumnSpan& b) {
  return a.drawing != 0 && a.drawing == b.drawing && a.from == b.from && a.to == b.to;
}

// The spans of the groups and arcs that the page on the window shows, by
// grid line, for the lines the last pass showed.
// And the lowest top of the verses of each of those lines.
struct ShownSpans {
  std::vector<std::pair<int32_t, LineSpans>> lines;
  std::vector<std::pair<int32_t, VerseFloor>> verseFloors;
};
ShownSpans g_shown;

const LineSpans* ShownSpansOf(int32_t line) {
  for (const auto& [l, spans] : g_shown.lines)
    if (l == line) return &spans;
  return nullptr;
}

const VerseFloor* ShownVerseFloorOf(int32_t line) {
  for (const auto& [l, floor] : g_shown.verseFloors)
    if (l == line) return &floor;
  return nullptr;
}

// True when the page shows the verses of the line hanging from `top`.
bool ShowsVersesFrom(int32_t line, const std::optional<double>& top) {
  const VerseFloor* shown = ShownVerseFloorOf(line);
  return shown != nullptr ? shown->top == top : !top;
}

uint64_t Mix(uint64_t h, int64_t v) {
  h ^= static_cast<uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h * 0x100000001b3ULL;
}

uint64_t MixDouble(uint64_t h, double v) {
  int64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return Mix(h, bits);
}

// The digest of the page's measures and the settings that the beams of the
// line read at the shown position.
uint64_t LineDrawing(int32_t line, int32_t shown) {
  uint64_t h = 0xcbf29ce484222325ULL;
  const double measures[] = {YFromRowLine(0, shown),
                             static_cast<double>(RowSpacing),
                             static_cast<double>(FixedColumnWidth),
                             Zoom,
                             static_cast<double>(Sz(kHorizontalBeams)),
                             static_cast<double>(Sz(kSeaBlueLinks)),
                             static_cast<double>(LineStyleTable.Read(line).StemMode),
                             static_cast<double>(TextStyles.Entry[4].Size),
                             static_cast<double>(FirstColumn)};
  for (const double v : measures) h = MixDouble(h, v);
  return Mix(h, static_cast<int64_t>(std::hash<std::string>{}(TextStyles.Entry[4].Name)));
}

// The digest of what the beam group from column `start` to `end` of the
// line draws at the shown position (lineDrawing is LineDrawing's): the bar
// lines of its columns and every note that may join it, where they stand;
// 0 for a group with a sign, or a head set aside left of its stem, in its
// columns (its chord moves by what the chord before it draws).
uint64_t GroupDrawing(uint64_t lineDrawing, int32_t start, int32_t end, int32_t line, int32_t /*shown*/) {
  uint64_t h = MixDouble(MixDouble(lineDrawing, XFromColumn(start, line)), XFromColumn(end, line));
  int32_t lastColumn = -1, lastRow = -100;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, start, end, kTopPitchRow, kBarRow)) {
    const ScoreCell& cell = at.Cell;
    if (at.Row == kBarRow) {
      h = Mix(h, (static_cast<int64_t>(at.Column) << 32) ^ (45 << 16) ^ (cell.符号类别 & 0xFFFF));
      continue;
    }
    if (!IsBeamableCode(cell.符号类别)) continue;
    if (cell.升降记号 != 0) return 0;
    if (cell.符号类别 == 5 && at.Column == lastColumn && at.Row == lastRow + 1 &&
        SecondSetAsideLeft(at.Column, at.Row, line))
      return 0;
    if (cell.符号类别 == 5) {
      lastColumn = at.Column;
      lastRow = at.Row;
    }
    // An unbeamed note's stem is the voice's, whatever the pass sets.
    const int flip = cell.共组合标 != 0 ? cell.共颠倒标 : 2;
    h = Mix(h, (static_cast<int64_t>(at.Column) << 32) ^ (static_cast<int64_t>(at.Row & 0xFF) << 24) ^
                   (static_cast<int64_t>(cell.符号类别 & 0xFFFF) << 8) ^ cell.音符头);
    h = Mix(h, (static_cast<int64_t>(cell.增减时线) << 40) ^ (static_cast<int64_t>(cell.共组合标) << 32) ^
                   (static_cast<int64_t>(cell.共旋律号) << 24) ^ (static_cast<int64_t>(cell.CrossLineMark) << 16) ^
                   (flip << 8));
    h = Mix(h, cell.BeamShift);
  }
  return h == 0 ? 1 : h;
}

// True for a staff note whose chord may move, and push the chords after it
// on: one with a sign or dots (a second, whose head may stand aside, is
// told by the rows).
inline bool MayMoveChords(const ScoreCell& note) { return note.升降记号 != 0 || note.附点音符 != 0; }

// What one cell of a column tells its plan (PlainColumn): the bar and count
// rows, the beam groups starting there, and whether the column holds plain
// notes only; `anyNote` becomes true at a note. ReadLineCells and
// PlanOfColumn read a column alike through it, so that a column read again
// compares with the line's reading.
inline void PlanCell(PlainColumn& plain, bool& anyNote, const GridPlace& at) {
  const ScoreCell& cell = at.Cell;
  if (at.Row == kBarRow) plain.bar = cell.符号类别 != 0;
  if (at.Row == kCountRow) plain.counted = cell.符号类别 != 0;
  if (at.Row <= kBottomPitchRow && IsBeamableCode(cell.符号类别) && cell.共组合标 == 1) {
    if (cell.共旋律号 < 64) plain.startVoices |= uint64_t{1} << cell.共旋律号;
    else plain.voicesKnown = false;
  }
  if (at.Row <= kBarRow && cell.符号类别 != 0 && plain.plain) {
    if (cell.符号类别 == 5 && cell.文本串.empty() && (cell.共组合标 == 1 || cell.共组合标 == 2)) {
      anyNote = true;
      plain.lastRow = static_cast<int8_t>(at.Row);
      plain.rowZero = plain.rowZero || at.Row == 0;
    } else {
      plain.plain = false;
    }
  }
}

// What the plan reads of a line's cells alone: its groups and arcs (without
// digests), its columns, and whether a cell draws with what another left.
struct LineCells {
  LineSpans spans;
  std::vector<PlainColumn> plainColumns;
  bool drawsWithLeft = false;
};

LineCells ReadLineCells(int32_t line) {
  LineCells read;
  LineSpans& spans = read.spans;
  std::vector<PlainColumn>* plainColumns = &read.plainColumns;
  bool* drawsWithLeft = &read.drawsWithLeft;
  plainColumns->resize(static_cast<size_t>(std::max(ColumnsPerRow - FirstColumn, 0)));
  const int32_t part = line % PartsPerSystem();
  struct OpenStart {
    int32_t id;
    int32_t column;
    double reach;  // columns the curve may take beyond its ends, per column of its length
  };
  std::vector<OpenStart> open;
  constexpr int32_t kNoVolta = std::numeric_limits<int32_t>::min();
  int32_t voltaStart = kNoVolta;
  const double lineStart = FirstColumn - 2, lineEnd = ColumnsPerRow + 1;
  // A group's start as the beam drawing finds it (BeamGroupFirstColumn),
  // walking back at most 25 columns from its end to the nearest start of its
  // voice (in a column whose count is not 0) or the line's first column,
  // unless a bar line comes first: by voice, the last column before the
  // one visited with a start, and the last bar line.
  constexpr int32_t kNone = std::numeric_limits<int32_t>::min();
  std::array<int32_t, 256> lastStart;
  lastStart.fill(kNone);
  int32_t lastBar = kNone, column = kNone;
  bool counted = false;
  std::array<uint8_t, 16> startVoices{};
  size_t starts = 0;
  bool manyVoices = false;  // more voices start in a column than are kept: walk back instead
  auto closeColumn = [&] {
    if (counted)
      for (size_t k = 0; k < starts; ++k) lastStart[startVoices[k]] = column;
    starts = 0;
    counted = false;
  };
  // The column being walked: plain so far, and with a note.
  PlainColumn plain;
  bool anyNote = false;
  // A chord that may move stands in a column walked (before the one being
  // walked, or in it); the last staff note's column and row.
  bool moverBefore = false, mover = false;
  int32_t noteColumn = kNone, noteRow = kNone;
  auto closePlain = [&] {
    if (plainColumns == nullptr || column == kNone) return;
    plain.plain = plain.plain && anyNote && column > FirstColumn;
    (*plainColumns)[static_cast<size_t>(column - FirstColumn)] = plain;
  };
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, FirstColumn, ColumnsPerRow - 1, kTopPitchRow, kCountRow)) {
    const ScoreCell& cell = at.Cell;
    if (at.Column != column) {
      closeColumn();
      closePlain();
      column = at.Column;
      plain = PlainColumn{};
      plain.plain = true;
      moverBefore = moverBefore || mover;
      plain.mayMove = moverBefore;
      anyNote = false;
    }
    if (at.Row <= kBottomPitchRow && cell.符号类别 == 5) {
      mover = mover || MayMoveChords(cell) || (noteColumn == at.Column && at.Row == noteRow + 1);
      noteColumn = at.Column;
      noteRow = at.Row;
    }
    if (!*drawsWithLeft && at.Row <= kBarRow && MayDrawWithWhatWasLeft(cell) &&
        DrawsWithWhatWasLeft(cell, at.Row, part))
      *drawsWithLeft = true;
    PlanCell(plain, anyNote, at);
    if (at.Row == kBarRow) {
      if (cell.符号类别 != 0) lastBar = column;
      continue;
    }
    if (at.Row == kCountRow) {
      counted = cell.符号类别 != 0;
      continue;
    }
    const uint8_t voice = cell.共旋律号;
    if (cell.共组合标 == 1 && IsBeamableCode(cell.符号类别) &&
        std::find(startVoices.begin(), startVoices.begin() + starts, voice) == startVoices.begin() + starts) {
      if (starts < startVoices.size()) startVoices[starts++] = voice;
      else manyVoices = true;
    }
    if (cell.共组合标 == 3 && IsBeamableCode(cell.符号类别)) {
      std::optional<int32_t> start;
      if (manyVoices) {
        start = BeamGroupFirstColumn(at.Column, at.Row, line);
      } else {
        const int32_t from = std::max(at.Column - 25, FirstColumn);
        int32_t found = lastStart[voice] >= from ? lastStart[voice] : kNone;
        if (FirstColumn >= from && FirstColumn < at.Column) found = std::max(found, FirstColumn);
        const bool barFirst = lastBar >= from && lastBar >= found;
        if (found != kNone && !barFirst) start = found;
      }
      if (start) spans.push_back({static_cast<double>(*start), static_cast<double>(at.Column), 0, true});
    }
    // A volta bracket stands over the notes under it: an edit of one of
    // them may move the whole bracket.
    if (cell.符号类别 == 34) {
      voltaStart = at.Column;
    } else if (cell.符号类别 == 35) {
      spans.push_back({voltaStart != kNoVolta ? static_cast<double>(voltaStart) : lineStart,
                       static_cast<double>(at.Column)});
      voltaStart = kNoVolta;
    }
    // An octave line stands clear of the notes, marks and hairpins under it
    // and of the chords just past its end, whose signs and marks reach back
    // under its hook: an edit of one of them may move the whole line.
    if ((cell.符号类别 == 129 && OctaveLineRunsAbove(at.Row)) || (cell.符号类别 == 127 && !OctaveLineRunsAbove(at.Row))) {
      int32_t from = at.Column, to = at.Column;
      OctaveLineSpan(at.Column, at.Row, line, from, to);
      spans.push_back({from - 2.0, to + 2.0});
    }
    // A free text stands clear of the notes under its whole width, a column
    // beside it included, and of the signs of the chords right of it that
    // reach back under it, and goes aside past a bar line it would stand
    // on, by as much as its width: an edit of one of them may move it (the
    // columns redrawn around an edited column reach a column and a half
    // left of it).
    if (cell.符号类别 == 90) {
      const double x = XFromColumn(at.Column, line), width = XFromColumn(at.Column + 1, line) - x;
      const QRectF ink = FreeTextInk(cell.文本串, x, 0);
      if (!ink.isEmpty() && width > 0) {
        const double aside = std::ceil(ink.width() / width) + 1;
        spans.push_back({at.Column - 1.0 - aside,
                         std::ceil(at.Column + (ink.right() - x + SignsReachBack()) / width) + 1 + aside});
      }
    }
    // A mark of the tools or the palettes stands clear of the notes under
    // its whole width, and goes aside past a bar line it would stand on,
    // by as much again: an edit of one of them may move it.
    if (const int code = cell.符号类别; code == 100 || code == 103 || code == 105 || code == 141 || code >= 1000) {
      const double x = XFromColumn(at.Column, line), width = XFromColumn(at.Column + 1, line) - x;
      const int articulation = code == 100 ? 88 : code == 103 ? 90 : code == 105 ? 87 : 0;
      const QRectF ink = articulation != 0 ? MarkGlyphInk(articulation, x, 0) : PaletteSymbolInk(code, x, 0);
      if (!ink.isEmpty() && width > 0) {
        const double aside = std::ceil(ink.width() / width);
        spans.push_back({std::floor(at.Column + (ink.left() - x) / width) - aside - 1,
                         std::ceil(at.Column + (ink.right() - x) / width) + aside + 1});
      }
    }
    if (cell.文本串.empty() || !CanCarryArcLabel(cell.符号类别)) continue;
    // The arcs are read as the pass draws them (LayoutCellArcs).
    ForEachArcLabel(cell.文本串, [&](const ArcLabelRead& label) {
      if (label.start) {
        open.push_back({label.id, at.Column, std::max({label.r1, label.r2, 0.5})});
        return;
      }
      const int32_t id = label.id;
      auto k = std::find_if(open.rbegin(), open.rend(), [id](const OpenStart& o) { return o.id == id; });
      // A start at the line's beginning stands for one on the line before:
      // the arc comes in from the line start.
      if (k == open.rend() || k->column <= FirstNoteColumn) {
        spans.push_back({lineStart, static_cast<double>(at.Column)});
      } else {
        const double reach = std::max({k->reach, label.r1, label.r2}) * (at.Column - k->column);
        spans.push_back({k->column - reach, at.Column + reach});
      }
      if (k != open.rend()) open.erase(std::next(k).base());
    });
  }
  closePlain();
  // Arcs still open run out to the line end.
  for (const OpenStart& o : open) spans.push_back({static_cast<double>(o.column), lineEnd});
  if (voltaStart != kNoVolta) spans.push_back({static_cast<double>(voltaStart), lineEnd});
  return read;
}

// What ReadLineCells read of each line the plan looked at, kept while the
// line's cells and what the reading depends on stay as they were: a page
// redrawn around one column after another reads again only the lines an
// edit wrote.
// With it, the digest and reach of each group as last worked out (by the
// spans' order), and the key of the measures they were worked out under
// (GroupDigestKey; 0 while none is known): a group is digested once while
// its line and the page's measures stay as they were.
struct GroupDigest {
  bool known = false;
  uint64_t drawing = 0;
  double reach = -1;
};
// With it, where a partial pass planned the line, what each column
// FirstColumn .. ColumnsPerRow - 1 holds of what the reading follows
// (ColumnReading; empty where not worked out): an edit that leaves that of
// each column it wrote as it was (a note moved to another row of its
// column) changes the line's columns alone, not its groups and arcs.
struct KeptLineCells {
  uint64_t revision = 0;
  int32_t parts = 0, firstColumn = 0, columnsPerRow = 0;
  Single drum = 0, playStyle = 0;
  LineCells read;
  uint64_t digestKey = 0;
  std::vector<GroupDigest> digests;
  std::vector<uint64_t> columnReadings;
};

// What ReadLineCells follows of column c of the line beside the column's
// own plan (PlainColumn): for a column that holds in its pitch rows nothing
// but notes without a text, their order down the column with the group
// flag and voice of each and whether it draws with what another cell left,
// its bar line and whether it is counted; 0 for any other column (a
// reading of it follows more).
uint64_t ColumnReading(int32_t c, int32_t line, int32_t part) {
  uint64_t h = 0xcbf29ce484222325ULL;
  int32_t lastRow = -100;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kCountRow)) {
    const ScoreCell& cell = at.Cell;
    const int code = cell.符号类别;
    if (at.Row == kCountRow) {
      h = Mix(h, code != 0 ? 2 : 3);
    } else if (at.Row == kBarRow) {
      h = Mix(h, (int64_t{1} << 40) | (code & 0xFFFF));
    } else if (code != 0 || !cell.文本串.empty()) {
      if (code != 5 || !cell.文本串.empty()) return 0;
      // Whether it may move the chords after it (ReadLineCells) reads too.
      const bool mover = MayMoveChords(cell) || at.Row == lastRow + 1;
      lastRow = at.Row;
      h = Mix(h, (int64_t{2} << 40) | (int64_t{mover} << 32) | (static_cast<int64_t>(cell.共组合标) << 16) |
                     (static_cast<int64_t>(cell.共旋律号) << 1) | (DrawsWithWhatWasLeft(cell, at.Row, part) ? 1 : 0));
    }
  }
  return h == 0 ? 1 : h;
}

// The plan of column c of the line, as ReadLineCells plans it.
PlainColumn PlanOfColumn(int32_t c, int32_t line) {
  PlainColumn plain;
  plain.plain = true;
  bool anyNote = false;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kCountRow))
    PlanCell(plain, anyNote, at);
  plain.plain = plain.plain && anyNote && c > FirstColumn;
  return plain;
}

// Brings what was read of the line up to its cells where each column
// written since (of those the reading looks at) reads as it did: those
// columns are planned again and the digests of the groups over them
// dropped. False, leaving `k` as it was, where any reads otherwise or is
// not known.
bool ReadAgainWhereWritten(KeptLineCells& k, int32_t line) {
  const size_t n = static_cast<size_t>(std::max(ColumnsPerRow - FirstColumn, 0));
  if (k.columnReadings.size() != n || k.read.plainColumns.size() != n) return false;
  const int32_t part = line % PartsPerSystem();
  std::vector<std::pair<int32_t, PlainColumn>> planned;
  bool same = true;
  // (Where every column may have changed, none is listed.)
  if (!Cells.ForColumnsWrittenSince(line, FirstColumn, ColumnsPerRow - 1, k.revision, [&](int32_t c) {
        if (!same) return;
        const uint64_t reading = ColumnReading(c, line, part);
        same = reading != 0 && reading == k.columnReadings[static_cast<size_t>(c - FirstColumn)];
        if (same) planned.emplace_back(c, PlanOfColumn(c, line));
      }) ||
      !same)
    return false;
  for (auto& [c, plain] : planned) {
    // What stands before it reads as it did.
    plain.mayMove = k.read.plainColumns[static_cast<size_t>(c - FirstColumn)].mayMove;
    k.read.plainColumns[static_cast<size_t>(c - FirstColumn)] = plain;
    for (size_t i = 0; i < k.read.spans.size() && i < k.digests.size(); ++i) {
      const ColumnSpan& span = k.read.spans[i];
      if (span.group && span.from <= c && c <= span.to) k.digests[i].known = false;
    }
  }
  return true;
}

// What was read of the line, current; `columns` where the columns'
// readings are wanted beside (a partial pass's plan).
KeptLineCells& LineCellsOf(int32_t line, bool columns = false) {
  static std::unordered_map<int32_t, KeptLineCells> kept;
  const int32_t parts = PartsPerSystem(), part = line % parts;
  const Single drum = Sz(kDrumFlagBase + part), playStyle = Sz(kPlayStyleBase + part);
  const uint64_t revision = Cells.LineRevision(line);
  auto hit = kept.find(line);
  KeptLineCells* k = nullptr;
  if (hit != kept.end()) {
    KeptLineCells& h = hit->second;
    if (h.parts == parts && h.firstColumn == FirstColumn && h.columnsPerRow == ColumnsPerRow && h.drum == drum &&
        h.playStyle == playStyle && (h.revision == revision || (columns && ReadAgainWhereWritten(h, line)))) {
      h.revision = revision;
      k = &h;
    }
  } else if (kept.size() >= 512) {
    kept.clear();
  }
  if (k == nullptr) {
    k = &kept[line];
    *k = {revision, parts, FirstColumn, ColumnsPerRow, drum, playStyle, ReadLineCells(line), 0, {}, {}};
  }
  if (columns && k->columnReadings.empty()) {
    k->columnReadings.resize(static_cast<size_t>(std::max(ColumnsPerRow - FirstColumn, 0)));
    for (int32_t c = FirstColumn; c < ColumnsPerRow; ++c)
      k->columnReadings[static_cast<size_t>(c - FirstColumn)] = ColumnReading(c, line, part);
  }
  return *k;
}

// What the digests and reaches of a line's groups are worked out from
// beside its cells: the line's measures (lineDrawing is LineDrawing's), the
// x of its columns at the shown position (a line's columns after the first
// stand evenly apart), and the widths of the heads and stems the reach of a
// group takes. Never 0.
uint64_t GroupDigestKey(uint64_t lineDrawing, int32_t shown) {
  uint64_t h = lineDrawing;
  for (int32_t c = FirstColumn; c <= FirstColumn + 2; ++c) h = MixDouble(h, XFromColumn(c, LineMap(shown)));
  h = MixDouble(h, BeamGroupInkReach(1.0));
  h = Mix(h, CurrentPassSurface().atlasGlyphs ? 1 : 0);
  h = MixDouble(h, GlyphRects.InRange(141) ? GlyphRects(141).width : -1.0);
  return h == 0 ? 1 : h;
}

// How far the ink of the beam group over columns from..to reaches beyond
// the x of its end columns: its stems and beams, and the heads of each of
// its columns (PlainColumnReach, kNearReach for a column that draws more).
double GroupReach(int32_t from, int32_t to, int32_t line) {
  double reach = BeamGroupInkReach(1.0);
  for (int32_t c = from; c <= to && reach < kNearReach; ++c) reach = std::max(reach, PlainColumnReach(c, line));
  return std::min(reach, kNearReach);
}

// The groups and arcs of a line as the score holds them now, at the shown
// position; the digests of the groups that meet columns digestFrom..digestTo
// alone (the others' are left 0).
LineSpans SpansOfLine(int32_t line, int32_t shown, double digestFrom = -1e9, double digestTo = 1e9,
                      std::vector<PlainColumn>* plainColumns = nullptr, bool* drawsWithLeft = nullptr) {
  if (!LineInGrid(line)) {
    if (plainColumns != nullptr) {
      plainColumns->clear();
      plainColumns->resize(static_cast<size_t>(std::max(ColumnsPerRow - FirstColumn, 0)));
    }
    return {};
  }
  // A partial pass's plan (which reads the line's columns) reads again only
  // what an edit changed.
  KeptLineCells& kept = LineCellsOf(line, plainColumns != nullptr);
  const LineCells& read = kept.read;
  if (plainColumns != nullptr) *plainColumns = read.plainColumns;
  if (drawsWithLeft != nullptr) *drawsWithLeft = *drawsWithLeft || read.drawsWithLeft;
  LineSpans spans = read.spans;
  std::optional<uint64_t> lineDrawing;
  for (size_t i = 0; i < spans.size(); ++i) {
    ColumnSpan& span = spans[i];
    if (!span.group || span.to < digestFrom || span.from > digestTo) continue;
    if (!lineDrawing) {
      lineDrawing = LineDrawing(line, shown);
      const uint64_t key = GroupDigestKey(*lineDrawing, shown);
      if (kept.digestKey != key || kept.digests.size() != spans.size()) {
        kept.digestKey = key;
        kept.digests.assign(spans.size(), GroupDigest{});
      }
    }
    GroupDigest& digest = kept.digests[i];
    if (!digest.known) {
      const int32_t from = static_cast<int32_t>(span.from), to = static_cast<int32_t>(span.to);
      digest.drawing = GroupDrawing(*lineDrawing, from, to, line, shown);
      digest.reach = digest.drawing != 0 ? GroupReach(from, to, line) : -1;
      // Where a chord before the group pushed one of its chords on, the
      // group moves by what stands before it, as a group with signs does.
      if (digest.drawing != 0 && to > FirstColumn && static_cast<size_t>(to - FirstColumn) < read.plainColumns.size() &&
          read.plainColumns[static_cast<size_t>(to - FirstColumn)].mayMove)
        for (int32_t c = std::max(from, FirstColumn + 1); c <= to && digest.drawing != 0; ++c)
          if (ChordShiftX(c, line, shown) != 0) {
            digest.drawing = 0;
            digest.reach = -1;
          }
      digest.known = true;
    }
    span.drawing = digest.drawing;
    span.reach = digest.reach;
  }
  return spans;
}

// True when the span meets a column beside one of `columns`.
bool MeetsAnyColumn(const ColumnSpan& span, const std::vector<int32_t>& columns) {
  return std::any_of(columns.begin(), columns.end(),
                     [&](int32_t m) { return span.to >= m - 1 && span.from <= m + 1; });
}

// The spans of each shown line, worked out once a pass: as the score holds
// them and, after a partial pass, those the page still shows outside what
// it renewed. They become what the page shows (KeepShownSpans).
std::vector<std::pair<int32_t, LineSpans>> g_passSpans;

// True when the notes of the shown line beside the line of a renewed
// rectangle (a stretch over a group of that line, `above` where the shown
// line stands above it) stay clear of it, with a staff space and a beam to
// spare: the notes, marks and arcs of the whole line where the page shows
// them as they are; else the notes of every column of the line whose ink
// may reach the rectangle across (within kNearReach of it), and of every
// group over those columns as the score holds it now and as the page shows
// it (its beam follows all its heads), now and as the page shows them.
// False where that is not known (the line holds more than notes). `spans`
// are the line's spans for this pass. Its verses are not asked.
[[gnu::cold]] [[gnu::noinline]] bool NotesBesideMissTheRect(int32_t shown, bool above, const TwipsRect& r,
                                                            const LineSpans& spans) {
  const int32_t line = LineMap(shown);
  const double middle = YFromRowLine(23, shown), spare = 2.0 * RowSpacing + 30;
  auto misses = [&](const LineInkReach& notes) {
    return above ? middle + notes.bottom + spare <= r.top : middle + notes.top - spare >= r.bottom;
  };
  // The notes of the whole line, where they stay clear of it.
  if (const std::optional<LineInkReach> notes = NotesInkReachOfLine(line); notes && misses(*notes)) return true;
  int32_t from = ColumnsPerRow + 1, to = FirstColumn - 1;
  for (int32_t c = FirstColumn; c <= ColumnsPerRow; ++c) {
    const double x = XFromColumn(c, line);
    if (x + kNearReach < r.left || x - kNearReach > r.right) continue;
    from = std::min(from, c);
    to = std::max(to, c);
  }
  if (from > to) return true;
  // The groups over the columns, each taking in its whole span.
  const LineSpans* shownSpans = ShownSpansOf(line);
  for (bool widened = true; widened;) {
    widened = false;
    for (const LineSpans* list : {&spans, shownSpans}) {
      if (list == nullptr) continue;
      for (const ColumnSpan& span : *list) {
        if (!span.group || span.to < from || span.from > to) continue;
        if (span.from < from) {
          from = static_cast<int32_t>(std::floor(span.from));
          widened = true;
        }
        if (span.to > to) {
          to = static_cast<int32_t>(std::ceil(span.to));
          widened = true;
        }
      }
    }
  }
  const std::optional<LineInkReach> notes = ColumnsInkReachOfLine(line, from, to);
  return notes && misses(*notes);
}

}  // namespace

void PlanPartialPass(int32_t column, int32_t first, int32_t count) {
  PartialPass& p = g_partial;
  p.first = first;
  std::vector<TwipsRect> bands = ColumnBands(column, first, count, 1e9);
  p.renewed = bands;
  const size_t lines = bands.size();
  // A stretch is as high as its line and the lines beside it, or, over a
  // group whose reach is known, as high as its line's ink reaches now and
  // as the page shows it (then `height` holds that, top and bottom).
  struct Stretch {
    size_t line;
    BandPart across;
    std::optional<std::pair<double, double>> height;
    int32_t from = 0, to = 0;  // the columns of the span, where `height` is known
  };
  std::vector<Stretch> stretches;
  // A line's notes reach down into the band of the line below it and its
  // marks up into the band above, at its own columns' x. Where a line
  // beside it stands its columns elsewhere (another header width, the first
  // system's indent), the band there covers other x: the line's columns are
  // renewed over the bands beside it too.
  for (size_t k = 0; k < lines; ++k) {
    auto differs = [&](size_t j) { return bands[j].left != bands[k].left || bands[j].right != bands[k].right; };
    if ((k > 0 && differs(k - 1)) || (k + 1 < lines && differs(k + 1)))
      stretches.push_back({k, {bands[k].left, bands[k].right}, std::nullopt});
  }
  g_passSpans.clear();
  p.plainColumns.resize(lines);
  p.verseFloors.resize(lines);
  p.drawsWithWhatWasLeft = true;
  bool drawsWithLeft = false;
  std::vector<uint8_t> taken;  // by line, its storage used again
  for (size_t k = 0; k < lines; ++k) {
    const int32_t shown = first + static_cast<int32_t>(k);
    const int32_t line = LineMap(shown);
    g_passSpans.emplace_back(line, LineSpans());
    p.plainColumns[k].clear();
    if (!LineInGrid(line)) continue;
    // The chords of the line the edit moved: each is renewed over all it
    // may draw, where it stood and where it stands (its signs reach back,
    // its heads, flags and dots on), as high as its line and the lines
    // beside it.
    std::vector<int32_t> moved;
    for (const MovedChord& m : p.movedChords)
      if (m.shown == shown) {
        moved.push_back(m.column);
        const double x = XFromColumn(m.column, line);
        stretches.push_back({k, {x - SignsReachBack() - 30, x + kChordInkReachRight + 30}, std::nullopt});
      }
    // The signs and dots of a column beside the one redrawn that reach past
    // the band, as high as the line and the lines beside it.
    for (const InkAcross& a : p.inkBeyond)
      if (a.shown == shown) stretches.push_back({k, {a.left - 30, a.right + 30}, std::nullopt});
    // The spans that meet the columns redrawn, or a moved chord's: their
    // drawing follows what the edit changed.
    auto meets = [&](const ColumnSpan& span) __attribute__((always_inline)) {
      return (span.to >= column - 1 && span.from <= column + 1) || (!moved.empty() && MeetsAnyColumn(span, moved));
    };
    // Only the spans that meet the columns are digested: the others are not
    // drawn, and the page shows them as it did.
    LineSpans now = SpansOfLine(line, shown, column - 1, column + 1, &p.plainColumns[k], &drawsWithLeft);
    // Where the line's verses now hang otherwise than the page shows them
    // (an edit moved the notes or marks they clear), they are renewed along
    // the whole line.
    // What the verses clear is walked anew over the columns and the spans
    // this pass draws; the rest of the line is as the page shows it.
    VerseFloor& floor = p.verseFloors[k];
    const VerseFloor* shownFloor = ShownVerseFloorOf(line);
    if (shownFloor != nullptr && FloorHolds(*shownFloor, shown)) {
      floor = *shownFloor;
      // A line whose cells stand as they were walked needs no walk.
      const uint64_t cells = Cells.LineRevision(line);
      if (floor.cells != cells && LineTexts.InRange(line) && !LineTexts(line).empty()) {
        floor.cells = cells;
        WalkVerseFloor(floor, line, column - 1, column + 1);
        for (const int32_t m : moved) WalkVerseFloor(floor, line, m - 1, m + 1);
        for (const ColumnSpan& span : now)
          if (meets(span))
            WalkVerseFloor(floor, line, static_cast<int32_t>(std::floor(span.from)) - 1,
                           static_cast<int32_t>(std::ceil(span.to)) + 1);
      }
      SettleVerseFloor(floor, line);
    } else {
      floor = WholeVerseFloor(line, shown);
    }
    if (!ShowsVersesFrom(line, floor.top)) stretches.push_back({k, {-1e9, 1e9}, std::nullopt});
    // The columns before the first the walk of the spans visits.
    for (const GridPlace& at :
         std::as_const(Cells).Occupied(line, line, FirstColumn - 2, FirstColumn - 1, kTopPitchRow, kBarRow))
      drawsWithLeft = drawsWithLeft || DrawsWithWhatWasLeft(at.Cell, at.Row, line % PartsPerSystem());
    const LineSpans* before = ShownSpansOf(line);
    auto shows = [](const ColumnSpan& span, const LineSpans* list) {
      return list != nullptr &&
             std::any_of(list->begin(), list->end(), [&](const ColumnSpan& o) { return SameDrawing(span, o); });
    };
    // A span is renewed as far as its ink reaches now and as the page shows
    // it: a group drawn otherwise at the same columns stands for the old
    // drawing.
    auto reachOf = [](const ColumnSpan& span) { return span.reach >= 0 ? span.reach : kNearReach; };
    // How high the line's ink reaches, now and as the page shows it, with
    // a staff space and a beam to spare: a group's stems and beams stay
    // within it.
    std::optional<std::optional<std::pair<double, double>>> lineHeight;
    auto heightOfLine = [&]() -> std::optional<std::pair<double, double>> {
      if (!lineHeight) {
        lineHeight.emplace();
        if (const std::optional<LineInkReach> was = ShownInkReachOfLine(line)) {
          const LineInkReach now = InkReachOfLine(line);
          const double middle = YFromRowLine(23, shown), spare = 2.0 * RowSpacing + 30;
          lineHeight->emplace(middle + std::min(now.top, was->top) - spare,
                              middle + std::max(now.bottom, was->bottom) + spare);
        }
      }
      return *lineHeight;
    };
    auto renew = [&](const ColumnSpan& span) {
      double reach = reachOf(span);
      std::optional<std::pair<double, double>> height;
      if (span.group && reach < kNearReach) {
        bool shownThere = false;
        if (before != nullptr)
          for (const ColumnSpan& o : *before)
            if (o.from == span.from && o.to == span.to) {
              reach = std::max(reach, reachOf(o));
              shownThere = true;
            }
        if (!shownThere) {
          reach = kNearReach;
        } else if (const std::optional<LineInkReach> notes = ColumnsInkReachOfLine(
                       line, static_cast<int32_t>(span.from), static_cast<int32_t>(span.to))) {
          // On a line of notes alone, as high as the notes of the group's
          // columns reach, now and as the page shows them.
          const double middle = YFromRowLine(23, shown), spare = 2.0 * RowSpacing + 30;
          height.emplace(middle + notes->top - spare, middle + notes->bottom + spare);
        } else {
          height = heightOfLine();
        }
      }
      stretches.push_back({k,
                           {XFromColumnPos(span.from, line) - reach, XFromColumnPos(span.to, line) + reach},
                           height,
                           static_cast<int32_t>(std::floor(span.from)),
                           static_cast<int32_t>(std::ceil(span.to))});
    };
    LineSpans kept;
    // The shown spans that a span far from the columns takes the picture of.
    taken.assign(before != nullptr ? before->size() : 0, 0);
    for (ColumnSpan& span : now) {
      if (meets(span)) {
        if (!shows(span, before)) renew(span);
        continue;
      }
      // A span not drawn keeps the picture the page shows of it: that of a
      // shown span at the same columns (each stands for one), or none known.
      span.drawing = 0;
      for (size_t j = 0; j < taken.size(); ++j) {
        const ColumnSpan& o = (*before)[j];
        if (taken[j] || o.from != span.from || o.to != span.to) continue;
        taken[j] = 1;
        span.drawing = o.drawing;
        span.reach = o.reach;
        break;
      }
    }
    // A span shown where one is now stands for it: that one is renewed
    // wherever it would be.
    if (before != nullptr)
      for (const ColumnSpan& span : *before) {
        if (std::any_of(now.begin(), now.end(),
                        [&](const ColumnSpan& o) { return o.from == span.from && o.to == span.to; }))
          continue;
        if (meets(span)) renew(span);
        else kept.push_back(span);
      }
    now.insert(now.end(), kept.begin(), kept.end());
    g_passSpans.back().second = std::move(now);
  }
  const size_t renewedBands = p.renewed.size();
  for (const Stretch& s : stretches) {
    const size_t above = s.line == 0 ? 0 : s.line - 1, below = std::min(s.line + 1, lines - 1);
    double top = bands[above].top, bottom = bands[below].bottom;
    if (s.height) {
      top = std::max(top, s.height->first);
      bottom = std::min(bottom, s.height->second);
    }
    p.renewed.push_back({s.across.left, top, s.across.right, bottom});
  }
  // How high the ink of each shown line reaches, now and as the page shows
  // it (top and bottom, y; nothing where either is not known), worked out
  // where a stretch asks.
  std::vector<std::optional<std::pair<double, double>>> inks(lines);
  std::vector<uint8_t> inkKnown(lines, 0);
  auto inkOf = [&](size_t j) -> const std::optional<std::pair<double, double>>& {
    if (!inkKnown[j]) {
      inkKnown[j] = 1;
      const int32_t shown = first + static_cast<int32_t>(j), line = LineMap(shown);
      if (LineInGrid(line))
        if (const std::optional<LineInkReach> was = ShownInkReachOfLine(line)) {
          const LineInkReach now = InkReachOfLine(line);
          const double middle = YFromRowLine(23, shown);
          inks[j].emplace(middle + std::min(now.top, was->top), middle + std::max(now.bottom, was->bottom));
        }
    }
    return inks[j];
  };
  // True when shown line j draws nothing in the stretch over a group of
  // another line (one of the group's height) that the pass may leave out:
  // the ink of its notes and verses misses it. (Its bar lines, which may run
  // on over the staves they join, its marks, texts and arcs are walked
  // wherever they lie, and so are the starts of its line.)
  auto drawsNothingIn = [&](size_t j, size_t i) {
    const Stretch& s = stretches[i];
    if (!s.height || s.line == j) return false;
    const TwipsRect& r = p.renewed[renewedBands + i];
    const std::optional<std::pair<double, double>>& ink = inkOf(j);
    if (!ink || (r.top < ink->second && r.bottom > ink->first)) return false;
    return true;
  };
  auto merge = [](std::vector<BandPart>& parts) {
    std::sort(parts.begin(), parts.end(), [](const BandPart& a, const BandPart& b) { return a.left < b.left; });
    size_t merged = 0;
    for (const BandPart& part : parts) {
      if (merged > 0 && part.left <= parts[merged - 1].right) {
        parts[merged - 1].right = std::max(parts[merged - 1].right, part.right);
      } else {
        parts[merged++] = part;
      }
    }
    parts.resize(merged);
  };
  // A line's drawing reaches into the bands of the lines beside it: it
  // draws in a stretch that meets them, unless its ink misses it. Where its
  // verses reach a stretch over a group of a line beside it and its notes
  // stay clear of it, its verses alone are drawn there.
  p.parts.resize(lines);
  p.verseParts.resize(lines);
  for (size_t k = 0; k < lines; ++k) {
    std::vector<BandPart>& parts = p.parts[k];
    std::vector<BandPart>& verseParts = p.verseParts[k];
    parts.clear();
    verseParts.clear();
    for (size_t j = k == 0 ? 0 : k - 1; j <= k + 1 && j < lines; ++j)
      parts.push_back({bands[j].left, bands[j].right});
    const double reachTop = bands[k == 0 ? 0 : k - 1].top, reachBottom = bands[std::min(k + 1, lines - 1)].bottom;
    size_t versesOnly = 0;
    for (size_t i = 0; i < stretches.size(); ++i) {
      const TwipsRect& r = p.renewed[renewedBands + i];
      if (!(r.top < reachBottom && r.bottom > reachTop) || drawsNothingIn(k, i)) continue;
      const Stretch& s = stretches[i];
      if (s.height && s.line != k &&
          NotesBesideMissTheRect(first + static_cast<int32_t>(k), k < s.line, r, g_passSpans[k].second)) {
        if (versesOnly++ == 0) verseParts = parts;
        verseParts.push_back(s.across);
        continue;
      }
      parts.push_back(s.across);
      if (versesOnly != 0) verseParts.push_back(s.across);
    }
    merge(parts);
    if (versesOnly != 0) merge(verseParts);
  }
  p.drawsWithWhatWasLeft = drawsWithLeft;
  p.bands = std::move(bands);
}

void KeepShownSpans(int32_t first, int32_t count, bool partial) {
  ShownSpans now;
  now.verseFloors = std::move(g_passVerseFloors);
  g_passVerseFloors.clear();
  if (partial) {
    now.lines = std::move(g_passSpans);
  } else {
    const int32_t last = std::min(first + count - 1, 1999);
    for (int32_t i = first; i <= last; ++i) {
      const int32_t line = LineMap(i);
      if (LineInGrid(line)) now.lines.emplace_back(line, SpansOfLine(line, i));
    }
  }
  g_passSpans.clear();
  g_shown = std::move(now);
}
