#include "engraving/line_room.h"

#include <QRectF>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/pass_surface.h"
#include "engraving/redraw_score.h"
#include "engraving/text_marks.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/arc_labels.h"
#include "notation/arc_drawing.h"
#include "notation/arc_pairing.h"
#include "notation/chord_signs.h"
#include "notation/moved_marks.h"
#include "notation/page_furniture.h"
#include "platform/vb.h"

namespace {

constexpr int kMiddleRow = 23;

// The position every reach is measured on: the first shown one, whose y
// nothing above it moves.
int32_t Reference() { return vb::CLng(Sz(kFirstShown)); }

// Widens `reach` by the free texts of the line's drawn columns, where they
// stand clear of the notes; answers their ink.
std::vector<QRectF> AddTexts(int32_t line, int32_t position, double middle, LineInkReach& reach) {
  const int first = std::max(FirstNoteColumn, Cells.ColumnLo());
  const int last = std::min(ColumnsPerRow, Cells.ColumnHi());
  std::vector<QRectF> texts;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, first, last, kTopPitchRow, kBottomPitchRow)) {
    if (at.Cell.符号类别 != 90 || Cells.Read(at.Column, kCountRow, line).符号类别 == 0) continue;
    const QRectF ink = PlacedFreeTextInk(at.Column, at.Row, line, position);
    if (ink.isEmpty()) continue;
    reach.top = std::min(reach.top, ink.top() - middle);
    reach.bottom = std::max(reach.bottom, ink.bottom() - middle);
    texts.push_back(ink);
  }
  return texts;
}

// Widens `reach` by the marks of the line: each at its place, or, where its
// ink would meet the notes of the columns under it, a hairpin, a text of
// the line (`texts`, where they stand) or a mark drawn before it, moved away
// from the staff past them (up above the middle line, down below it), as
// the marks' clearance moves them; and by the line's hairpins.
void AddMarks(int32_t line, int32_t position, double middle, const std::vector<QRectF>& texts, LineInkReach& reach) {
  const LineMarksAsMoved marks = MarksOfLineAsMoved(line, position, INT32_MAX, texts);
  for (const MarkAsMoved& m : marks.marks)
    if (m.up)
      reach.top = std::min(reach.top, m.ink.top() - middle);
    else
      reach.bottom = std::max(reach.bottom, m.ink.bottom() - middle);
  for (const QRectF& h : marks.hairpins) {
    reach.top = std::min(reach.top, h.top() - middle);
    reach.bottom = std::max(reach.bottom, h.bottom() - middle);
  }
}

// Widens `reach` by the slurs and tuplet arcs of the line as the pass pairs
// and places them.
void AddArcs(int32_t line, int32_t position, double middle, LineInkReach& reach) {
  for (const LineArc& arc : ArcsOfLine(line))
    if (const auto span = ArcInkSpan(arc, line, position)) {
      reach.top = std::min(reach.top, span->first - middle);
      reach.bottom = std::max(reach.bottom, span->second - middle);
    }
}

// What a line's reach is worked out from beside its cells and its lyrics:
// the page's settings and measures it reads.
struct ReachInputs {
  std::array<double, 18> values{};
  bool operator==(const ReachInputs&) const = default;
};

// The page-wide inputs; the line's own x is set by the caller.
ReachInputs PageInputs() {
  const TextStyle& lyrics = TextStyles.Entry[2];
  return {{static_cast<double>(RowSpacing), Zoom, Sz(kPlainNotes), Sz(kHideLyrics), Sz(kLyricDown),
           Sz(kLyricSpacing), static_cast<double>(lyrics.Size), static_cast<double>(lyrics.Style),
           static_cast<double>(TextStyles.Entry[5].Size), DigitHalfHeight, DigitHalfWidth, Sz(kTidyArcEnds),
           CurrentPassSurface().atlasGlyphs ? 1.0 : 0.0, 0, 0, static_cast<double>(FirstNoteColumn),
           static_cast<double>(ColumnsPerRow), Sz(kVoices)}};
}

ReachInputs InputsOfLine(int32_t line, ReachInputs inputs) {
  inputs.values[13] = XFromColumn(FirstNoteColumn, line);
  inputs.values[14] = XFromColumn(FirstNoteColumn + 1, line);
  return inputs;
}

