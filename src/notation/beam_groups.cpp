#include "notation/beam_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "notation/chord_signs.h"
#include "drawing/mark_clearance.h"
#include "drawing/pass_surface.h"
#include "model/option_settings.h"
#include "platform/ink_tag.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/cross_line.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/vb.h"

namespace {

constexpr int kBlackHead = 141;
constexpr int kFixedRowsStyle = 6;
constexpr float kMaxSlope = 0.8f;

bool IsBeamableCode(int code) { return code == 5 || code == 6 || code == 8 || code == -1; }

int32_t Round(double v) { return vb::CLng(v); }

const ScoreCell& NoteCell(int k) {
  const BeamNoteRecord& n = BeamNotes(k);
  return Cells.Read(static_cast<int>(n.Column), static_cast<int>(n.Row), GroupLine);
}

int NoteValue(int k) { return NoteCell(k).增减时线; }

bool NextInOtherColumn(int k) { return k < 0 && BeamNotes(k + 1).Column != BeamNotes(k).Column; }

bool FixedBeamRows() { return LineStyleTable.Read(GroupLine).StemMode == kFixedRowsStyle; }

// Appends a valid line. When the table is full, its last entry keeps the
// flattest of the lines that did not fit (a later one on equal slopes), which
// is the line the choice below would have made of them.
void AddCandidate(float slope, float intercept) {
  if (CandidateCount < kMaxBeamCandidates) {
    ++CandidateCount;
  } else if (std::fabs(slope) > std::fabs(CandidateSlopes(CandidateCount))) {
    return;
  }
  CandidateSlopes(CandidateCount) = slope;
  CandidateIntercepts(CandidateCount) = intercept;
}

// The line search above (above = true) or below the heads.
void ChooseBeamLine(bool above) {
  for (int p = FirstNoteIndex; p <= 0; ++p) {
    for (int q = FirstNoteIndex + 1; q <= 0; ++q) {
      const float xp = BeamNotes(p).Column, yp = BeamNotes(p).Row;
      const float xq = BeamNotes(q).Column, yq = BeamNotes(q).Row;
      if (xp == xq) continue;
      float t = (yp - yq) / (xp - xq);
      float v = yp - t * xp;
      if (Sz(kHorizontalBeams) != 0) {
        if (t > 0) v = above ? yp : yq;
        if (t < 0) v = above ? yq : yp;
        t = 0;
      } else if (t > kMaxSlope) {
        t = kMaxSlope;
        v = above ? yp - t * xp : yq - t * xq;
      } else if (t < -kMaxSlope) {
        t = -kMaxSlope;
        v = above ? yq - t * xq : yp - t * xp;
      }
      bool valid = true;
      for (int k = FirstNoteIndex; k <= 0 && valid; ++k) {
        const float r = static_cast<float>(vb::RoundHalfEven(t * BeamNotes(k).Column + v));
        valid = above ? (r - 0.01f <= BeamNotes(k).Row) : (r + 0.01f >= BeamNotes(k).Row);
      }
      if (valid) AddCandidate(t, v);
    }
  }
  for (int i = 1; i <= CandidateCount - 1; ++i) {
    if (std::fabs(CandidateSlopes(i + 1)) > std::fabs(CandidateSlopes(i))) {
      CandidateSlopes(i + 1) = CandidateSlopes(i);
      CandidateIntercepts(i + 1) = CandidateIntercepts(i);
    }
  }
  if (CandidateCount == 0) {
    // No line clears every head: a horizontal line through the outermost head
    // on the beam side.
    float row = BeamNotes(0).Row;
    for (int k = FirstNoteIndex; k <= 0; ++k) {
      const float y = BeamNotes(k).Row;
      if (above ? y < row : y > row) row = y;
    }
    CandidateSlopes(0) = 0;
    CandidateIntercepts(0) = row;
  }
}

void LineOn(Surface* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (s != nullptr) s->Line(x1, y1, x2, y2, s->ForeColor);
}

void Stub(int32_t k, int32_t level, int32_t endX, int32_t endY) {
  const BeamNoteRecord& n = BeamNotes(k);
  DrawBeamSegment(n.SegmentX[level], n.SegmentY[level], endX, endY);
}

// Stubs of the levels 1..3 that the value has.
void StubsForValue(int32_t k, int value, bool right) {
  for (int level = 1; level <= 3; ++level) {
    const int needed = level == 1 ? 48 : (level == 2 ? 96 : 192);
    if (value < needed) break;
    if (right) DrawBeamStubRight(k, level);
    else DrawBeamStubLeft(k, level);
  }
}

// Beams from note k to the next note for the levels both notes share.
void NextNoteBeams(int32_t k, int cur, int next) {
  if (!NextInOtherColumn(k)) return;
  if (next == 48) {
    DrawBeamToNext(k, 1);
  } else if (next == 96) {
    DrawBeamToNext(k, 1);
    if (cur >= 96) DrawBeamToNext(k, 2);
  } else if (next == 192) {
    DrawBeamToNext(k, 1);
    if (cur >= 96) DrawBeamToNext(k, 2);
    if (cur >= 192) DrawBeamToNext(k, 3);
  }
}

// True when nothing of the group's stems and beams can show on the window:
// a partial redraw renews a band elsewhere. Every stem, beam and stub lies
// within 0.7 columns and a head offset of the notes' columns.
bool GroupOutsideTheClip() {
  const Surface* s = CurrentPassSurface().surface;
  if (s == nullptr) return false;
  double from = BeamNotes(0).Column, to = from;
  for (int k = FirstNoteIndex; k <= 0; ++k) {
    from = std::min<double>(from, BeamNotes(k).Column);
    to = std::max<double>(to, BeamNotes(k).Column);
  }
  const double reach = 0.7 * FixedColumnWidth + std::abs(HeadOffset) + 30;
  return s->ClipMissesColumn(XFromColumnPos(from, GroupLine) - reach, XFromColumnPos(to, GroupLine) + reach);
}

}  // namespace

