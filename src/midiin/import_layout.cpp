#include "midiin/import_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "midiin/import_note_values.h"
#include "midiin/midi_import_state.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/vb.h"

namespace {

struct Moment {
  int64_t onset = 0;
  int left = 0, right = 0;  // columns of room the ink needs
  int64_t position = 0;
};

struct Bar {
  std::vector<Moment> moments;  // by onset
  int64_t end = 0;              // ticks from the bar's start to its bar line
  int64_t barLine = 0;
};

std::vector<Bar> g_bars;
std::vector<size_t> g_overLines;

// How close the moments stand: 1 gives a sixteenth a column, less gives a
// stretch fewer columns (never fewer than its ink needs). An import takes
// the largest that lets the whole piece into the grid's lines.
double g_scale = 1;

// The columns a stretch of ticks takes at the scale: one a sixteenth (at
// scale 1), to the nearest.
int64_t ColumnsOf(int64_t ticks) {
  const double sixteenth = std::max<int32_t>(MidiDivision, 1) / 4.0;
  return static_cast<int64_t>(vb::RoundHalfEven(static_cast<double>(ticks) * g_scale / sixteenth));
}

Bar& BarAt(size_t bar) {
  if (g_bars.size() <= bar) g_bars.resize(bar + 1);
  return g_bars[bar];
}

void AddMoment(size_t bar, int64_t onset) {
  std::vector<Moment>& m = BarAt(bar).moments;
  auto at = std::lower_bound(m.begin(), m.end(), onset, [](const Moment& x, int64_t o) { return x.onset < o; });
  if (at == m.end() || at->onset != onset) m.insert(at, Moment{onset});
}

Moment* FindMoment(size_t bar, int64_t onset) {
  if (bar >= g_bars.size()) return nullptr;
  std::vector<Moment>& m = g_bars[bar].moments;
  auto at = std::lower_bound(m.begin(), m.end(), onset, [](const Moment& x, int64_t o) { return x.onset < o; });
  return at == m.end() || at->onset != onset ? nullptr : &*at;
}

// The stretch after a bar's moment i: to the next moment, or to the bar line
// after the last one.
struct Gap {
  size_t bar = 0;
  size_t moment = 0;
  int64_t least = 1;  // columns the ink needs
  int64_t ticks = 0;
  int64_t width = 1;  // columns given
};

// The columns before a bar's first moment: after a bar line, as many as
// its ink needs on its left; at a line's start, what the empty columns there
// do not give already.
int64_t Lead(const Bar& b, bool lineStart, int64_t line) {
  if (b.moments.empty()) return 0;
  const int64_t need = b.moments.front().left;
  return lineStart ? std::max<int64_t>(0, need - ImportLineStartRoom(line)) : need;
}

void GapsOf(size_t bar, std::vector<Gap>& out) {
  const Bar& b = g_bars[bar];
  for (size_t i = 0; i < b.moments.size(); ++i) {
    const bool last = i + 1 == b.moments.size();
    const Moment& m = b.moments[i];
    Gap g;
    g.bar = bar;
    g.moment = i;
    g.least = 1 + m.right + (last ? 0 : b.moments[i + 1].left);
    g.ticks = (last ? std::max(b.end, m.onset) : b.moments[i + 1].onset) - m.onset;
    g.width = std::max(g.least, ColumnsOf(g.ticks));
    out.push_back(g);
  }
}

// The columns of a bar, its bar line included: as its moments' values give
// them, or the fewest its ink allows.
void BarWidths(size_t bar, bool lineStart, int64_t line, int64_t& natural, int64_t& least) {
  std::vector<Gap> gaps;
  GapsOf(bar, gaps);
  natural = least = Lead(g_bars[bar], lineStart, line) + 1;
  for (const Gap& g : gaps) {
    natural += g.width;
    least += g.least;
  }
}

// Gives the columns left over in a line to its stretches, keeping like
// values of one bar alike: the stretches between the moments of a bar that
// last equally long and stand equally wide take a column each together, the
// stretch before a bar line takes one alone; each time the group furthest
// below its share of perTick columns a tick, among those that the columns
// left cover.
void GiveLeftOver(std::vector<Gap>& gaps, int64_t left, double perTick) {
  struct Group {
    size_t first = 0;
    int64_t count = 0;
  };
  // Groups by bar, ticks and width; a stretch before a bar line is a group
  // of its own.
  using Key = std::tuple<size_t, size_t, int64_t, int64_t>;
  std::map<Key, Group> groups;
  std::vector<Key> keys(gaps.size());
  while (left > 0) {
    groups.clear();
    for (size_t i = 0; i < gaps.size(); ++i) {
      const bool beforeBarLine = i + 1 == gaps.size() || gaps[i + 1].bar != gaps[i].bar;
      keys[i] = {gaps[i].bar, beforeBarLine ? i + 1 : 0, gaps[i].ticks, gaps[i].width};
      Group& g = groups[keys[i]];
      if (g.count++ == 0) g.first = i;
    }
    const Group* best = nullptr;
    double bestNeed = 0;
    for (const auto& [key, g] : groups) {
      const Gap& x = gaps[g.first];
      if (x.ticks <= 0 || g.count > left) continue;
      const double need = static_cast<double>(x.ticks) * perTick - static_cast<double>(x.width);
      if (!best || need > bestNeed || (need == bestNeed && g.first < best->first)) {
        best = &g;
        bestNeed = need;
      }
    }
    if (!best) return;
    const Key key = keys[best->first];
    left -= best->count;
    for (size_t i = 0; i < gaps.size(); ++i)
      if (keys[i] == key) ++gaps[i].width;
  }
}

// Places the bars of one line: their stretches share the line's columns in
// proportion to their ticks, none narrower than its ink needs, like values
// of a bar alike; the piece's last line keeps its stretches as the scale
// gives them when they fit.
void PlaceLine(int64_t line, const std::vector<size_t>& bars, bool last) {
  std::vector<Gap> gaps;
  for (size_t b : bars) GapsOf(b, gaps);
  int64_t room = ImportLineCapacity(line), natural = 0;
  for (size_t k = 0; k < bars.size(); ++k) room -= Lead(g_bars[bars[k]], k == 0, line) + 1;
  for (const Gap& g : gaps) natural += g.width;
  if (!last || natural > room) {
    // The most columns a tick may take so that the stretches fit.
    auto columns = [&](double perTick) {
      int64_t sum = 0;
      for (const Gap& g : gaps) sum += std::max(g.least, static_cast<int64_t>(std::floor(g.ticks * perTick)));
      return sum;
    };
    double lo = 0, hi = static_cast<double>(std::max<int64_t>(room, 1));
    for (int i = 0; i < 60; ++i) {
      const double mid = (lo + hi) / 2;
      (columns(mid) <= room ? lo : hi) = mid;
    }
    for (Gap& g : gaps) g.width = std::max(g.least, static_cast<int64_t>(std::floor(g.ticks * lo)));
    GiveLeftOver(gaps, room - columns(lo), lo);
  }
  const int64_t start = ImportLineStart(line);
  int64_t column = 0;
  size_t next = 0;
  for (size_t k = 0; k < bars.size(); ++k) {
    Bar& b = g_bars[bars[k]];
    column += Lead(b, k == 0, line);
    for (Moment& m : b.moments) {
      m.position = start + column;
      column += gaps[next++].width;
    }
    b.barLine = start + column;
    column += 1;
  }
}

// A bar that no line holds, from the start of line on: its moments as close
// as their ink allows, going on into the next line where one is full. The
// next bar starts a line of its own; answers the line the bar ends on. With
// place false the bar is only measured.
int64_t PlaceBarOverLines(int64_t line, size_t bar, bool place) {
  std::vector<Gap> gaps;
  GapsOf(bar, gaps);
  Bar& b = g_bars[bar];
  int64_t column = Lead(b, true, line);
  for (size_t i = 0; i < b.moments.size(); ++i) {
    if (column >= ImportLineCapacity(line)) {
      ++line;
      column = std::max<int64_t>(0, b.moments[i].left - ImportLineStartRoom(line));
    }
    if (place) b.moments[i].position = ImportLineStart(line) + column;
    column += gaps[i].least;
  }
  if (column >= ImportLineCapacity(line)) {
    ++line;
    column = 0;
  }
  if (place) b.barLine = ImportLineStart(line) + column;
  return line;
}

// Lays the bars into lines at the present scale: a line takes the next bar
// while the line's bars fit at the scale, or when they need a little more
// and their ink still fits. With place false the bars are only counted into
// lines. Answers the number of lines (within a part) the piece takes.
int64_t LayOutAtScale(bool place) {
  if (place) g_overLines.clear();
  int64_t line = 0, natural = 0, least = 0;
  std::vector<size_t> inLine;
  for (size_t b = 0; b < g_bars.size(); ++b) {
    if (g_bars[b].moments.empty()) continue;
    if (!inLine.empty()) {
      int64_t n = 0, l = 0;
      BarWidths(b, false, line, n, l);
      const int64_t capacity = ImportLineCapacity(line);
      // A bar that needs a little more than the line has left goes in when
      // the line's stretches can spare the columns.
      if (natural + n <= capacity || (least + l <= capacity && natural + n - capacity <= capacity / 10)) {
        inLine.push_back(b);
        natural += n;
        least += l;
        continue;
      }
      if (place) PlaceLine(line, inLine, false);
      inLine.clear();
      ++line;
    }
    BarWidths(b, true, line, natural, least);
    if (least > ImportLineCapacity(line)) {
      if (place) g_overLines.push_back(b + 1);
      line = PlaceBarOverLines(line, b, place) + 1;
      continue;
    }
    inLine.push_back(b);
  }
  if (!inLine.empty()) {
    if (place) PlaceLine(line, inLine, true);
    ++line;
  }
  return line;
}

}  // namespace