// The reach of each line as last worked out, and what it was worked out
// from: worked out again only where the line's cells, its lyrics or those
// inputs changed since. What the cells alone give (the reach of the notes,
// marks and arcs, and what the verses clear) is kept apart: an edit of the
// lyrics hangs the verses anew from it without walking the line again.
// What one column of a line reaches, walked on its own: its notes on
// either side, and their accidentals and dots (where it is counted); and
// whether it holds notes alone: no text on any cell, and nothing but notes
// and rests in its pitch rows (and the line's start).
struct ColumnReach {
  NotesEdgeWalk top{-1}, bottom{+1};
  double signsTop = 1e18, signsBottom = -1e18;
  bool notesAlone = true;
};

struct KeptReach {
  uint64_t revision = 0;
  ReachInputs inputs;
  std::string lyrics, font;
  LineInkReach reach;
  LineInkReach notes;
  VerseFloor walked;
  // What each column Cells.ColumnLo() .. of the line reaches, walked on the
  // display position `columnsAt`, where every column holds notes alone
  // (then no mark, text, arc, octave line or volta bracket widens the
  // line's reach, and what its verses clear is column by column): an edit
  // walks again only the columns it wrote. Empty on other lines.
  std::vector<ColumnReach> columns;
  int32_t columnsAt = 0;
  uint64_t columnsWalk = 0;  // changes whenever `columns` does
  // The reach the last pass on the window drew the line with, and the
  // columns' reach then (empty where they were not kept).
  std::optional<LineInkReach> shown;
  std::vector<ColumnReach> shownColumns;
  int32_t shownColumnsAt = 0;
  uint64_t shownColumnsWalk = 0;
};
std::vector<KeptReach> g_kept;
uint64_t g_columnsWalks = 0;

LineInkReach WorkOutReach(int32_t line);
LineInkReach NotesReach(int32_t line);

ColumnReach ReachOfColumn(int32_t c, int32_t line, int32_t position) {
  ColumnReach r;
  const bool counted = Cells.Read(c, kCountRow, line).符号类别 != 0;
  const bool noted = c >= FirstNoteColumn && c <= ColumnsPerRow && counted;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c)) {
    const ScoreCell& cell = at.Cell;
    if (!cell.文本串.empty()) r.notesAlone = false;
    if (at.Row < kTopPitchRow || at.Row > kBottomPitchRow || cell.符号类别 == 0) continue;
    if (cell.符号类别 != 5 && !(cell.符号类别 == 19 && at.Row == kLineStartRow)) r.notesAlone = false;
    if (!noted) continue;
    r.top.Take(cell, c, at.Row, line, position);
    r.bottom.Take(cell, c, at.Row, line, position);
    if (HasSignOrDots(cell)) {
      const auto [top, bottom] = SignAndDotsOfNote(cell, c, at.Row, line, YFromRowLine(at.Row, position));
      r.signsTop = std::min(r.signsTop, top);
      r.signsBottom = std::max(r.signsBottom, bottom);
    }
  }
  return r;
}

// NotesReach of a line of notes alone, from what its columns reach: its
// staff, and the farthest of its counted columns' notes, accidentals and
// dots.
// Whether the line's staff reaches as far as its lines: always where they
// are drawn; without them (numbered notes alone) where its bar lines are,
// which stand the staff's height — those of its bars, and the line that
// starts a system of several parts.
bool StaffSpanDrawn(int32_t line) {
  if (Sz(kPlainNotes) == 0 || Sz(kVoices) > 1) return true;
  const int32_t first = std::max(FirstColumn, Cells.ColumnLo()), last = std::min(ColumnsPerRow, Cells.ColumnHi());
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, first, last, kBarRow, kBarRow))
    if (at.Cell.符号类别 != 0) return true;
  return false;
}

LineInkReach ReachOfColumns(const std::vector<ColumnReach>& columns, int32_t line, int32_t position) {
  LineInkReach reach;
  const double middle = YFromRowLine(kMiddleRow, position);
  if (StaffSpanDrawn(line)) {
    reach.top = YFromRowLine(19, position) - middle;
    reach.bottom = YFromRowLine(StaffBottomRow, position) - middle;
  }
  NotesEdgeWalk top(-1), bottom(+1);
  double signsTop = 1e18, signsBottom = -1e18;
  for (const ColumnReach& c : columns) {
    top.Merge(c.top);
    bottom.Merge(c.bottom);
    signsTop = std::min(signsTop, c.signsTop);
    signsBottom = std::max(signsBottom, c.signsBottom);
  }
  reach.top = std::min({reach.top, top.Edge() - middle, signsTop - middle});
  reach.bottom = std::max({reach.bottom, bottom.Edge() - middle, signsBottom - middle});
  return reach;
}