void DrawBeamGroup(int32_t position, int32_t column, int32_t row, int32_t line, uint8_t& voice,
                   double size) {
  (void)voice;
  CandidateCount = 0;
  FirstNoteIndex = 0;
  BeamCurValue = BeamNextValue = BeamPrevValue = 0;
  BeamNoteColumns.Fill(0);
  BeamRows.Fill(0);
  GroupPosition = position;
  GroupLine = LineMap(position);

  CacheBeamMetrics(position, column, row, line, size);
  Surface* s = CurrentPassSurface().surface;
  const bool blue = Sz(kSeaBlueLinks) == 1 && CurrentPassSurface().colouredLinks && s != nullptr;
  if (blue) s->ForeColor = RGB(0, 0, 255);

  if (CollectBeamGroup(position, column, row, line) == 0 && !GroupOutsideTheClip()) {
    const ScoreCell& last = Cells.Read(column, row, line);
    ChooseBeamSide(last.共颠倒标, last.共旋律号);
    ComputeStemEnds(position, last.共颠倒标, last.共旋律号, last.BeamShift, column, row, line, size);
    DrawBeams(position, column, row, line, size);
  }

  if (blue) s->ForeColor = RGB(0, 0, 0);
}

namespace {

// The stems' offsets from a head's x at the note size, worked out when the
// zoom or the size changes.
void CacheStemOffsets(double size) {
  if (!(CachedZoom == Zoom && CachedNoteSize == size)) {
    const TextStyle& style = TextStyles.Entry[4];
    const std::string name = style.Name.empty() ? "Tvfontw1" : style.Name;
    const double points = style.Size == 0 ? 20 : style.Size;
    // The stems stand where the window's head ends, on every surface.
    double w = 0;
    if (const std::optional<double> head =
            WindowTextWidthPixels(name, Zoom * points * size, std::string(1, static_cast<char>(kBlackHead))))
      w = vb::RoundHalfEven(*head);
    if (size == 1) {
      StemOffsetDown = Round(-15 * w / 2);
      StemOffsetUp = Round(15 * w / 2);
    } else {
      StemOffsetDown = Round(15 * (1 - w) / 2);
      StemOffsetUp = Round(15 * (w - 1) / 2);
    }
    CachedNoteSize = size;
    CachedZoom = Zoom;
  }
}

}  // namespace

void CacheBeamMetrics(int32_t /*position*/, int32_t column, int32_t row, int32_t line, double size) {
  CacheStemOffsets(size);
  HeadOffset = Cells.Read(column, row, line).共颠倒标 == 1 ? StemOffsetDown : StemOffsetUp;
}

double BeamGroupInkReach(double size) {
  CacheStemOffsets(size);
  return 0.7 * FixedColumnWidth + std::max(std::abs(StemOffsetDown), std::abs(StemOffsetUp)) + 30;
}

