#include "engraving/redraw_score.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/bar_numbers.h"
#include "engraving/cell_dispatch.h"
#include "engraving/ink_beyond_columns.h"
#include "engraving/chord_column.h"
#include "engraving/line_room.h"
#include "engraving/partial_redraw_plan.h"
#include "engraving/verse_floor.h"
#include "drawing/mark_clearance.h"
#include "drawing/pass_surface.h"
#include "notation/instrument_label.h"
#include "notation/chord_signs.h"
#include "engraving/header_room.h"
#include "engraving/staff_digit_cells.h"
#include "engraving/text_marks.h"
#include "model/editor_modes.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/player_flags.h"
#include "model/score_settings.h"
#include "platform/ink_tag.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/arc_labels.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/window_hooks.h"
#include "engraving/old_span_marks.h"
#include "notation/arc_drawing.h"
#include "notation/arc_pairing.h"
#include "notation/beam_groups.h"
#include "notation/moved_marks.h"
#include "notation/bar_lines.h"
#include "notation/page_furniture.h"
#include "notation/palette_symbols.h"
#include "notation/staff_skeleton.h"
#include "platform/message_box.h"
#include "platform/music_glyphs.h"
#include "platform/font_substitution.h"
#include "platform/vb.h"
#include "model/change_mark_values.h"
#include "drawing/pass_cell.h"
#include "drawing/digit_marks.h"

VbArray<std::string, 0, 11> LyricVerses;

namespace {

constexpr uint32_t kBlack = 0;

const TextStyle& LyricFont() { return TextStyles.Entry[2]; }

// Runs one drawing step; a fault of the step goes to the error handler and
// the pass carries on with the next step.
template <class F>
void Guarded(F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    HandleRedrawError(e);
  }
}

}  // namespace

// --- per-cell preparation -----------------------------------------------

void PrepareCell(const ScoreCell& cell) {
  const int32_t code = cell.符号类别;
  const int32_t head = cell.音符头;
  if ((code == -1 || code == 1 || code == 2 || code == 3) && (Pass.Row - 23) % 6 == 0) {
    int32_t glyph = -1;
    switch (head) {
      case 1: glyph = 35; break;
      case 2: glyph = 36; break;
      case 4: glyph = 37; break;
      case 8: glyph = 38; break;
      case 16: glyph = 39; break;
      case 32: glyph = 40; break;
      case 64: glyph = 41; break;
      case 128: glyph = 34; break;
      default: break;
    }
    if (glyph >= 0) {
      CurrentGlyph = glyph;
      CursorSprite.OffsetX = head == 1 ? 4 : 5;
      CursorSprite.OffsetY = 17;
    }
    if (Sz(kDrumFlagBase + Pass.Part) == 1 && Sz(kPlayStyleBase + Pass.Part) == 0 && head != 128) CurrentGlyph = 30;
  } else if (code == 20) {
    switch (head) {
      case 4: CursorSprite.OffsetX = 3; CursorSprite.OffsetY = 7; break;
      case 1: CursorSprite.OffsetX = 7; CursorSprite.OffsetY = 1; break;
      case 16: CursorSprite.OffsetX = 5; CursorSprite.OffsetY = 6; break;
      case 32: CursorSprite.OffsetX = 6; CursorSprite.OffsetY = 7; break;
      case 2: CursorSprite.OffsetX = 7; CursorSprite.OffsetY = 3; break;
      case 8: CursorSprite.OffsetX = 3; CursorSprite.OffsetY = 4; break;
      default: break;
    }
  } else if ((code >= 70 && code <= 80) || code >= 1000) {
    PreparePaletteSymbol();
  }
}

namespace {

// --- lyrics ---------------------------------------------------------------

// The verses of a lyric text, split at its line breaks (a carriage return
// and the character after it): at most twelve, the rest of the text left
// out.
std::array<std::string_view, 12> VersesOf(std::string_view s) {
  std::array<std::string_view, 12> verses{};
  for (int k = 0; k <= 10; ++k) {
    size_t cr = s.find('\r');
    if (cr == std::string_view::npos) {
      verses[k] = s;
      return verses;
    }
    verses[k] = s.substr(0, cr);
    s = cr + 2 <= s.size() ? s.substr(cr + 2) : std::string_view();
    if (s.find('\r') == std::string_view::npos) {
      verses[k + 1] = s;
      return verses;
    }
  }
  return verses;
}

// Splits a lyric text into LyricVerses; the verses keep their storage from
// one line to the next.
void SplitVerses(std::string_view s) {
  const std::array<std::string_view, 12> verses = VersesOf(s);
  for (size_t k = 0; k < verses.size(); ++k) LyricVerses[static_cast<int>(k)].assign(verses[k]);
}

// Lines of lyrics keep this much room between them, ink to ink (0.8 mm),
// whatever verse spacing the page set-up gives: a line's ink reaches from
// the top of its tallest character to the foot of its lowest descender, at
// most kVerseInkEms ems of its font.
constexpr double kVerseGap = 46;
constexpr double kVerseInkEms = 1.15;

// The distance from one verse to the next: that of the lyrics' font at the
// size a page sets them, on the window as on paper (the window's smaller
// face stands where the page's does).
double VersePitch() {
  return std::max<double>(Sz(kLyricSpacing), kVerseInkEms * 20.0 * Zoom * LyricFont().Size + kVerseGap);
}

// A verse's text cell holds its characters' ink, from the top of the
// tallest to the foot of the lowest descender: its height, in ems of its
// font (the CJK faces' ascent and descent).
constexpr double kVerseCellEms = 1.45;

// A verse's text cell starts at least this far below the lowest ink of its
// line's notes, marks and staff (a pixel; the characters' ink starts a
// little further below).
constexpr double kVerseNoteGap = 15;

// Hangs the verses of a line one after another: verse v where the score
// puts it (the lyric drop below the staff's bottom line, and a pitch more
// for each verse before it), moved down only as far as it must to start at
// the clear top and a pitch below the verse hung before it.
struct VerseHanger {
  double staffBottom = 0, clearTop = 0, pitch = 0;
  double below = -1e18;  // the lowest top the next verse may have