// Works out the reach of the line's notes and what its verses clear into
// k. On a line of notes alone whose columns were walked on the position,
// under the same inputs, from the cells at revision `since`, only the
// columns written after it are walked again; otherwise the whole line.
void WalkReachOfNotes(KeptReach& k, int32_t line, int32_t position, bool inputsHold, uint64_t since) {
  const int32_t lo = Cells.ColumnLo(), hi = Cells.ColumnHi();
  const size_t n = static_cast<size_t>(std::max(hi - lo + 1, 0));
  if (inputsHold && since != 0 && k.columnsAt == position && k.columns.size() == n &&
      WalkedFloorHolds(k.walked, position)) {
    auto walkAgain = [&](int32_t c) {
      k.columns[static_cast<size_t>(c - lo)] = ReachOfColumn(c, line, position);
      WalkVerseFloor(k.walked, line, c, c);
      k.columnsWalk = ++g_columnsWalks;
    };
    if (!Cells.ForColumnsWrittenSince(line, lo, hi, since, walkAgain))
      for (int32_t c = lo; c <= hi; ++c) walkAgain(c);
    bool alone = true;
    for (const ColumnReach& kept : k.columns) alone = alone && kept.notesAlone;
    if (alone) {
      k.notes = ReachOfColumns(k.columns, line, position);
      return;
    }
  }
  k.columns.clear();
  k.columnsWalk = ++g_columnsWalks;
  if (Cells.Contains(FirstColumn, kLineStartRow, line)) {
    k.columns.reserve(n);
    bool alone = true;
    // A line with anything but notes is walked whole at its first column
    // that holds any.
    for (int32_t c = lo; c <= hi && alone; ++c) {
      k.columns.push_back(ReachOfColumn(c, line, position));
      alone = k.columns.back().notesAlone;
    }
    k.columnsAt = position;
    if (alone) {
      k.notes = ReachOfColumns(k.columns, line, position);
    } else {
      k.columns.clear();
      k.notes = NotesReach(line);
    }
  } else {
    k.notes = NotesReach(line);
  }
  k.walked = WalkedVerseFloor(line, position);
}

}  // namespace

LineInkReach InkReachOfLine(int32_t line, const ReachInputs& page);

LineInkReach InkReachOfLine(int32_t line) { return InkReachOfLine(line, PageInputs()); }

uint64_t ReachInputsOf(int32_t line) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (const double v : InputsOfLine(line, PageInputs()).values) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 0x100000001b3ULL;
  }
  return h;
}

LineInkReach InkReachOfLine(int32_t line, const ReachInputs& page) {
  if (!Cells.Contains(FirstColumn, kLineStartRow, line) || !LineTexts.InRange(line)) return WorkOutReach(line);
  const size_t i = static_cast<size_t>(line - kFirstLine);
  if (i >= g_kept.size()) g_kept.resize(i + 1);
  KeptReach& k = g_kept[i];
  const uint64_t revision = Cells.LineRevision(line);
  const ReachInputs inputs = InputsOfLine(line, page);
  const std::string& lyrics = LineTexts(line);
  const std::string& font = TextStyles.Entry[2].Name;
  const bool inputsHold = k.inputs == inputs;
  const bool cellsHold = k.revision == revision && revision != 0 && inputsHold;
  if (cellsHold && k.lyrics == lyrics && k.font == font) return k.reach;
  const uint64_t since = k.revision;
  k.revision = 0;  // kept again only once worked out
  const int32_t position = Reference();
  if (!cellsHold || !WalkedFloorHolds(k.walked, position)) WalkReachOfNotes(k, line, position, inputsHold, since);
  k.reach = k.notes;
  const double middle = YFromRowLine(kMiddleRow, position);
  k.reach.bottom = std::max(k.reach.bottom, VersesBottom(line, position, k.walked) - middle);
  k.revision = revision;
  k.inputs = inputs;
  k.lyrics = lyrics;
  k.font = font;
  return k.reach;
}