int32_t CollectBeamGroup(int32_t /*position*/, int32_t column, int32_t row, int32_t line) {
  const int voice = Cells.Read(column, row, line).共旋律号;
  int index = 1;
  // A group with more notes than the table holds is left undrawn.
  auto add = [&](int c, int r) {
    if (index - 1 < kBeamNoteLo) return false;
    --index;
    BeamNotes(index) = BeamNoteRecord{};
    BeamNotes(index).Column = static_cast<float>(c);
    BeamNotes(index).Row = static_cast<float>(r);
    BeamNoteColumns(index) = static_cast<float>(c);
    return true;
  };

  // Only stored cells can hold a note: the stored ones of the pitch rows
  // are visited, top to bottom (a place outside the grid throws as reading
  // it does).
  const ScoreGrid& grid = Cells;
  grid.Read(column, kTopPitchRow, GroupLine);
  for (const GridPlace& at : grid.Occupied(GroupLine, GroupLine, column, column, kTopPitchRow, kBottomPitchRow)) {
    const ScoreCell& cell = at.Cell;
    if (IsBeamableCode(cell.符号类别) && cell.共旋律号 == voice && !add(column, at.Row)) return 1;
  }
  for (int c = column - 1; c >= column - 25 && c >= FirstColumn; --c) {
    if (Cells.Read(c, kBarRow, GroupLine).符号类别 != 0) return 1;
    if (c != FirstColumn && Cells.Read(c, kCountRow, GroupLine).符号类别 == 0) continue;
    bool start = false;
    // The first column's bottom row counts as a note of the group whatever
    // it holds, after the rows above it.
    bool bottomAdded = c != FirstColumn;
    for (const GridPlace& at : grid.Occupied(GroupLine, GroupLine, c, c, kTopPitchRow, kBottomPitchRow)) {
      const int r = at.Row;
      if (!bottomAdded && r == kBottomPitchRow) {
        bottomAdded = true;
        if (!add(FirstColumn, kBottomPitchRow)) return 1;
      }
      const ScoreCell& cell = at.Cell;
      if (!IsBeamableCode(cell.符号类别) || cell.共旋律号 != voice) continue;
      if (cell.共组合标 != 1 && cell.共组合标 != 2) continue;
      if (!add(c, r)) return 1;
      if (cell.共组合标 == 1) start = true;
    }
    if (!bottomAdded && !add(FirstColumn, kBottomPitchRow)) return 1;
    if (start || c == FirstColumn) {
      FirstNoteIndex = index;
      return 0;
    }
  }
  return 1;
}

std::optional<int32_t> BeamGroupFirstColumn(int32_t column, int32_t row, int32_t line) {
  const int voice = Cells.Read(column, row, line).共旋律号;
  for (int c = column - 1; c >= column - 25 && c >= FirstColumn; --c) {
    if (Cells.Read(c, kBarRow, line).符号类别 != 0) return std::nullopt;
    if (c == FirstColumn) return c;
    if (Cells.Read(c, kCountRow, line).符号类别 == 0) continue;
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, c, c, kTopPitchRow, kBottomPitchRow)) {
      const ScoreCell& cell = at.Cell;
      if (IsBeamableCode(cell.符号类别) && cell.共旋律号 == voice && cell.共组合标 == 1) return c;
    }
  }
  return std::nullopt;
}

int32_t ChooseBeamSide(int32_t flip, int32_t voice) {
  if ((flip == 1 && voice != 2) || voice == 1) ChooseBeamLineDown();
  else ChooseBeamLineUp();
  return 0;
}

int32_t ChooseBeamLineUp() {
  ChooseBeamLine(true);
  return 0;
}

int32_t ChooseBeamLineDown() {
  ChooseBeamLine(false);
  return 0;
}

int32_t ExtraBeamCount(int32_t valueCode) {
  switch (valueCode) {
    case 48: return 1;
    case 96: return 2;
    case 192: return 3;
    default: return 0;
  }
}

// The row of the staff's middle line.
constexpr float kMiddleLineRow = 23;