  // The top of verse v's text cell.
  double Hang(int v) {
    const double y = std::max({staffBottom + pitch * v + Sz(kLyricDown), clearTop, below});
    below = y + pitch;
    return y;
  }
};

// The lowest foot of the text cells of a line's verses hung from `clearTop`
// below the staff's bottom line at `staffBottom`, on the window's face and
// on the page's, as DrawLyrics sets them; far above the page for none.
double VersesFoot(const std::array<std::string_view, 12>& verses, double staffBottom, double clearTop) {
  double foot = -1e18;
  const bool defaultFace = LyricFont().Size == 10;
  for (const bool paper : {false, true}) {
    const double size = paper || !defaultFace ? Zoom * LyricFont().Size : 9 * Zoom;
    const double cell = kVerseCellEms * 20.0 * size;
    VerseHanger hang{staffBottom, clearTop, VersePitch()};
    for (int v = 0; v <= 9; ++v)
      if (!verses[static_cast<size_t>(v)].empty()) foot = std::max(foot, hang.Hang(v) + cell);
  }
  return foot;
}

// In a face the page substitutes, a text cell is an em and the ink reaches
// at most this far below a cell's top (the baseline 0.88 em down, and the
// deepest descender); other faces bring a cell of their own, here taken at
// its largest.
constexpr double kTextInkEms = 1.2;
constexpr double kTextCellEms = 1.5;

// A volta bracket's line lies this far above its row, with its pen, and its
// hooks end this far below it, with their pen (twips).
constexpr double kVoltaLineAbove = 65, kVoltaHookBelow = 55;

// What the cell at `row` puts on the page at a height of its own, or
// nothing: a free text, an octave sign, the sign or end of an octave line
// below the notes, a volta bracket's or a hairpin's start or end.
std::optional<VerseFloor::Placed> PlacedBelow(const ScoreCell& cell, int32_t column, int32_t row, int32_t line,
                                               int32_t shown) {
  const int code = cell.符号类别;
  const double y = YFromRowLine(row, shown);
  if (code == 90) {
    // The text at its cell point: where it stands clear of the notes is
    // reckoned as the floor settles.
    const QRectF ink = FreeTextInk(cell.文本串, XFromColumn(column, line), y);
    if (ink.isEmpty()) return std::nullopt;
    return VerseFloor::Placed{column, row, code, ink.top(), ink.bottom()};
  }
  if (code == 135 || code == 137) {
    const QRectF ink = MarkGlyphInk(code == 135 ? 82 : 97, 0, y);
    if (ink.isEmpty()) return std::nullopt;
    return VerseFloor::Placed{column, row, code, ink.top(), ink.bottom()};
  }
  if (code == 34) {
    // A volta bracket's start: its line stands above its row, its hooks
    // reach below it, and its text starts under the line (in the text font
    // at 8 points).
    double bottom = y + kVoltaHookBelow;
    if (!cell.文本串.empty()) {
      TextCell face;
      const double em = 20.0 * 8 * Zoom;
      bottom = std::max(bottom, y - 40 + (SubstitutedTextCell(TextFont, face) ? kTextInkEms : kTextCellEms) * em);
    }
    return VerseFloor::Placed{column, row, code, y - kVoltaLineAbove, bottom};
  }
  if (((code == 127 || code == 129) && !OctaveLineRunsAbove(row)) || (code >= 35 && code <= 39))
    return VerseFloor::Placed{column, row, code, y, y};
  return std::nullopt;
}

// A floor of the line's columns with none walked yet.
VerseFloor EmptyVerseFloor(int32_t shown) {
  VerseFloor f;
  f.first = std::max(FirstNoteColumn, Cells.ColumnLo());
  const int32_t last = std::min(ColumnsPerRow, Cells.ColumnHi());
  f.shown = shown;
  f.staffBottom = YFromRowLine(StaffBottomRow, shown);
  f.onStaff = Sz(kPlainNotes) == 0;
  f.notes.assign(static_cast<size_t>(std::max(0, last - f.first + 1)), -1e18);
  return f;
}

}  // namespace

bool FloorHolds(const VerseFloor& f, int32_t shown) { return f.top && WalkedFloorHolds(f, shown); }

bool WalkedFloorHolds(const VerseFloor& f, int32_t shown) {
  const int32_t first = std::max(FirstNoteColumn, Cells.ColumnLo());
  const int32_t last = std::min(ColumnsPerRow, Cells.ColumnHi());
  return f.shown == shown && f.first == first &&
         f.notes.size() == static_cast<size_t>(std::max(0, last - first + 1)) &&
         f.staffBottom == YFromRowLine(StaffBottomRow, shown) && f.onStaff == (Sz(kPlainNotes) == 0);
}

namespace {

// The beam groups under the staff that a walk of the floor meets. A beam
// lies where the heads of its whole group set it, so the columns of a group
// take the bottom of its beam under the lowest head of any of them: what a
// mark under one of them clears. A group whose first or last note the walk
// does not meet is measured over all its columns, once the walk is done
// and only where the line has marks under its notes.
class BeamsBelowWalk {
 public:
  BeamsBelowWalk(VerseFloor& f, int32_t line) : f_(f), line_(line) {}
  // The walk is done.
  void Finish() {
    Close(false);
    if (f_.marks.empty()) return;
    for (const auto& [first, last] : measured_) {
      const double bottom = NotesBottom(first, last, line_, f_.shown);
      for (int32_t c = first; c <= last; ++c) {
        double& notes = f_.notes[static_cast<size_t>(c - f_.first)];
        notes = std::max(notes, bottom);
      }
    }
  }
  // A note of the column walked: whether it begins or ends a group.
  void Take(const ScoreCell& cell) {
    starts_ = starts_ || cell.共组合标 == 1;
    ends_ = ends_ || cell.共组合标 == 3;
  }
  // A column is walked from here on.
  void NewColumn() { starts_ = ends_ = false; }
  // The column walked is counted, and done: `walk` took its notes, as the
  // floor measures them under the staff.
  void EndColumn(int32_t column, const NotesEdgeWalk& walk) {
    if (!walk.Beamed()) return;
    if (starts_) Close(false);
    if (columns_.empty()) started_ = starts_;
    columns_.push_back(column);
    groupHeads_ = std::max(groupHeads_, walk.BeamedHeads());
    if (ends_) Close(true);
  }

 private:
  void Close(bool ended) {
    if (columns_.empty()) return;
    if (started_ && ended) {
      // As NotesEdgeWalk puts a beam under the heads.
      const double bottom = groupHeads_ + 3.0 * 2.0 * RowSpacing + 30.0;
      for (const int32_t c : columns_) {
        double& notes = f_.notes[static_cast<size_t>(c - f_.first)];
        notes = std::max(notes, bottom);
      }
    } else {
      measured_.emplace_back(columns_.front(), columns_.back());
    }
    columns_.clear();
    groupHeads_ = -1e18;
  }

  VerseFloor& f_;
  int32_t line_;
  bool starts_ = false, ends_ = false;  // of the column walked
  std::vector<int32_t> columns_;  // of the group open
  bool started_ = false;          // whether its first note was walked
  double groupHeads_ = -1e18;
  std::vector<std::pair<int32_t, int32_t>> measured_;  // the first and last column walked of each
};

}  // namespace