namespace {

LineInkReach WorkOutReach(int32_t line) {
  LineInkReach reach = NotesReach(line);
  if (!Cells.Contains(FirstColumn, kLineStartRow, line)) return reach;
  const int32_t position = Reference();
  const double middle = YFromRowLine(kMiddleRow, position);
  reach.bottom = std::max(reach.bottom, VersesBottom(line, position) - middle);
  return reach;
}

// The reach of the line's notes, marks and arcs, and of its staff.
LineInkReach NotesReach(int32_t line) {
  LineInkReach reach;
  if (!Cells.Contains(FirstColumn, kLineStartRow, line)) return reach;
  const int32_t position = Reference();
  const double middle = YFromRowLine(kMiddleRow, position);
  if (StaffSpanDrawn(line)) {
    reach.top = YFromRowLine(19, position) - middle;
    reach.bottom = YFromRowLine(StaffBottomRow, position) - middle;
  }
  reach.top = std::min(reach.top, NotesTop(FirstNoteColumn, ColumnsPerRow, line, position) - middle);
  reach.bottom = std::max(reach.bottom, NotesBottom(FirstNoteColumn, ColumnsPerRow, line, position) - middle);
  // The accidentals and dots, which reach past the heads: a flat's stem over
  // a high note, a sharp under a low one.
  reach.top = std::min(reach.top, SignsAndDotsTop(FirstNoteColumn, ColumnsPerRow, line, position) - middle);
  reach.bottom = std::max(reach.bottom, SignsAndDotsBottom(FirstNoteColumn, ColumnsPerRow, line, position) - middle);
  // The octave lines above and below the notes, where the notes under them
  // put them.
  reach.top = std::min(reach.top, OctaveLinesAboveTop(FirstColumn, ColumnsPerRow, line, position) - middle);
  reach.bottom = std::max(reach.bottom, OctaveLinesBelowBottom(FirstColumn, ColumnsPerRow, line, position) - middle);
  // The volta brackets, over the notes under them.
  reach.top = std::min(reach.top, VoltaBracketsTop(FirstColumn, ColumnsPerRow, line, position) - middle);
  // The texts are drawn with the notes; the marks after them keep clear of
  // them.
  std::vector<QRectF> texts = AddTexts(line, position, middle, reach);
  AddMarks(line, position, middle, std::move(texts), reach);
  AddArcs(line, position, middle, reach);
  return reach;
}

}  // namespace

