// Labels of slurs, ties and tuplet arcs in the cells that start and end them.
//
// A label is 33 characters: "~" and a three-character mark, "~", the arc ID
// in four digits, "~", the direction letter ("U" automatic, "S" above, "X"
// below), then the four curve numbers a1, r1, a2, r2 each after a "~"
// (angles signed "+0.00"/"-0.00", arm lengths "0.00"). Only the end label's
// letter and numbers shape the drawn curve; the start label carries the ID.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The last arc ID given out; the next arc placed gets ArcIdCounter + 1.
extern int32_t ArcIdCounter;

// The six marks.
inline constexpr std::string_view kSlurStartMark = "~圆滑头";
inline constexpr std::string_view kSlurEndMark = "~圆滑尾";
inline constexpr std::string_view kTieStartMark = "~延音头";
inline constexpr std::string_view kTieEndMark = "~延音尾";
inline constexpr std::string_view kTupletStartMark = "~连音头";
inline constexpr std::string_view kTupletEndMark = "~连音尾";

// The six marks in the order a cell's labels are read: the starts, then the
// ends. A new kind of arc gets its two marks here, and every walk of a
// cell's labels (ForEachArcLabel) meets them.
inline constexpr std::array<std::string_view, 6> kArcMarks = {kSlurStartMark,   kTieStartMark, kTupletStartMark,
                                                              kSlurEndMark,     kTieEndMark,   kTupletEndMark};
// True for the marks that start an arc.
constexpr bool IsArcStartMark(std::string_view mark) {
  return mark == kSlurStartMark || mark == kTieStartMark || mark == kTupletStartMark;
}

// The largest ID the four-digit field holds.
inline constexpr int32_t kMaxArcId = 9999;

// "+" for x > 0, else "-", then |x| in the format "0.00" (the only format
// the labels use).
std::string FormatSigned(double x, std::string_view format = "0.00");

// Builds a label. An empty direction becomes "U". Angles are held to
// -9.99..9.99 and arm lengths to 0..9.99, and the ID to 0..9999, so that the
// label always keeps its 33 characters and its fixed positions.
std::string WriteArcLabel(std::string_view mark, int32_t id, std::string_view direction = "",
                          double a1 = 0, double r1 = 0, double a2 = 0, double r2 = 0);

// True when the mark occurs in the text. When it does and its ID field reads
// a number other than 0, the fields after the first occurrence are read into
// the out arguments; otherwise they keep the values they had.
bool ParseArcLabel(std::string_view text, std::string_view mark, int32_t& id, std::string& direction,
                   double& a1, double& r1, double& a2, double& r2);

// One label of a cell's text as a walk of its labels reads it.
struct ArcLabelRead {
  std::string_view mark;  // one of kArcMarks
  bool start = false;     // IsArcStartMark(mark)
  int32_t id = 0;
  std::string direction;
  double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
};

// Calls visit(const ArcLabelRead&) for each mark of kArcMarks that occurs
// in the text, in that order. The reads share one set of values, as
// ParseArcLabel leaves them: a label whose ID reads 0 takes those of the
// label read before it. The page pass draws the arcs by this walk, and a
// partial redraw finds by it which arcs a line shows.
template <class Visit>
void ForEachArcLabel(std::string_view text, Visit&& visit) {
  ArcLabelRead read;
  for (std::string_view mark : kArcMarks) {
    if (!ParseArcLabel(text, mark, read.id, read.direction, read.a1, read.r1, read.a2, read.r2)) continue;
    read.mark = mark;
    read.start = IsArcStartMark(mark);
    visit(static_cast<const ArcLabelRead&>(read));
  }
}

// True for the codes of cells that can carry a label: staff notes (5), the
// numbered digits (-1, 1, 2, 3), which keep their code under an arc's end,
// and the arc start and end marks (30, 31). Texts of other cells are never read as labels.
bool CanCarryArcLabel(int code);

// The cell's text when the cell can carry a label and has a text; null for a
// cell outside the grid.
const std::string* ArcLabelText(int column, int row, int line);
// True when the mark occurs in the text.
bool HasArcMark(const std::string& text, std::string_view mark);

// The ID of the cell's label: the last of the six marks (starts first, then
// ends) that is present with an ID other than 0; 0 when marks are present
// with ID 0 only; no value for a cell without a label.
std::optional<int32_t> GetArcId(int column, int row, int line);

// Gives out the ID for a new arc pair and makes it ArcIdCounter. Normally
// ArcIdCounter + 1; once the four digits are used up, the lowest ID that no
// cell of the score carries (9999 when every one is taken).
int32_t NewArcId();

// Turns the curve of the cell's arc to the other side of the notes; the
// labels of other arcs in the cell stay as they are.
void FlipArc(int column, int row, int line);

// A note may start one arc and end another (a slur ending where a tie
// starts): its text then holds both labels one after the other. The text
// with the label of the mark put in: one the text held for that mark goes;
// the labels of the other marks stay.
std::string WithArcLabel(const std::string& text, std::string_view mark, const std::string& label);
// The text without the label of the mark.
std::string WithoutArcLabel(const std::string& text, std::string_view mark);
// True when any of the six marks occurs in the text.
bool HoldsAnyArcMark(const std::string& text);
// The largest ID that any label of the text carries; 0 for none.
int32_t LargestArcId(const std::string& text);