void WalkVerseFloor(VerseFloor& f, int32_t line, int32_t from, int32_t to) {
  from = std::max(from, f.first);
  to = std::min(to, f.first + static_cast<int32_t>(f.notes.size()) - 1);
  if (from > to) return;
  std::fill(f.notes.begin() + (from - f.first), f.notes.begin() + (to - f.first + 1), -1e18);
  std::erase_if(f.marks, [&](const VerseFloor::Mark& m) { return m.column >= from && m.column <= to; });
  std::erase_if(f.placed, [&](const VerseFloor::Placed& p) { return p.column >= from && p.column <= to; });
  const double middle = YFromRowLine(23, f.shown);
  int32_t column = std::numeric_limits<int32_t>::min();
  const size_t columnsBefore = f.marks.size();  // the marks of the columns not walked
  size_t columnMarks = f.marks.size();  // where the marks of the column walked begin
  NotesEdgeWalk walk(+1);
  double signs = -1e18;  // the lowest ink of the accidentals and dots of the column walked
  BeamsBelowWalk beams(f, line);
  // On a staff, what a cell more than ten rows above its bottom line puts
  // on the page (a head, the longest stem, a beam under it, a mark centred
  // on its row) ends above that line, which the verses clear anyway.
  const int fromRow = f.onStaff ? std::max(kTopPitchRow, StaffBottomRow - 10) : kTopPitchRow;
  for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, from, to, fromRow, kCountRow)) {
    if (at.Column != column) {
      f.marks.resize(columnMarks);  // those of a column without a count
      column = at.Column;
      walk = NotesEdgeWalk(+1);
      signs = -1e18;
      beams.NewColumn();
    }
    const int code = at.Cell.符号类别;
    if (at.Row == kCountRow) {
      if (code == 0) continue;
      f.notes[static_cast<size_t>(column - f.first)] = std::max(walk.Edge(), signs);
      beams.EndColumn(column, walk);
      columnMarks = f.marks.size();
      continue;
    }
    if (at.Row > kBottomPitchRow) continue;
    // (What a column without a count holds is passed over as the floor
    // settles.)
    if (code >= 34 && (code <= 39 || code == 90 || code == 127 || code == 129 || code == 135 || code == 137)) {
      if (std::optional<VerseFloor::Placed> p = PlacedBelow(at.Cell, column, at.Row, line, f.shown))
        if (p->top + p->bottom > 2 * middle) f.placed.push_back(*p);
      continue;
    }
    if (code < 100) {
      walk.Take(at.Cell, column, at.Row, line, f.shown);
      if (code == 5) beams.Take(at.Cell);
      if (code == 5 && f.onStaff && HasSignOrDots(at.Cell))
        signs = std::max(signs, SignAndDotsOfNote(at.Cell, column, at.Row, line, YFromRowLine(at.Row, f.shown)).second);
      continue;
    }
    // The articulations drawn as marks, and the palette's symbols.
    const QRectF ink = MarkInkAt(code, 0, YFromRowLine(at.Row, f.shown));
    if (!ink.isEmpty() && !MarkMovesUp(ink, middle, column, at.Row, line))
      f.marks.push_back({column, ink.top(), ink.bottom(), ink.left(), ink.right()});
  }
  f.marks.resize(columnMarks);
  // The marks stand in the order the pass draws them, column by column, as
  // a walk of the whole line leaves them: each moves past those before it.
  if (columnsBefore != 0 && columnsBefore != f.marks.size())
    std::stable_sort(f.marks.begin(), f.marks.end(),
                     [](const VerseFloor::Mark& a, const VerseFloor::Mark& b) { return a.column < b.column; });
  beams.Finish();
}

namespace {

// The floor's placed cells in the order the pass meets them.
void SortPlaced(VerseFloor& f) {
  std::sort(f.placed.begin(), f.placed.end(), [](const VerseFloor::Placed& a, const VerseFloor::Placed& b) {
    return a.column != b.column ? a.column < b.column : a.row < b.row;
  });
}

// The ink (top, bottom) of what the floor's placed cells draw: an octave
// line's sign or end where it stands clear of what it passes over, a volta
// bracket's line and hooks, and the line's hairpins (`hairpins`, as
// HairpinsPlaced pairs them).
std::vector<std::pair<double, double>> PlacedInk(VerseFloor& f, int32_t line, const std::vector<QRectF>& hairpins) {
  SortPlaced(f);
  constexpr double kPen = 15;  // half a dotted line's stroke, and more
  std::vector<std::pair<double, double>> ink;
  constexpr int32_t kNoVolta = std::numeric_limits<int32_t>::min();
  int32_t volta = kNoVolta;  // the row of the last 34 not yet ended
  for (const VerseFloor::Placed& p : f.placed) {
    if (Cells.Read(p.column, kCountRow, line).符号类别 == 0) continue;  // a column the pass leaves out
    if (p.code == 90) {
      const QRectF text = PlacedFreeTextInk(p.column, p.row, line, f.shown);
      if (!text.isEmpty()) ink.emplace_back(text.top(), text.bottom());
    } else if (p.code == 135 || p.code == 137 || p.code == 34) {
      ink.emplace_back(p.top, p.bottom);
      if (p.code == 34) volta = p.row;
    } else if (p.code == 35) {
      if (volta == kNoVolta) continue;
      const double y1 = YFromRowLine(volta, f.shown), y2 = YFromRowLine(p.row, f.shown);
      ink.emplace_back(std::min(y1, y2) - kVoltaLineAbove, std::max(y1, y2) + kVoltaHookBelow);
      volta = kNoVolta;
    } else if (p.code == 127 || p.code == 129) {
      const double y = OctaveLineY(p.column, p.row, line, f.shown);
      const QRectF sign = MarkGlyphInk(p.code == 127 ? 82 : 98, 0, y);
      ink.emplace_back(std::min(sign.top(), y - kPen), std::max(sign.bottom(), y + kPen));
    }
  }
  for (const QRectF& hairpin : hairpins) ink.emplace_back(hairpin.top(), hairpin.bottom());
  return ink;
}

// The hairpins among the floor's placed cells, paired as the pass pairs
// them: the marks moved down go past them.
std::vector<QRectF> HairpinsPlaced(VerseFloor& f, int32_t line) {
  SortPlaced(f);
  HairpinPairing hairpins;
  for (const VerseFloor::Placed& p : f.placed)
    if (p.code >= 36 && p.code <= 39 && Cells.Read(p.column, kCountRow, line).符号类别 != 0)
      hairpins.Take(p.column, p.row, p.code, line, f.shown);
  return hairpins.Inks();
}

// The verses hang below whatever placed ink reaches into them as they
// hang: those under it move down past it; one that stands clear of them
// (above the first verse's top, or below the last verse's foot) leaves them.
void HangBelowWhatIsPlaced(VerseFloor& f, int32_t line, const std::vector<QRectF>& hairpins) {
  const std::vector<std::pair<double, double>> ink = PlacedInk(f, line, hairpins);
  const std::array<std::string_view, 12> verses = VersesOf(LineTexts(line));
  for (bool moved = true; moved;) {
    moved = false;
    const double foot = VersesFoot(verses, f.staffBottom, *f.top);
    for (const auto& [top, bottom] : ink)
      if (bottom + kVerseNoteGap > *f.top && top < foot) {
        f.top = bottom + kVerseNoteGap;
        moved = true;
      }
  }
}

}  // namespace