namespace {

// The room of the page as last worked out, and everything it was worked out
// from: the page's inputs and spacing, the lines shown at first .. last,
// each one's x, lyrics and latest cell revision, and the room given. A page
// laid out again from all of that unchanged has that room: nothing of it is
// worked out again.
struct KeptRoom {
  bool known = false;
  int32_t first = 0, last = -1;
  ReachInputs page;
  std::array<double, 6> spacing{};
  uint64_t cells = 0, styles = 0;
  std::string font;
  std::vector<int32_t> lines, room;
  std::vector<std::array<double, 2>> xs;
  std::vector<std::string> lyrics;
  // Each line's cell revision, and its reach then (where it was worked out).
  std::vector<uint64_t> revisions;
  std::vector<std::optional<LineInkReach>> reaches;
};
KeptRoom g_room;

// The spacing the steps between the lines' middles are worked out from,
// and the score's last line, past which lines take no room.
std::array<double, 6> SpacingInputs() {
  return {static_cast<double>(LineSpacing), static_cast<double>(BaseLineSpacing), Sz(kFirstShown),
          CurrentPassSurface().paper ? 1.0 : 0.0, static_cast<double>(LaterPageFlag), Sz(kLastLineIndex)};
}

// The latest revision of the cells of the lines shown at first .. last.
uint64_t CellsRevision(int32_t first, int32_t last) {
  uint64_t r = 0;
  for (int32_t p = first; p <= last; ++p) r = std::max(r, Cells.LineRevision(LineMap(p)));
  return r;
}

// True when the page at first .. last is laid out from what g_room was
// worked out from and still has its room.
bool RoomStands(int32_t first, int32_t last, const ReachInputs& page) {
  const KeptRoom& k = g_room;
  if (!k.known || k.first != first || k.last != last || k.styles != LineStyleTable.Revision() ||
      !(k.page == page) || k.spacing != SpacingInputs() || k.font != TextStyles.Entry[2].Name ||
      k.cells != CellsRevision(first, last))
    return false;
  for (int32_t p = first; p <= last; ++p) {
    const size_t i = static_cast<size_t>(p - first);
    const int32_t line = LineMap(p);
    if (k.lines[i] != line || k.room[i] != LineRoomAbove(p)) return false;
    if (!LineTexts.InRange(line) || k.lyrics[i] != LineTexts(line)) return false;
    if (k.xs[i][0] != XFromColumn(FirstNoteColumn, line) || k.xs[i][1] != XFromColumn(FirstNoteColumn + 1, line))
      return false;
  }
  return true;
}

void KeepRoom(int32_t first, int32_t last, const ReachInputs& page) {
  KeptRoom& k = g_room;
  k.first = first;
  k.last = last;
  k.page = page;
  k.spacing = SpacingInputs();
  k.styles = LineStyleTable.Revision();
  k.font = TextStyles.Entry[2].Name;
  k.cells = CellsRevision(first, last);
  const size_t n = static_cast<size_t>(last - first + 1);
  k.lines.resize(n);
  k.room.resize(n);
  k.xs.resize(n);
  k.lyrics.resize(n);
  k.revisions.resize(n);
  k.reaches.resize(n);
  k.known = true;
  for (int32_t p = first; p <= last; ++p) {
    const size_t i = static_cast<size_t>(p - first);
    const int32_t line = LineMap(p);
    k.lines[i] = line;
    k.room[i] = LineRoomAbove(p);
    k.xs[i] = {XFromColumn(FirstNoteColumn, line), XFromColumn(FirstNoteColumn + 1, line)};
    if (LineTexts.InRange(line)) k.lyrics[i] = LineTexts(line);
    else k.known = false;
    k.revisions[i] = Cells.LineRevision(line);
  }
}

// The reach of the line shown at p as the room was last worked out with,
// where the page is laid out from the same inputs and the line's cells,
// lyrics and x stand as they were; nothing otherwise. (InkReachOfLine keeps
// it under the same conditions; asked here, the inputs are not worked out
// again for each line.)
std::optional<LineInkReach> KeptReachOf(int32_t p, int32_t first, int32_t last, const ReachInputs& page) {
  const KeptRoom& k = g_room;
  if (k.first != first || k.last != last || k.reaches.size() != static_cast<size_t>(last - first + 1) ||
      k.styles != LineStyleTable.Revision() || !(k.page == page) || k.font != TextStyles.Entry[2].Name)
    return std::nullopt;
  const size_t i = static_cast<size_t>(p - first);
  const int32_t line = LineMap(p);
  if (!k.reaches[i] || k.lines[i] != line || k.revisions[i] != Cells.LineRevision(line) || k.revisions[i] == 0 ||
      !LineTexts.InRange(line) || k.lyrics[i] != LineTexts(line) || k.xs[i][0] != XFromColumn(FirstNoteColumn, line) ||
      k.xs[i][1] != XFromColumn(FirstNoteColumn + 1, line))
    return std::nullopt;
  return k.reaches[i];
}

}  // namespace

bool WorkOutLineRoom(int32_t first, int32_t last) {
  first = std::max(first, static_cast<int32_t>(LineRoomAbove.Lower));
  last = std::min({last, static_cast<int32_t>(LineRoomAbove.Upper), static_cast<int32_t>(LineMap.Upper)});
  if (first > last) return false;
  const ReachInputs page = PageInputs();
  if (RoomStands(first, last, page)) return false;
  // Known again only once worked out to the end.
  g_room.known = false;
  const ChordShiftsAskedTogether shifts;
  bool changed = false;
  auto give = [&changed](int32_t p, int32_t room) {
    changed = changed || LineRoomAbove(p) != room;
    SetLineRoomAbove(p, room);
  };
  give(first, 0);
  // Each line's reach: the one the room was last worked out with where the
  // line stands as it did (an edit changes a line or two of the page).
  std::vector<std::optional<LineInkReach>> reaches(static_cast<size_t>(last - first + 1));
  auto reachOf = [&](int32_t p) {
    const std::optional<LineInkReach> kept = KeptReachOf(p, first, last, page);
    return *(reaches[static_cast<size_t>(p - first)] = kept ? *kept : InkReachOfLine(LineMap(p), page));
  };
  LineInkReach above = reachOf(first);
  // The empty lines past the score's last one, which a view scrolled to its
  // end shows, have no height of their own and stand where the last line
  // stands: no room moves them out under it.
  const int32_t lastLine = vb::CLng(Sz(kLastLineIndex));
  for (int32_t p = first + 1; p <= last; ++p) {
    if (LineMap(p) > lastLine) {
      give(p, 0);
      continue;
    }
    const LineInkReach here = reachOf(p);
    const double missing = above.bottom + kLineInkGap - (MiddleLineStep(p) + here.top);
    give(p, missing > 0 ? static_cast<int32_t>(std::ceil(missing)) : 0);
    above = here;
  }
  KeepRoom(first, last, page);
  g_room.reaches = std::move(reaches);
  return changed;
}