void ClearImportLayout() {
  g_bars.clear();
  g_overLines.clear();
}

void CollectImportBars(int last) {
  ClearImportLayout();
  for (int t = 0; t <= last; ++t) {
    size_t bar = 0;
    int64_t onset = 0;
    for (MidiNode x = FirstNodeOf(t); IsEventNode(x); x = x->下节点) {
      if (x->类别 == 1 || x->时间 != 0) AddMoment(bar, onset);
      if (x->时间 == 0) continue;
      onset += x->时间;
      if (x->后小节线 == 1) {
        BarAt(bar).end = std::max(BarAt(bar).end, onset);
        ++bar;
        onset = 0;
      }
    }
    if (onset > 0) BarAt(bar).end = std::max(BarAt(bar).end, onset);
  }
}

size_t ImportBarCount() { return g_bars.size(); }

void NeedImportRoom(size_t bar, int64_t onset, int left, int right) {
  if (Moment* m = FindMoment(bar, onset)) {
    m->left = std::max(m->left, left);
    m->right = std::max(m->right, right);
  }
}

void ClearImportRoom() {
  for (Bar& b : g_bars)
    for (Moment& m : b.moments) m.left = m.right = 0;
}

bool LayOutImportBars() {
  // The lines a part may take: each system holds one line of every part.
  const int64_t parts = std::max<int64_t>(1, vb::CLng(Sz(kVoices)));
  const int64_t lines = (kMaxLastLine + 1) / parts;
  g_scale = 1;
  if (LayOutAtScale(false) > lines) {
    // The largest scale at which the piece fits; where even its ink alone
    // does not fit, the bars stand as close as their ink allows.
    double lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
      g_scale = (lo + hi) / 2;
      (LayOutAtScale(false) <= lines ? lo : hi) = g_scale;
    }
    g_scale = lo;
  }
  LayOutAtScale(true);
  return !g_overLines.empty();
}

int64_t ImportMomentPosition(size_t bar, int64_t onset) {
  const Moment* m = FindMoment(bar, onset);
  return m ? m->position : 0;
}

int64_t ImportBarLinePosition(size_t bar) { return bar < g_bars.size() ? g_bars[bar].barLine : 0; }

const std::vector<size_t>& ImportBarsOverLines() { return g_overLines; }