// The lowest top (twips) a verse of the line may have: a verse hangs where
// the score puts it, unless the line's notes, the marks below them or its
// staff's bottom line reach down to it. A mark goes where the marks'
// clearance puts it: at its place, or, where it would meet the notes of the
// columns under it (their signs and dots too), a hairpin, a text under
// the staff or a mark drawn before it, moved down past them and on off a
// staff line it would stand on. The first verse's place when nothing
// reaches it, so that two lines whose verses hang alike give one figure;
// nothing for a line without lyrics.
namespace {

// The lowest ink (twips) of the line's slurs where the pass places them on
// the display position (far above the page for none). Kept for each line
// against everything the places are worked out from: the cells of the
// lines of its system (a chord's move reads them), the page's measures, the
// display position and where its columns and rows stand.
struct KeptSlursBottom {
  std::vector<uint64_t> revisions;
  uint64_t inputs = 0;
  int32_t shown = 0;
  std::array<double, 4> places{};
  double bottom = -1e18;
};
std::vector<KeptSlursBottom> g_slursBottom;

double SlursBottom(int32_t line, int32_t shown) {
  // A score whose arcs have never taken an ID holds none.
  if (line < 0 || ArcIdCounter == 0) return -1e18;
  const int staves = std::max(1, vb::CLng(Sz(kVoices)));
  const int first = line / staves * staves;
  std::vector<uint64_t> revisions;
  for (int l = first; l < first + staves; ++l) revisions.push_back(Cells.LineRevision(l));
  const std::array<double, 4> places = {XFromColumnPosDraw(FirstNoteColumn, line),
                                        XFromColumnPosDraw(ColumnsPerRow, line), YFromRowLine(0, shown),
                                        YFromRowLine(44, shown)};
  const uint64_t inputs = ReachInputsOf(line);
  if (static_cast<size_t>(line) >= g_slursBottom.size()) g_slursBottom.resize(static_cast<size_t>(line) + 1);
  KeptSlursBottom& k = g_slursBottom[static_cast<size_t>(line)];
  if (k.revisions == revisions && std::find(revisions.begin(), revisions.end(), 0) == revisions.end() &&
      k.inputs == inputs && k.shown == shown && k.places == places)
    return k.bottom;
  double bottom = -1e18;
  for (const LineArc& arc : ArcsOfLine(line))
    if (arc.slur)
      if (const auto span = ArcInkSpan(arc, line, shown)) bottom = std::max(bottom, span->second);
  k = KeptSlursBottom{std::move(revisions), inputs, shown, places, bottom};
  return bottom;
}

}  // namespace

void SettleVerseFloor(VerseFloor& f, int32_t line) {
  f.top.reset();
  if (!LineTexts.InRange(line) || LineTexts(line).empty()) return;
  double lowest = f.onStaff ? f.staffBottom : -1e18;
  for (double bottom : f.notes) lowest = std::max(lowest, bottom);
  // The slurs under the notes.
  lowest = std::max(lowest, SlursBottom(line, f.shown));
  const int32_t n = static_cast<int32_t>(f.notes.size());
  const double middle = YFromRowLine(23, f.shown);
  // Where the hairpins and the texts under the staff (drawn before the
  // marks: the texts with the notes) and the marks drawn before the one
  // moved ended.
  const std::vector<QRectF> hairpins = HairpinsPlaced(f, line);
  std::vector<QRectF> placed = hairpins;
  if (!f.marks.empty())
    for (const VerseFloor::Placed& p : f.placed)
      if (p.code == 90 && Cells.Read(p.column, kCountRow, line).符号类别 != 0)
        if (const QRectF text = PlacedFreeTextInk(p.column, p.row, line, f.shown); !text.isEmpty())
          placed.push_back(text);
  // And the ties, drawn with the notes: a mark at a tied note moves off the
  // tie, and the verses hang below it where it then stands.
  if (!f.marks.empty())
    for (const QRectF& tie : TieInksOfLine(line, f.shown)) placed.push_back(tie);
  const std::vector<BarLineInk> bars = f.marks.empty() ? std::vector<BarLineInk>{} : BarLinesAcross(line, f.shown);
  for (const VerseFloor::Mark& m : f.marks) {
    const double x = XFromColumn(m.column, line) + ChordShiftX(m.column, line, f.shown);
    // Moved down past the notes of the columns under it (dx across from its
    // place).
    auto moved = [&](double dx) {
      const auto [from, to] = ColumnsUnderMark(m.column, m.left + dx, m.right + dx, line, f.shown);
      double notes = -1e18;
      for (int32_t k = std::max(from - f.first, 0); k <= std::min(to - f.first, n - 1); ++k)
        notes = std::max(notes, f.notes[static_cast<size_t>(k)]);
      return MovedMark(QRectF(x + dx + m.left, m.top, m.right - m.left, m.bottom - m.top), false, notes, placed,
                       middle);
    };
    QRectF ink = moved(0);
    // And aside past a bar line it then meets, as the drawing moves it.
    if (const double dx = std::round(AlongPastBarLines(ink, std::round(x), bars)); dx != 0) ink = moved(dx);
    placed.push_back(ink);
    lowest = std::max(lowest, ink.bottom());
  }
  f.top = std::max<double>(lowest + kVerseNoteGap, f.staffBottom + Sz(kLyricDown));
  if (!f.placed.empty()) HangBelowWhatIsPlaced(f, line, hairpins);
}

VerseFloor WholeVerseFloor(int32_t line, int32_t shown) {
  VerseFloor f = EmptyVerseFloor(shown);
  if (LineTexts.InRange(line) && !LineTexts(line).empty()) {
    f.cells = Cells.LineRevision(line);
    f.inputs = ReachInputsOf(line);
    WalkVerseFloor(f, line, f.first, f.first + static_cast<int32_t>(f.notes.size()) - 1);
  }
  SettleVerseFloor(f, line);
  return f;
}

std::optional<double> VersesClearTop(int32_t line, int32_t shown) { return WholeVerseFloor(line, shown).top; }

