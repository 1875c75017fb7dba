// Pairing of arc labels while a redraw walks a shown line column by column:
// a start label is remembered in a small table of open arcs, its end draws
// the slur, the tie segments or the tuplet bracket, an end without its start
// on the line is drawn in from the line start, and at the last column every
// arc still open is drawn out to the right edge.
#pragma once

#include <QRectF>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

struct OpenArcRecord {
  int32_t Column = 0;
  int32_t Row = 0;
  int32_t Line = 0;
  int32_t Open = 0;  // 1 while waiting for its end on this line
  int32_t Id = 0;    // 0 in an empty record
  int32_t Tie = 0;   // 1 for the start of a tie
};

// Index 0 holds the most recent start.
extern std::array<OpenArcRecord, 8> OpenArcTable;

// Empties the table; run at the start of every redraw pass.
void ClearOpenArcs();
// Pushes a new open start at index 0; the record at index 7 is lost.
void PushOpenArc(int column, int row, int line, int id, bool tie = false);
// Takes record `index` out (nothing for -1), closing the gap.
void RemoveOpenArc(int index);
// The highest index whose record has the ID, or -1 (ID 0 matches empty records).
int FindOpenArc(int id);

// Remembers the starts and draws the ends of the arc labels of one cell.
void LayoutCellArcs(int column, int row, int line);
// Registers a start (with its ID mark on the window while control symbols
// are shown).
void RememberArcStart(int column, int row, int line, int id, int displayPosition, bool tie = false);
// Closes an arc at its end cell and draws it.
void DrawArcAtEnd(int column, int row, int line, int id, int displayPosition, std::string_view mark,
                  std::string_view direction, float a1, float r1, float a2, float r2);
// Run after each drawn column; at row kCountRow of the column before ColumnsPerRow
// it draws every arc still open to the right edge.
void DrawOpenArcs(int column, int row, int displayPosition);
// Draws every open arc of the table out to the line end and closes it.
void DrawRemainingArcs(int displayPosition);

// True for the note codes a tie runs over: 5 and -1.
bool IsArcNoteCode(int code);
// Columns from start to end (both included) holding at least one note.
int CountTupletNotes(int startColumn, int endColumn, int line);
// The top, in twips on the display position, of what the notes of columns
// first..last of the line put on the page: heads, stems up with their flags
// or beams, rests, digits and their octave dots above.
double NotesTop(int first, int last, int line, int position);
// The bottom of the same: heads, stems down with their flags or beams,
// rests, digits with their octave dots and underlines below.
double NotesBottom(int first, int last, int line, int position);

// What the notes of columns first..last of the line put on the page on one
// side (-1 above, +1 below) under a mark standing at `column`, as the
// drawing meets it: the edge of what stands wholly under the mark (the
// notes of its own column, and of the columns whose beam on that side runs
// on towards it), returned (far beyond the page where none does); and, in
// `boxes`, the ink of the other columns' notes (heads, stems, flags, ledger
// lines, digits) and the signs and dots of all, which meet the mark only
// where they stand under it; and their stems and flags on the other side of
// their heads, which a mark standing level with them meets as well.
double NotesUnderMark(int column, int first, int last, int line, int position, int side, std::vector<QRectF>& boxes);

// The farthest ink on one side (-1 the top, +1 the bottom) of the notes of
// the columns before `first` (the two next to it, and every one further
// back whose chord may have moved on past `left` for its signs) and the two
// after `last` of the line that reaches between left and right (twips):
// heads moved aside, ledger lines, stems, flags, signs and dots. What
// stands over (or under) columns first..last with its ends there (the
// hooks of a volta bracket, an octave line's sign and hook) clears them
// too: a chord its signs moved right reaches under the start of what
// follows it. Far beyond the page where
// none does.
double NeighbourNotesEdge(int first, int last, double left, double right, int line, int position, int side);

// Places the slur from (x1, y1) to (x2, y2) (columns and rows of the grid
// line, y on the display position) in BezierPoints: the curve the curve
// numbers shape, bending to the side they choose, each end that lies on a
// note moved off the notes of its column to that side, and the curve lifted
// clear of what the notes between draw there (heads, stems, flags, beams,
// ledger lines, signs, dots, digits) and of the ties under it. False where
// it draws nothing.
bool PlaceSlur(float x1, float y1, float x2, float y2, int line, int position, float a1, float r1, float a2,
               float r2);

