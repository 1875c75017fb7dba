#include "midiin/import_note_values.h"

#include <algorithm>
#include <cmath>

#include "midiin/midi_import_state.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/vb.h"

namespace {

// A look-ahead over a beat passes at most this many nodes (a beat of more
// nodes opens no group).
constexpr int kMaxLookAhead = 128;

double D() { return static_cast<double>(MidiDivision); }
double N() { return static_cast<double>(ImportNumerator); }

bool Near(int64_t x, double centre, double window) { return x >= centre - window && x <= centre + window; }

// Width of one line of the import and its first column, by the beats per bar.
int32_t LineWidth() {
  switch (ImportNumerator) {
    case 3: return ColumnsPerRow - FirstNoteColumn - 2;
    case 2: return ColumnsPerRow - FirstNoteColumn;
    default: return ColumnsPerRow - FirstNoteColumn - 3;
  }
}

int32_t FirstImportColumn() {
  switch (ImportNumerator) {
    case 3: return FirstNoteColumn + 1;
    case 2: return FirstNoteColumn;
    default: return FirstNoteColumn + 2;
  }
}

// The first line carries the time signature, which reaches into the first
// note column: its notes start at least one column after it, as in 3/4.
// A 2/4 line fills every column from the first note column, so its first
// line starts a column later and holds a column less (the lines hold whole
// bars, as many as fit).
int32_t FirstLineShift() { return FirstImportColumn() > FirstNoteColumn ? 0 : 1; }
int32_t FirstLineWidth() { return LineWidth() - FirstLineShift(); }

// The line (0, 1, 2, ... within a part) and column of a running position.
void PlacePosition(int64_t position, int64_t& line, int32_t& column) {
  const int64_t first = FirstLineWidth();
  if (position < first) {
    line = 0;
    column = static_cast<int32_t>(position + FirstImportColumn() + FirstLineShift());
    return;
  }
  const int64_t rest = position - first;
  line = 1 + rest / LineWidth();
  column = static_cast<int32_t>(rest % LineWidth() + FirstImportColumn());
}

}  // namespace

int64_t ImportLineCapacity(int64_t line) { return line == 0 ? FirstLineWidth() : LineWidth(); }

int64_t ImportLineStart(int64_t line) {
  return line == 0 ? 0 : FirstLineWidth() + (line - 1) * static_cast<int64_t>(LineWidth());
}

int32_t ImportLineStartRoom(int64_t line) {
  // The first line's time signature takes the first note column and reaches
  // into the next.
  return line == 0 ? std::max(0, FirstImportColumn() + FirstLineShift() - FirstNoteColumn - 2)
                   : FirstImportColumn() - FirstNoteColumn;
}

int32_t ExactNoteLength(int64_t x) {
  const double d = D(), n = N();
  const double lengths[] = {d / 8, 3 * d / 16, d / 4, 3 * d / 8, d / 2, 3 * d / 4, d, 3 * d / 2, 2 * d, (n - 1) * d, n * d};
  for (double l : lengths)
    if (static_cast<double>(x) == l) return static_cast<int32_t>(x);
  return 0;
}

int64_t NoteValueFrom(int64_t x) {
  const double d = D(), n = N();
  const double lengths[] = {d / 8, 3 * d / 16, d / 4, 3 * d / 8, d / 2, 3 * d / 4, d, 3 * d / 2, 2 * d, (n - 1) * d, n * d};
  double best = 0;
  for (double l : lengths)
    if (l >= static_cast<double>(x) && l == std::floor(l) && (best == 0 || l < best)) best = l;
  return static_cast<int64_t>(best);
}

int64_t LengthExcess(int64_t x, int64_t p) {
  const double d = D(), n = N();
  const double v = static_cast<double>(x);
  auto nearest = [](double q) { return static_cast<int64_t>(vb::RoundHalfEven(q)); };
  int64_t q = 0;
  if (v >= n * d) q = nearest(n * d);
  else if (v >= (n - 1) * d) q = nearest((n - 1) * d);
  else if (v >= 2 * d) q = nearest(2 * d);
  else if (v >= 3 * d / 2) q = nearest(3 * d / 2);
  else if (v >= d) q = nearest(d);
  else if (v >= 3 * d / 4) q = nearest(3 * d / 4);
  else if (v >= d / 2) q = nearest(d / 2);
  else if (v >= d / 4) q = nearest(d / 4);
  else if (v >= d / 8) q = static_cast<double>(p) < 7 * d / 2 ? nearest(d / 4) : 0;
  return x - q;
}