namespace {

// Neighbouring syllables keep this much room between them (a quarter of a
// millimetre), so that they never touch.
constexpr double kSyllableGap = 15;

// A space between syllables: the single-byte space or the full-width one
// (U+3000), which keeps its column but separates, and prints nothing.
bool IsVerseSpace(const std::string& verse, size_t i, size_t n) {
  return (n == 1 && verse[i] == ' ') || verse.compare(i, n, "\xE3\x80\x80") == 0;
}

// One syllable of a verse: a double-byte character, or a run of single-byte
// characters between spaces and double-byte characters. Its characters
// stand where their columns put them; a syllable that reaches too near the
// next one is set smaller (by `scale`), from its left edge, to end
// kSyllableGap before it.
struct Syllable {
  size_t begin = 0, end = 0;  // bytes of the verse
  size_t lastBegin = 0;       // where its last character begins
  double column = 0;          // the fractional column of its first character
  double lastColumn = 0;      // and of its last
  double scale = -1;          // worked out when first needed (SyllableScale)
};

// The syllables of a verse and the fractional column of each character's
// place, as the verse advances: a single-byte character half a column, a
// double-byte one a whole.
std::vector<Syllable> VerseSyllables(const std::string& verse) {
  std::vector<Syllable> syllables;
  double x = FirstNoteColumn;
  bool inWord = false;
  for (size_t i = 0; i < verse.size();) {
    const size_t n = vb::CharBytes(verse, i);
    if (IsVerseSpace(verse, i, n)) {
      inWord = false;
    } else {
      if (n > 1 || !inWord) syllables.push_back({i, i, i, x, x, -1});
      inWord = n == 1;
      Syllable& syllable = syllables.back();
      syllable.end = i + n;
      syllable.lastBegin = i;
      syllable.lastColumn = x;
    }
    x += n > 1 ? 1.0 : 0.5;
    i += n;
  }
  return syllables;
}

// The syllables of a verse, split once for each verse text (a page shows
// the same verses pass after pass), their scales not yet worked out.
std::vector<Syllable>& SyllablesOf(const std::string& verse) {
  static std::unordered_map<std::string, std::vector<Syllable>> split;
  auto hit = split.find(verse);
  if (hit == split.end()) {
    if (split.size() >= 4096) split.clear();
    hit = split.emplace(verse, VerseSyllables(verse)).first;
  }
  for (Syllable& syllable : hit->second) syllable.scale = -1;
  return hit->second;
}

// A single-byte character keeps this much of its half column free (half a
// point): a glyph's ink may reach a little past its advance.
constexpr double kLetterGap = 5;

// The share of its own width at which a single-byte character of the width
// is printed in its half column of the pitch: the whole where it fits with
// kLetterGap to spare.
double NarrowingToPitch(double width, double pitch) {
  const double room = pitch - kLetterGap;
  return width > room && width > 0 && room > 0 ? room / width : 1.0;
}

// The widths of the single-byte characters in the surface's font (-1 until
// first measured): kept for the last pass (the window or paper) and font
// asked for, as a page sets its verses in one font.
std::array<double, 128>& SingleByteWidths(const Surface& s, bool paper) {
  static bool onPaper = false;
  static std::string font;
  static double size = -1;
  static bool bold = false;
  static std::array<double, 128> widths;
  if (paper != onPaper || s.FontSize != size || s.FontBold != bold || s.FontName != font) {
    onPaper = paper;
    font = s.FontName;
    size = s.FontSize;
    bold = s.FontBold;
    widths.fill(-1);
  }
  return widths;
}

// The width of a single-byte character (widths as above, s in their font).
double SingleByteWidth(Surface& s, std::array<double, 128>& widths, char c) {
  double& width = widths[static_cast<unsigned char>(c) & 127];
  if (width < 0) width = s.TextWidth(std::string(1, c));
  return width;
}

// The scale of syllable k: its right edge is that of its last character at
// full size (s is in the verse's font at full size).
double SyllableScale(Surface& s, const std::string& verse, std::vector<Syllable>& syllables, size_t k, double w,
                     double pitch, std::array<double, 128>& widths) {
  Syllable& syllable = syllables[k];
  if (syllable.scale >= 0) return syllable.scale;
  syllable.scale = 1;
  if (k + 1 >= syllables.size()) return syllable.scale;
  const std::string last(verse.data() + syllable.lastBegin, syllable.end - syllable.lastBegin);
  double lastWidth = 0;
  if (last.size() == 1) {
    lastWidth = SingleByteWidth(s, widths, last[0]);
    lastWidth *= NarrowingToPitch(lastWidth, pitch);
  } else {
    lastWidth = s.TextWidth(last);
  }
  const int32_t line = LineMap(Pass.Shown);
  const double right = XFromColumnPosDraw(syllable.lastColumn, line) + Sz(kLyricAcross) - w + lastWidth;
  const double left = XFromColumnPosDraw(syllable.column, line);
  const double next = XFromColumnPosDraw(syllables[k + 1].column, line);
  const double room = next - kSyllableGap - left;
  const double width = right - (left + Sz(kLyricAcross) - w);
  if (width > room && width > 0) syllable.scale = std::max(0.0, room) / width;
  return syllable.scale;
}

// Prints a verse character by character from the first note column: a
// single-byte character advances half a column, a double-byte one a whole.
// In a partial redraw a character far from the band is neither laid out nor
// printed (nothing of it could show); the verse's last character is laid
// out wherever it stands, so that the surface is left where Print would
// have left it.
void PrintVerseByCharacter(Surface& s, const std::string& verse, std::vector<Syllable>& syllables, double y,
                           double w, bool capToPage, int v) {
  const std::vector<BandPart>* parts = VersePartsOf(Pass.Shown);
  // A character's ink keeps within an em (20 twips to the point) of its
  // cell, which starts at its place and is at most an em wide: it reaches an
  // em left of its place and two ems right, and a pixel more for rounding.
  const double size = s.FontSize;
  const double em = 20.0 * size;
  const double reachLeft = em + 30, reachRight = 2 * em + 30;
  const double across = Sz(kLyricAcross);
  const size_t lastPrinted = syllables.empty() ? verse.size() : syllables.back().lastBegin;
  // The note columns of a line are of one width: half of it is the pitch
  // of single-byte characters.
  const int32_t line = LineMap(Pass.Shown);
  const double pitch = (XFromColumnPosDraw(FirstNoteColumn + 1, line) - XFromColumnPosDraw(FirstNoteColumn, line)) / 2;
  std::array<double, 128>& widths = SingleByteWidths(s, capToPage);
  // One height for every character of the font at full size.
  double fullHeight = -1;
  const double top0 = capToPage && y > PageHeight - 600 ? PageHeight - 600 : y;
  auto place = [&](double column) { return XFromColumnPosDraw(column, line) + across - w; };

  // The character of n bytes at byte i and fractional column x, of syllable
  // k when `inSyllable`.
  auto lay = [&](size_t i, size_t n, double x, size_t k, bool inSyllable) {
    const bool prints = !IsVerseSpace(verse, i, n);
    double at = place(x);
    // A syllable set smaller keeps its left edge: its characters stand
    // between that edge and their places.
    const double left = inSyllable ? place(syllables[k].column) : at;
    if (prints && i != lastPrinted && FarFromTheParts(parts, std::min(left, at) - reachLeft, at + reachRight)) return;
    const std::string ch(verse.data() + i, n);
    double top = top0;
    const double scale = inSyllable ? SyllableScale(s, verse, syllables, k, w, pitch, widths) : 1.0;
    if (scale < 1) {
      at = left + scale * (at - left);
      if (fullHeight < 0) fullHeight = s.TextHeight(ch);
      top += (1 - scale) * 0.8 * fullHeight;
      s.FontSize = size * scale;
    }
    const bool far = FarFromTheParts(parts, at - reachLeft, at + reachRight);
    NameInk(InkKind::kLyric, Pass.Shown, static_cast<int32_t>(k), v);
    s.CurrentY = top;
    s.CurrentX = at;
    // A character left out moves the place as Print would have; only the
    // verse's last one leaves it.
    if (prints && far) {
      s.CurrentX = i == lastPrinted ? at + s.TextWidth(ch) : at;
    } else if (prints) {
      // A single-byte character wider than its half column is printed
      // narrowed to it, from its left edge, so that it never reaches into
      // the next character's place (a syllable set smaller narrows it alike).
      if (n == 1) {
        s.FontSize = size;
        s.TextScaleX = NarrowingToPitch(SingleByteWidth(s, widths, ch[0]), pitch);
        s.FontSize = size * scale;
      }
      s.TextScaleByStretch = true;
      s.Print(ch);
      s.TextScaleX = 1;
      s.TextScaleByStretch = false;
    }
    s.FontSize = size;
  };

  if (parts == nullptr || capToPage) {
    double x = FirstNoteColumn;
    size_t k = 0;  // the syllable of the character, or the next one
    for (size_t i = 0; i < verse.size();) {
      const size_t n = vb::CharBytes(verse, i);
      const bool prints = !IsVerseSpace(verse, i, n);
      while (k < syllables.size() && syllables[k].end <= i) ++k;
      if (capToPage || prints) lay(i, n, x, k, prints && k < syllables.size() && syllables[k].begin <= i);
      x += n > 1 ? 1.0 : 0.5;
      i += n;
    }
    return;
  }
  // In a partial redraw only the syllables that reach near the renewed parts
  // are laid out, from left to right, and the verse's last one: the spaces
  // print nothing. The places grow along the verse.
  auto laySyllable = [&](size_t k) {
    double x = syllables[k].column;
    for (size_t i = syllables[k].begin; i < syllables[k].end;) {
      const size_t n = vb::CharBytes(verse, i);
      lay(i, n, x, k, true);
      x += n > 1 ? 1.0 : 0.5;
      i += n;
    }
  };
  size_t next = 0;  // the first syllable not yet laid out or passed
  for (const BandPart& part : *parts) {
    size_t k = std::partition_point(syllables.begin() + static_cast<std::ptrdiff_t>(next), syllables.end(),
                                    [&](const Syllable& y) { return place(y.lastColumn) + reachRight < part.left; }) -
               syllables.begin();
    for (; k < syllables.size() && place(syllables[k].column) - reachLeft <= part.right; ++k)
      if (k + 1 < syllables.size()) laySyllable(k);
    next = std::max(next, k);
  }
  if (!syllables.empty()) laySyllable(syllables.size() - 1);
}

// The verses of a line under its staff, on the pass surface, character by
// character under the note columns. A page sets them in the lyric font at
// its own size; the window shows the default lyric font a point smaller in
// the text font, the face of its lyric input boxes. The offset of a
// character from its column comes from the window's face (measure is the
// window, or its stand-in while a page is drawn).
void DrawLyrics(Surface& measure, int32_t line, int32_t shown) {
  const PassSurface pass = CurrentPassSurface();
  if (pass.surface == nullptr) return;
  Surface& out = *pass.surface;
  measure.FontSize = 9 * Zoom;
  measure.FontName = TextFont;
  SplitVerses(LineTexts(line));
  Announce(WindowHooks.LyricBoxesDue);
  const bool defaultFace = LyricFont().Size == 10;
  measure.FontSize = defaultFace ? 9 * Zoom : Zoom * LyricFont().Size;
  measure.FontName = defaultFace ? TextFont : LyricFont().Name;
  measure.FontBold = LyricFont().Style != 0;
  const double w = 15 * GlyphWidthPixels(measure, 1);
  if (pass.paper) {
    out.FontSize = Zoom * LyricFont().Size;
    out.FontName = LyricFont().Name;
    out.FontBold = LyricFont().Style != 0;
  }
  VerseHanger hang{YFromRowLine(StaffBottomRow, shown), PassVersesClearTop(line, shown, pass.paper).value_or(-1e18),
                   VersePitch()};
  // The window's face may be smaller than the page's: its characters stand
  // lower in their cell by half the difference, centred where the page's
  // characters stand.
  const double drop =
      pass.paper ? 0.0 : std::max(0.0, (Zoom * LyricFont().Size - measure.FontSize) * 20.0 * kVerseCellEms / 2);
  // The bar lines that join the staff to the one below break for the
  // verses, from the first one's cell to the foot of the last (both faces).
  if (BarRunsOnBelow(line))
    for (int v = 0; v <= 9; ++v)
      if (!LyricVerses[v].empty()) {
        VerseHanger first = hang;
        SetBarVerseGap(shown, first.Hang(v), VersesFoot(VersesOf(LineTexts(line)), hang.staffBottom, hang.clearTop));
        break;
      }
  for (int v = 0; v <= 9; ++v) {
    const std::string& verse = LyricVerses[v];
    if (verse.empty()) continue;
    const double y = hang.Hang(v) + drop;
    std::vector<Syllable>& syllables = SyllablesOf(verse);
    PrintVerseByCharacter(out, verse, syllables, y, w, pass.paper, v);
  }
  measure.FontBold = false;
  out.FontBold = false;
}

// --- the pass ---------------------------------------------------------------

void InstrumentLabels() {
  const double parts = PartsPerSystem();
  if (!(Sz(kPlayRunFlag) == 0 || (Sz(kPlayRunFlag) == 1 && Sz(kFirstShown) / parts > 1))) return;
  const int32_t first = vb::CLng(Sz(kFirstShown));
  if (LineMap(first) / parts < 1) Guarded([] { ApplyChangeMarkValues(FirstColumn, kBarRow, 0, 1); });
  const int32_t last = vb::CLng(Sz(kFirstShown) + VisibleLineCount() - 1);
  for (int32_t k = first; k <= last && k <= 1999; ++k) {
    int32_t line = LineMap(k);
    NameInk(InkKind::kLabel, k, 0, 0);
    if (line / parts < 1 && LineInGrid(line))
      Guarded([&] { DrawInstrumentLabel(FirstColumn, kBarRow, 0, PageOriginX, PageOriginY, k, line); });
  }
}

void MarkCopiedBlock(Surface& win, int32_t first, int32_t count) {
  NameInk(InkKind::kEditing, first, 0, 0);
  win.ForeColor = RGB(0, 0, 255);
  for (int32_t i = first; i < first + count && i <= 1999; ++i) {
    int32_t line = LineMap(i);
    if (!LineInGrid(line)) continue;
    for (int32_t c = FirstColumn; c <= ColumnsPerRow - 1; ++c) {
      if (Cells.Read(c, kCopyMarkRow, line).符号类别 != 1) continue;
      double x = XFromColumn(c, line);
      win.Line(x, YFromRowLine(11, i), x + NominalColumnWidth, YFromRowLine(kBottomPitchRow, i), win.ForeColor, true);
    }
  }
  win.ForeColor = kBlack;
}

// What a cell of the code draws, for the ink tag (the drawings of notes,
// clefs and digits name their parts themselves).
InkKind InkKindOfCode(int code) {
  switch (code) {
    case 5: return InkKind::kHead;
    case -1: case 1: case 2: case 3: return InkKind::kDigit;
    case 58: case 59: case 60: case 61: case 62: case 63: return InkKind::kOctaveDot;
    case 64: case 65: case 66: case 67: case 68: case 69: return InkKind::kDigitLine;
    case 4: return InkKind::kBarLine;
    case 19: case 14: case 15: return InkKind::kClef;
    case 7: return InkKind::kDot;
    case 8: case 9: case 10: case 12: case 13: return InkKind::kSign;
    case 16: case 17: case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 39:
      return InkKind::kArc;
    // Grace notes, small heads with their stems.
    case 93: return InkKind::kHead;
    case -3: case -2: case 90: case 91: case 92: case 96: case 100: case 103: case 105: case 123:
    case 127: case 129: case 135: case 137:
      return InkKind::kText;
    case 141: return InkKind::kMark;
    default: break;
  }
  if (code >= 241 && code <= 252) return InkKind::kBarLine;
  if ((code >= 70 && code <= 80) || code >= 1000) return InkKind::kMark;
  return InkKind::kOther;
}

// --- the walk of a shown line ---------------------------------------------------
//
// A partial redraw walks the shown lines as the whole pass does, and asks
// its plan (partial_redraw_plan.h) which cells far from its band it may
// leave out.

// The stems and beams of the group the plain note at (c, r) ends, as its
// drawing puts them down after its heads.
void DrawGroupOfLastNote(const ScoreCell& cell, int32_t c, int32_t r, int32_t line, int32_t shown) {
  Pass.X = vb::CLng(XFromColumn(c, line));
  Pass.Y = vb::CLng(YFromRowLine(r, shown));
  NameInk(InkKindOfCode(cell.符号类别), shown, c, r);
  uint8_t voice = cell.共旋律号;
  DrawBeamGroup(shown, c, r, line, voice, 1.0);
}

// What a cell left out leaves behind as the whole pass draws it.
void KeepWhatIsLeft(const ScoreCell& cell, int32_t c, int32_t r, int32_t line) {
  PrepareCell(cell);  // the cursor sprite of a digit
  if (cell.符号类别 == 5) KeepCellOnceState(c, r, line);
}

// Set once the pass has drawn the tempo mark.
bool g_tempoMarkDrawn = false;

// What the notes of a plain column far from the band leave behind, as
// KeepWhatIsLeft leaves it note by note: a beamed note forces no stem, and
// the column is the last drawn once (at its first note of the top row, or
// else at its last note).
void KeepWhatAPlainColumnLeaves(const PlainColumn& plain, int32_t c, int32_t line) {
  Pass.Column = c;
  Pass.Row = plain.lastRow;
  if (LastDrawnCell.column == c && LastDrawnCell.line == line && LastDrawnCell.row == 0) return;
  LastDrawnCell = DrawnCell{c, plain.rowZero ? 0 : plain.lastRow, line};
}

// Inlined into the walk of the line: it runs for every column of every shown
// line, most of which hold nothing to draw.
[[gnu::always_inline]] inline void DrawColumn(int32_t c) {
  const int32_t line = Pass.Line, shown = Pass.Shown;
  Pass.Column = c;
  // The tempo mark is one item over the first line, drawn once a pass by the
  // first line that draws its notes.
  NameInk(InkKind::kText, 0, FirstNoteColumn, 0);
  if (c == FirstNoteColumn && !(Sz(kPrintEmptyLines) != 1 && Cells.Read(FirstColumn - 1, kBarRow, line).Velocity == 2)) {
    if (g_tempoMarkDrawn) {
      KeepTempoMarkFont();
    } else {
      g_tempoMarkDrawn = true;
      Guarded([&] { DrawTempoMark(shown, line); });
    }
  }
  // The plan of the column, where a partial pass has one, knows its count.
  const PlainColumn* planned = PlainColumnOf(c, shown);
  if (planned != nullptr ? planned->counted : Cells.Read(c, kCountRow, line).符号类别 != 0) {
    const bool far = g_partial.skipping && !NearTheBand(c, shown);
    // Far from the band, a plain column leaves what its notes would leave,
    // without a walk.
    const PlainColumn* plain = far ? planned : nullptr;
    if (plain != nullptr && plain->plain) {
      KeepWhatAPlainColumnLeaves(*plain, c, line);
    } else {
      // Near the band, plain beamed notes whose ink cannot reach the clip are
      // left out too (their column's reach is worked out when first needed).
      double reach = g_partial.skipping ? -1 : kNearReach;
      for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBarRow)) {
        const ScoreCell& cell = at.Cell;
        const int32_t r = at.Row;
        if (cell.符号类别 == 0) continue;
        Pass.Column = c;
        Pass.Row = r;
        Pass.Line = line;
        Pass.Shown = shown;
        bool leaveOut = far;
        // A chord pushed on by one before it draws further.
        if (!far && IsPlainBeamedNote(cell)) {
          if (reach < 0) reach = planned != nullptr && planned->mayMove ? kNearReach : PlainColumnReach(c, line);
          leaveOut = reach < kNearReach && ColumnMissesTheClip(c, shown, reach);
        }
        // The plain last note of a group whose heads cannot show draws its
        // group's stems and beams alone, and nothing where they cannot show
        // either.
        if (g_partial.skipping && IsPlainLastBeamedNote(cell)) {
          if (!far && reach < 0) reach = planned != nullptr && planned->mayMove ? kNearReach : PlainColumnReach(c, line);
          if (far || (reach < kNearReach && ColumnMissesTheClip(c, shown, reach))) {
            const bool groupShows =
                (!far || GroupReachesTheBand(c, r, line, shown)) && !GroupMissesTheClip(c, r, line, shown);
            Guarded([&] {
              KeepWhatIsLeft(cell, c, r, line);
              if (groupShows) DrawGroupOfLastNote(cell, c, r, line, shown);
            });
            continue;
          }
        }
        if (leaveOut && LeftOutFarFromTheBand(cell, c, r, line, shown)) {
          Guarded([&] { KeepWhatIsLeft(cell, c, r, line); });
          continue;
        }
        Guarded([&] {
          Pass.X = vb::CLng(XFromColumn(c, line));
          Pass.Y = vb::CLng(YFromRowLine(r, shown));
          NameInk(InkKindOfCode(cell.符号类别), shown, c, r);
          PrepareCell(cell);
          DispatchCell(cell.符号类别);
        });
      }
    }
  }
  Pass.Line = line;
  Pass.Shown = shown;
  NameInk(InkKind::kArc, shown, c, 0);
  // Both act at the line's edges alone.
  if (c != FirstColumn && c + 1 != ColumnsPerRow) return;
  Guarded([&] { DrawOpenArcs(c, kCountRow, shown); });

  // The old code-34/35 span: an end without a start on this line is drawn
  // from the line start, and an open start is drawn to the line end.
  Guarded([&] { OldSpanAfterColumn(c, shown); });
}