void ComputeStemEnds(int32_t position, int32_t flip, int32_t voice, int32_t beamOffset, int32_t /*column*/,
                     int32_t /*row*/, int32_t /*line*/, double size) {
  const int32_t spacing = Round((size == 1 ? 1.3 : 1.8) * RowSpacing);
  const float slope = CandidateSlopes(CandidateCount);
  float intercept = CandidateIntercepts(CandidateCount);
  const int32_t h = HeadOffset;
  const float s = static_cast<float>(size);

  // Which side the beam lies on and how a stem meets it. Voice 1 lies below,
  // voice 2 above and voice 4 follows its flip like voice 0, whatever flip
  // the marks were written with; voices 3 and 5 lie above.
  enum class Rule { BelowByHead, BelowVoiceOne, AboveByHead, AboveHeadOffsetDown };
  Rule rule;
  if (voice == 1) rule = flip == 1 ? Rule::BelowByHead : Rule::BelowVoiceOne;
  else if (voice == 2) rule = flip == 1 ? Rule::AboveHeadOffsetDown : Rule::AboveByHead;
  else if ((voice == 0 || voice == 4) && flip == 1) rule = Rule::BelowByHead;
  else rule = Rule::AboveByHead;
  const bool below = rule == Rule::BelowByHead || rule == Rule::BelowVoiceOne;
  const bool farBeamRule = voice == 0 || voice == 1 || voice == 2 || voice == 4;

  // The beam of notes beyond the staff reaches the staff's middle line at
  // least, as engravers draw it: its stems then run past every ledger line
  // of their notes and the beam crosses none.
  if (!FixedBeamRows()) {
    const float level = 6.0f * s * static_cast<float>(below ? beamOffset + 1 : beamOffset - 1);
    float move = 0;
    for (int k = FirstNoteIndex; k <= 0; ++k) {
      const float beamRow = slope * BeamNotes(k).Column + intercept + level;
      move = below ? std::max(move, kMiddleLineRow - beamRow) : std::min(move, kMiddleLineRow - beamRow);
    }
    intercept += move;
  }

  for (int k = FirstNoteIndex; k <= 0; ++k) {
    BeamNoteRecord& n = BeamNotes(k);
    float beamRow = slope * n.Column + intercept;
    if (FixedBeamRows()) beamRow = flip == 0 ? 31.0f : 27.0f;
    BeamRows(k) = beamRow;

    const double colX = XFromColumnPos(n.Column, GroupLine) +
                        ChordShiftX(static_cast<int32_t>(n.Column), GroupLine, position);
    const double b = YFromRowLine(beamRow, position);
    BeamStemBaseX(k) = colX;
    BeamLineY(k) = b;
    const ScoreCell& cell = NoteCell(k);
    // A note shown on the line above or below stands there on the row of
    // its pitch under that line's clef and key, where its stem ends.
    double headY = YFromRowLine(n.Row, position);
    if (cell.CrossLineMark == 99 || cell.CrossLineMark == 101)
      if (const std::optional<int32_t> shown = CrossLineObject().计算显示行(static_cast<int32_t>(n.Column),
                                                                           static_cast<int32_t>(n.Row), GroupLine,
                                                                           cell.CrossLineMark))
        headY = YFromRowLine(*shown, position + cell.CrossLineMark - 100);
    n.HeadY = Round(headY);

    float sign;
    if (below) {
      BeamLevel = s * static_cast<float>(beamOffset + 1);
      sign = s;
    } else {
      BeamLevel = s * static_cast<float>(beamOffset - 1);
      sign = -s;
    }
    const double e = b + 6.0 * BeamLevel * RowSpacing;
    switch (rule) {
      case Rule::BelowByHead: StemShift = e > headY ? 0 : -2 * h; break;
      case Rule::BelowVoiceOne: StemShift = BeamLevel < 0 ? 0 : -2 * h; break;
      case Rule::AboveByHead: StemShift = e < headY ? 0 : -2 * h; break;
      // Head offset of stems down on a beam above: the stem goes to the
      // right of a head that lies below the beam.
      case Rule::AboveHeadOffsetDown: StemShift = e < headY ? -2 * h : 0; break;
    }

    n.StemX = Round(colX + h + StemShift);
    const double stubRightRow = slope * (n.Column + 0.7f) + intercept;
    const double stubLeftRow = slope * (n.Column - 0.7f) + intercept;
    // The same for every level but its distance from the first.
    const double stubRightY = YFromRowLine(stubRightRow, position) + 6.0 * BeamLevel * RowSpacing;
    const double stubLeftY = YFromRowLine(stubLeftRow, position) + 6.0 * BeamLevel * RowSpacing;
    const int32_t stubRightX = Round(colX + 0.7 * FixedColumnWidth + h + StemShift);
    const int32_t stubLeftX = Round(colX - 0.7 * FixedColumnWidth + h + StemShift);
    for (int j = 0; j <= 3; ++j) {
      n.LevelStemX[j] = n.SegmentX[j] = n.StemX;
      n.LevelY[j] = n.SegmentY[j] = Round(e - j * sign * spacing);
      n.StubRightX[j] = stubRightX;
      n.StubRightY[j] = Round(stubRightY - j * sign * spacing);
      n.StubLeftX[j] = stubLeftX;
      n.StubLeftY[j] = Round(stubLeftY - j * sign * spacing);
    }

    if (farBeamRule) {
      const int extra = ExtraBeamCount(cell.增减时线);
      if (below && n.LevelY[0] < n.HeadY) n.LevelY[0] = Round(e - extra * spacing);
      if (!below && n.LevelY[0] > n.HeadY) n.LevelY[0] = Round(e + extra * spacing);
    }
  }
}