// The slurs and tuplet brackets of a grid line as the pass pairs their
// labels: from a start on the line to its end, a slur whose start lies on an
// earlier line in from the line's start, one left open out to the line's
// end (columns and rows, with the curve numbers its end carries).
struct LineArc {
  bool slur = true;  // or a tuplet bracket
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float a1 = 0, r1 = 0, a2 = 0, r2 = 0;
};
std::vector<LineArc> ArcsOfLine(int line);

// The boxes (twips on the display position) of the ties of a grid line as
// the pass draws them, their pens included: the marks of the line move past
// them as past its notes.
std::vector<QRectF> TieInksOfLine(int line, int position);

// Where the ends of a tuplet's arc from column first to column last of the
// grid line stand (y, twips on the display position): half a staff space
// over its start's row, over the highest head, stem, beam, flag, sign or
// dot under it, over the marks over those notes where they end moved off
// them, and over the ties over them, so that the arc and its number clear
// them.
double TupletEnds(int first, float row, int last, int line, int position);

// The column (fractional) over which the end of a tuplet's arc at column c
// of the grid line stands: over the notes of the column where its chord
// moved right for its signs (or for a bar line before it), so that the arc
// starts over its first chord, never over the signs or the bar line before
// it, and ends over its last; the column itself where nothing moved it.
float TupletEndColumn(float c, int line, int position);

// The top and bottom (twips on the display position) of the ink of an arc
// of the grid line: a slur where PlaceSlur places it, its pen included; a
// tuplet's arc with its number. Nothing where it draws nothing.
// BezierPoints stay as they were.
std::optional<std::pair<double, double>> ArcInkSpan(const LineArc& arc, int line, int position);
// The top of the highest slur or tuplet arc of the line that passes over
// columns first..last (far below the page for none).
double ArcsTop(int first, int last, int line, int position);
// The bottom of the lowest slur of the line that passes under columns
// first..last (far above the page for none).
double ArcsBottom(int first, int last, int line, int position);

// Whether the slurs and tuplet arcs of the grid line are being placed (what
// stands off them stands where its cells put it meanwhile).
bool PlacingArcsOf(int line);

// The same edge taken cell by cell, for a walk of its own over the cells of
// counted columns: side -1 for the top, +1 for the bottom. Take each cell
// of the pitch rows (others are passed over) with its column and grid line
// (a digit's octave dots stand where its underlines leave them); Edge
// answers the farthest reach of the cells taken, the beams over the beamed
// heads among them included (far beyond the page for none). The edge of
// several columns is the farthest of their own edges.
struct ScoreCell;
class NotesEdgeWalk {
 public:
  explicit NotesEdgeWalk(int side);
  void Take(const ScoreCell& cell, int column, int row, int line, int position);
  // A beamed note of the same groups outside the cells taken: only its part
  // in the height of its group's beam.
  void TakeBeamedHead(const ScoreCell& cell, int row, int line, int position);
  double Edge() const;
  // Whether a beamed note with its stem to the side was taken, and the
  // farthest of their heads to that side (y, twips).
  bool Beamed() const { return beamed_; }
  double BeamedHeads() const { return beamedHeads_; }
  // Takes what another walk of the same side took: the edge of their
  // columns together.
  void Merge(const NotesEdgeWalk& other) {
    edge_ = side_ < 0 ? std::min(edge_, other.edge_) : std::max(edge_, other.edge_);
    beamedHeads_ = side_ < 0 ? std::min(beamedHeads_, other.beamedHeads_) : std::max(beamedHeads_, other.beamedHeads_);
    beamed_ = beamed_ || other.beamed_;
    beamFloor_ = side_ < 0 ? std::min(beamFloor_, other.beamFloor_) : std::max(beamFloor_, other.beamFloor_);
  }

 private:
  int side_;
  double edge_, beamedHeads_;
  // The staff's middle line where a beam of the side reaches it at least
  // (far beyond the page otherwise).
  double beamFloor_;
  bool beamed_ = false;
  void TakeBeamFloor(int line, int position);
};