void DrawShownLine(Surface& win, int32_t shown) {
  const int32_t line = LineMap(shown);
  if (!LineInGrid(line)) return;
  Pass.Line = line;
  Pass.Shown = shown;
  Pass.Part = line % PartsPerSystem();

  GiveLineItsStarts(line);
  SetBarVerseGap(shown, 1, 0);
  if (Sz(kHideLyrics) == 0) Guarded([&] { DrawLyrics(win, line, shown); });
  NameInk(InkKind::kLabel, shown, 0, 0);
  Guarded([&] { DrawPartName(line, shown); });

  int32_t from = FirstColumn - 2;
  int32_t to = ColumnsPerRow - 1;
  if (from < Cells.ColumnLo()) from = Cells.ColumnLo();
  if (to > Cells.ColumnHi()) to = Cells.ColumnHi();

  // The marks of the line are drawn when its notes are, clear of them.
  BeginMarksOfLine();
  for (int32_t c = from; c <= to; ++c) {
    Pass.Line = line;
    Pass.Shown = shown;
    DrawColumn(c);
  }
  Pass.Line = line;
  Pass.Shown = shown;
  Guarded([] { DrawMarksOfLine(ChordShiftX, BarLinesAcross); });
}

}  // namespace

void GiveLineItsStarts(int32_t line) {
  if (!LineInGrid(line)) return;
  // The starts change no bar number: the system start stands before the
  // first column the numbering counts, and the line start's count makes its
  // column counted only where the column held nothing, so no bar line. A
  // line shown for the first time leaves the bar numbers standing (a scroll
  // step costs what the lines it shows hold, whatever the score's length).
  const uint64_t before = Cells.BarRowsRevision();
  if (Cells.Read(FirstColumn, kLineStartRow, line).符号类别 == 0) {
    ScoreCell& start = Cells(FirstColumn, kLineStartRow, line);
    start.符号类别 = 19;
    start.音符头 = 0;
    start.升降记号 = 0;
    Cells(FirstColumn, kCountRow, line).符号类别 += 1;
  }
  // Written only where it is missing, so that a page leaves the bar rows as
  // they were.
  const int16_t sys = Cells.Read(FirstColumn - 1, kBarRow, line).符号类别;
  if (sys != 252) {
    if (sys == 0) Cells(FirstColumn - 1, kCountRow, line).符号类别 += 1;
    Cells(FirstColumn - 1, kBarRow, line).符号类别 = 252;
  }
  BarNumbersStandAfter(before);
}