void DrawBeams(int32_t /*position*/, int32_t /*column*/, int32_t /*row*/, int32_t /*line*/, double size) {
  const PassSurface pass = CurrentPassSurface();
  Surface* s = pass.surface;
  // The stems of beamed notes are as thick as every other stem.
  const int stemPen = StemPen(pass, size);
  const int32_t shown = InkOwner.shown;
  const int32_t firstColumn = static_cast<int32_t>(BeamNotes(FirstNoteIndex).Column);
  const int32_t lastColumn = static_cast<int32_t>(BeamNotes(0).Column);
  for (int k = FirstNoteIndex; k <= 0; ++k) {
    const int value = NoteValue(k);
    if (value < 24) return;
    NameInk(InkKind::kBeam, shown, firstColumn, 0, lastColumn);
    if (s != nullptr) s->DrawWidth = BeamPen(pass);
    if (k != 0 && NextInOtherColumn(k)) DrawBeamToNext(k, 0);

    BeamCurValue = value;
    if (k < 0) BeamNextValue = NoteValue(k + 1);
    if (k > FirstNoteIndex && BeamNotes(k - 1).Column != BeamNotes(k).Column) BeamPrevValue = NoteValue(k - 1);
    const int cur = BeamCurValue, next = BeamNextValue, prev = BeamPrevValue;

    if (cur >= 48) {
      if (k == FirstNoteIndex) {
        NextNoteBeams(k, cur, next);
        if (next != cur) StubsForValue(k, cur, true);
      } else if (k == 0) {
        if (prev <= cur) StubsForValue(k, cur, false);
      } else {
        if (next != cur && prev != cur && NextInOtherColumn(k)) StubsForValue(k, cur, next >= prev);
        NextNoteBeams(k, cur, next);
      }
    }
    if (s != nullptr) s->DrawWidth = stemPen;

    const BeamNoteRecord& n = BeamNotes(k);
    const int col = static_cast<int>(n.Column);
    if (col == FirstColumn || col == ColumnsPerRow) continue;
    NameInk(InkKind::kStem, shown, col, static_cast<int32_t>(n.Row), firstColumn);
    if (FixedBeamRows() && k > FirstNoteIndex && BeamNotes(k - 1).Column == n.Column) {
      // Notes of one column on such a line are joined by a line instead.
      const int32_t x = Round(BeamStemBaseX(k) + HeadOffset);
      DrawBeamLine(x, Round(n.HeadY + 1.5 * RowSpacing), x, BeamNotes(k - 1).HeadY - RowSpacing);
    } else {
      DrawBeamLine(n.StemX, n.HeadY, n.LevelStemX[0], n.LevelY[0]);
    }
  }
}

void DrawBeamToNext(int32_t k, int32_t level) {
  const BeamNoteRecord& a = BeamNotes(k);
  const BeamNoteRecord& b = BeamNotes(k + 1);
  DrawBeamSegment(a.SegmentX[level], a.SegmentY[level], b.SegmentX[level], b.SegmentY[level]);
}

void DrawBeamSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Three strokes a pixel apart, each a pixel wide.
  NoteInkStroke(x1, y1, x2, y2, 60);
  Surface* s = CurrentPassSurface().surface;
  LineOn(s, x1, y1, x2, y2);
  LineOn(s, x1, y1 - 15, x2, y2 - 15);
  if (StaffStyle == 0) {
    if (x1 == x2) LineOn(s, x1, Round(y1 + 6.0 * BeamLevel * RowSpacing + 15), x2, y2 + 15);
    else LineOn(s, x1, y1 + 15, x2, y2 + 15);
  }
}

void DrawBeamStubRight(int32_t k, int32_t level) {
  Stub(k, level, BeamNotes(k).StubRightX[level], BeamNotes(k).StubRightY[level]);
}

void DrawBeamStubLeft(int32_t k, int32_t level) {
  Stub(k, level, BeamNotes(k).StubLeftX[level], BeamNotes(k).StubLeftY[level]);
}

void DrawBeamLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  NoteInkStroke(x1, y1, x2, y2, 15);
  LineOn(CurrentPassSurface().surface, x1, y1, x2, y2);
}