void KeepLineReachAsDrawn(int32_t first, int32_t last) {
  first = std::max(first, static_cast<int32_t>(LineRoomAbove.Lower));
  last = std::min({last, static_cast<int32_t>(LineRoomAbove.Upper), static_cast<int32_t>(LineMap.Upper)});
  if (g_room.known && g_room.first == first && g_room.last == last) {
    g_room.cells = CellsRevision(first, last);
    for (size_t i = 0; i < g_room.lines.size(); ++i) g_room.revisions[i] = Cells.LineRevision(g_room.lines[i]);
  }
  for (int32_t p = std::max(first, 0); p <= last && p <= LineMap.Upper; ++p) {
    const int32_t line = LineMap(p);
    const size_t i = static_cast<size_t>(line - kFirstLine);
    if (line < kFirstLine || i >= g_kept.size() || g_kept[i].revision == 0) continue;
    KeptReach& k = g_kept[i];
    k.revision = Cells.LineRevision(line);
    k.shown = k.reach;
    if (k.shownColumnsWalk != k.columnsWalk) {
      k.shownColumns = k.columns;
      k.shownColumnsAt = k.columnsAt;
      k.shownColumnsWalk = k.columnsWalk;
    }
  }
}

std::optional<LineInkReach> ShownInkReachOfLine(int32_t line) {
  const size_t i = static_cast<size_t>(line - kFirstLine);
  if (line < kFirstLine || i >= g_kept.size()) return std::nullopt;
  return g_kept[i].shown;
}

std::optional<LineInkReach> NotesInkReachOfLine(int32_t line) {
  if (!Cells.Contains(FirstColumn, kLineStartRow, line) || !LineTexts.InRange(line)) return std::nullopt;
  (void)InkReachOfLine(line);  // the notes as the cells hold them now
  const size_t i = static_cast<size_t>(line - kFirstLine);
  if (line < kFirstLine || i >= g_kept.size()) return std::nullopt;
  const KeptReach& k = g_kept[i];
  // Not walked again since the last pass on the window drew the line: the
  // page shows its notes as they reach now.
  if (k.revision == 0 || !k.shown || k.shownColumnsWalk != k.columnsWalk) return std::nullopt;
  return k.notes;
}

std::optional<LineInkReach> ColumnsInkReachOfLine(int32_t line, int32_t from, int32_t to) {
  (void)InkReachOfLine(line);  // the columns as the cells hold them now
  const size_t i = static_cast<size_t>(line - kFirstLine);
  if (line < kFirstLine || i >= g_kept.size()) return std::nullopt;
  const KeptReach& k = g_kept[i];
  const int32_t lo = Cells.ColumnLo();
  if (k.revision == 0 || k.columns.empty() || k.shownColumns.size() != k.columns.size() || from < lo ||
      to < from || static_cast<size_t>(to - lo) >= k.columns.size())
    return std::nullopt;
  auto reachOf = [&](const std::vector<ColumnReach>& columns, int32_t position) {
    NotesEdgeWalk top(-1), bottom(+1);
    double signsTop = 1e18, signsBottom = -1e18;
    for (int32_t c = from; c <= to; ++c) {
      const ColumnReach& r = columns[static_cast<size_t>(c - lo)];
      top.Merge(r.top);
      bottom.Merge(r.bottom);
      signsTop = std::min(signsTop, r.signsTop);
      signsBottom = std::max(signsBottom, r.signsBottom);
    }
    const double middle = YFromRowLine(kMiddleRow, position);
    return LineInkReach{std::min(top.Edge(), signsTop) - middle, std::max(bottom.Edge(), signsBottom) - middle};
  };
  const LineInkReach now = reachOf(k.columns, k.columnsAt), was = reachOf(k.shownColumns, k.shownColumnsAt);
  const LineInkReach both{std::min(now.top, was.top), std::max(now.bottom, was.bottom)};
  // Columns without notes reach nowhere.
  if (!(both.top <= both.bottom) || both.top < -1e9 || both.bottom > 1e9) return std::nullopt;
  return both;
}