void RedrawScore(int32_t, int32_t, int32_t, int32_t column) {
  if (WindowPass().surface == nullptr) return;
  Surface& win = *WindowPass().surface;
  int32_t c0 = column;

  // The room after the systems' headers moves their columns: where an edit
  // changed it, a redraw of a few columns becomes one of the whole page.
  bool headerRoomChanged = false;
  Guarded([&headerRoomChanged] {
    ResetBarLineTables();
    ClearOpenArcs();
    KeepLineMapCurrent();
    headerRoomChanged = KeepHeaderRoomCurrent();
    if (Sz(kLyricInputMode) == 1 || Sz(kLineSettingsMode) == 1) Announce(WindowHooks.LyricBoxesDue);
    KeepBarNumbersCurrent();
  });
  if (headerRoomChanged) c0 = 0;
  Sz(kHoverStale) = 1;
  const PageGeometryKept geometry;
  // The page is laid out anew: its lines get the room their ink needs. Where
  // an edit changed that room, lines move, and a redraw of a few columns
  // becomes one of the whole page. (The reach of a line is measured on the
  // first shown line, whose place no room moves.)
  bool roomChanged = false;
  Guarded([&roomChanged] {
    const int32_t shownFirst = vb::CLng(Sz(kFirstShown));
    roomChanged = WorkOutLineRoom(shownFirst, shownFirst + VisibleLineCount());
  });
  if (roomChanged) c0 = 0;
  const ChordShiftsKept shifts;
  // A bar line moves for the chords before it, on every line of its system,
  // and the chords after it move on for it: where an edit moved one, the
  // redraw is one of the whole page.
  if (c0 != 0 && !CurrentPassSurface().paper) {
    bool barMoved = false;
    Guarded([&barMoved, c0] {
      barMoved = BarShiftsMovedNear(c0, vb::CLng(Sz(kFirstShown)), VisibleLineCount());
    });
    if (barMoved) c0 = 0;
  }
  // The tempo mark over the first line moves up off the notes under it, and
  // reaches beyond the columns redrawn.
  if (c0 != 0 && !CurrentPassSurface().paper) {
    bool moved = false;
    Guarded([&moved] { moved = TempoMarkMovedSinceDrawn(); });
    if (moved) c0 = 0;
  }
  // A chord moves for the chords and bar lines beside it: one an edit moved
  // beyond the columns redrawn is renewed where it stood and where it
  // stands, and a bar line it moves makes the redraw one of the whole page.
  g_partial.movedChords.clear();
  g_partial.inkBeyond.clear();
  if (c0 != 0 && !CurrentPassSurface().paper) {
    Guarded([&c0] {
      const int32_t shownFirst = vb::CLng(Sz(kFirstShown)), shownCount = VisibleLineCount();
      ChordsMoved moved = ChordsMovedNear(c0, shownFirst, shownCount);
      int32_t farthest = c0;
      for (const MovedChord& m : moved.chords) farthest = std::max(farthest, m.column);
      if (!moved.known || (farthest != c0 && BarShiftsMovedNear(farthest, shownFirst, shownCount))) {
        c0 = 0;
        return;
      }
      g_partial.movedChords = std::move(moved.chords);
      g_partial.inkBeyond = InkBeyondTheColumnsNear(c0, shownFirst, shownCount);
    });
  }
  const int32_t savedGlyph = CurrentGlyph;
  GlyphShiftX = GlyphShiftY = 0;
  g_tempoMarkDrawn = false;
  PassArcA1 = PassArcR1 = PassArcA2 = PassArcR2 = 0;

  if (Surface* s = CurrentPassSurface().surface) {
    s->FontItalic = false;
    s->FontBold = false;
  }
  const int32_t first = vb::CLng(Sz(kFirstShown));
  const int32_t count = VisibleLineCount();
  // A redraw of a column renews the page around it exactly as a whole
  // redraw would: that part is cleared and the whole pass is drawn into it
  // alone, so nothing is drawn twice over itself and nothing outside it
  // changes.
  const bool partial = c0 != 0 && VbArray<int32_t, -1, 1999>::InRange(first);
  win.BeginPass();
  g_passVerseFloors.clear();
  if (partial) {
    g_partial.bands.clear();
    Guarded([&] { PlanPartialPass(c0, first, count); });
    g_partial.planned = !g_partial.bands.empty();
    g_partial.skipping = !g_partial.drawsWithWhatWasLeft;
    // Renewing more than the bands does no harm where the plan failed.
    win.ClipTo(g_partial.bands.empty() ? std::vector<TwipsRect>{{-1e9, -1e9, 1e9, 1e9}} : g_partial.renewed);
    if (g_partial.bands.empty()) g_partial.skipping = false;
  }
  if (c0 == 0 || partial) {
    win.Cls();
    win.ForeColor = kBlack;
  }

  if (VbArray<int32_t, -1, 1999>::InRange(first)) {
    InstrumentLabels();
    NameInk(InkKind::kHeading, first, 0, 0);
    if (Sz(kPrintRunning) == 0) Guarded([] { DrawScoreHeading(); });
    // The copied block's frame helps editing.
    if (Sz(kBlockMarked) == 1 && CurrentPassSurface().editingMarks)
      Guarded([&] { MarkCopiedBlock(*CurrentPassSurface().surface, first, count); });
    Guarded([] { DrawStaffSkeleton(); });
    for (int32_t i = first; i < first + count && i <= 1999; ++i) DrawShownLine(win, i);
  }
  if (partial) win.ClipTo({});
  g_partial.skipping = false;
  g_partial.planned = false;
  win.EndPass();
  if (!CurrentPassSurface().paper && Sz(kPrintRunning) == 0 && VbArray<int32_t, -1, 1999>::InRange(first)) {
    Guarded([&] { KeepShownSpans(first, count, partial); });
    Guarded([&] { KeepBarShiftsAsDrawn(!partial); });
    Guarded([&] { KeepChordShiftsAsDrawn(!partial, first, count); });
    Guarded([&] { KeepInkBeyondAsDrawn(!partial, c0, g_partial.movedChords); });
    Guarded([] { KeepTempoMarkAsDrawn(); });
  }

  Guarded([] {
    const int32_t shownFirst = vb::CLng(Sz(kFirstShown));
    KeepLineReachAsDrawn(shownFirst, shownFirst + VisibleLineCount());
    KeepHeaderRoomAsDrawn(shownFirst, shownFirst + VisibleLineCount());
  });
  CurrentGlyph = savedGlyph;
  Guarded([] { Announce(WindowHooks.PageDrawn); });
}

double VersesBottom(int32_t line, int32_t shown) { return VersesBottom(line, shown, WalkedVerseFloor(line, shown)); }

VerseFloor WalkedVerseFloor(int32_t line, int32_t shown) {
  VerseFloor f = EmptyVerseFloor(shown);
  WalkVerseFloor(f, line, f.first, f.first + static_cast<int32_t>(f.notes.size()) - 1);
  return f;
}

double VersesBottom(int32_t line, int32_t shown, VerseFloor walked) {
  if (Sz(kHideLyrics) != 0) return -1e18;
  SettleVerseFloor(walked, line);
  if (!walked.top) return -1e18;
  return VersesFoot(VersesOf(LineTexts(line)), YFromRowLine(StaffBottomRow, shown), *walked.top);
}