int NoteValueOfLength(int64_t x) {
  const double d = D();
  const double v = static_cast<double>(x);
  const double f = std::floor(7 * d / 32);
  if (v < d / 8) return 192;
  if (v == d / 8 || v == 3 * d / 16 || (v >= f - 1 && v <= f + 1)) return 96;
  if (v == d / 4 || v == 3 * d / 8 || v == 7 * d / 16) return 48;
  if (v == d / 2 || v == 3 * d / 4 || v == 7 * d / 8) return 24;
  if (v == d || v == 3 * d / 2 || v == 7 * d / 4) return 12;
  if (v == 2 * d || v == 3 * d || v == 7 * d / 2) return 6;
  return 3;
}

int DotsOfLength(int64_t x) {
  const double d = D();
  const double v = static_cast<double>(x);
  if (Near(x, 6 * d, 3)) return 1;
  if (v == 7 * d / 2) return 2;
  if (Near(x, 3 * d, 3)) return 1;
  if (v == 7 * d / 4) return 2;
  if (Near(x, 3 * d / 2, 2)) return 1;
  if (v == 7 * d / 8) return 2;
  if (Near(x, 3 * d / 4, 2)) return 1;
  if (v == 7 * d / 16) return 2;
  if (Near(x, 3 * d / 8, 2) || Near(x, 3 * d / 16, 2)) return 1;
  if (Near(x, std::floor(7 * d / 32), 1)) return 2;
  return 0;
}

void MarkBarLines(int track) {
  const int64_t bar = static_cast<int64_t>(ImportNumerator) * MidiDivision;
  if (bar <= 0) return;
  int64_t s = 0;
  for (CurrentNode = FirstNodeOf(track); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
    s += CurrentNode->时间;
    if (s % bar == 0) CurrentNode->后小节线 = 1;
  }
}

void MarkBeatGroups(int track) {
  const int64_t d = MidiDivision;
  if (d <= 0) return;
  int64_t s = 0, p = 0;
  bool open = false;
  for (CurrentNode = FirstNodeOf(track); IsEventNode(CurrentNode); CurrentNode = CurrentNode->下节点) {
    循环链表节点& c = *CurrentNode;
    const int64_t e = p + c.时间;
    s += c.时间;
    if (c.延长 == 0 && p == 0 && e < d) {
      int64_t q = e;
      int steps = 0;
      for (MidiNode x = c.下节点; IsEventNode(x) && steps < kMaxLookAhead; x = x->下节点, ++steps) {
        // A tied piece gets no mark and would leave the group open past its
        // beat, to be closed by a note of a later beat (in a line's first
        // bar, a beam from the line start over notes that are not in it).
        if (x->延长 != 0) break;
        q += x->时间;
        if (q == d) {
          if (c.类别 == 1) {
            c.组合 = 1;
            open = true;
          }
          break;
        }
        if (q > d) break;
      }
    }
    if (c.延长 == 0 && p != 0 && e < d && open) c.组合 = 3;
    if (c.延长 == 0 && p != 0 && e == d) {
      if (open) c.组合 = 2;
      open = false;
    }
    p = (s % d == 0) ? 0 : e;
  }
}

int32_t ImportLine(int64_t position, int part) {
  const int64_t parts = std::max<int64_t>(1, vb::CLng(Sz(kVoices)));
  int64_t line = 0;
  int32_t column = 0;
  PlacePosition(position, line, column);
  return static_cast<int32_t>(line * parts + part);
}

int32_t ImportColumn(int64_t position) {
  int64_t line = 0;
  int32_t column = 0;
  PlacePosition(position, line, column);
  return column;
}
