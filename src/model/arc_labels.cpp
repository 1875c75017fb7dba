#include "model/arc_labels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/score_grid.h"
#include "platform/vb.h"

int32_t ArcIdCounter = 0;

namespace {

constexpr double kMaxAngle = 9.99;
constexpr double kMaxArm = 9.99;

// x with two decimals, no sign (callers pass a value >= 0).
std::string Fixed2(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", x);
  return buf;
}

double Held(double x, double lo, double hi) {
  if (std::isnan(x)) return 0;
  return std::clamp(x, lo, hi);
}

// The number at the start of s: optional sign, digits, optional point and
// digits; nothing readable gives 0.
double ReadNumber(std::string_view s) {
  size_t i = 0;
  std::string t;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) t += s[i++];
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') t += s[i++], digits = true;
  if (i < s.size() && s[i] == '.') {
    t += s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') t += s[i++], digits = true;
  }
  if (!digits) return 0;
  return std::strtod(t.c_str(), nullptr);
}

// Every ID that any mark of the text carries.
void CollectIds(const std::string& text, std::vector<bool>& used) {
  for (std::string_view mark : kArcMarks) {
    int32_t id = 0;
    std::string dir;
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
    if (ParseArcLabel(text, mark, id, dir, a1, r1, a2, r2) && id > 0 && id <= kMaxArcId)
      used[static_cast<size_t>(id)] = true;
  }
}

// Set once the four digits have run out; from then on every new ID is
// checked against the score. A new score (ArcIdCounter 0) ends it.
bool g_idsExhausted = false;

}  // namespace

const std::string* ArcLabelText(int column, int row, int line) {
  if (!Cells.Contains(column, row, line)) return nullptr;
  const ScoreCell& cell = Cells.Read(column, row, line);
  if (cell.文本串.empty() || !CanCarryArcLabel(cell.符号类别)) return nullptr;
  return &cell.文本串.str();
}

bool HasArcMark(const std::string& text, std::string_view mark) {
  return text.find(mark) != std::string::npos;
}

std::string FormatSigned(double x, std::string_view /*format*/) {
  return std::string(x > 0 ? "+" : "-") + Fixed2(std::fabs(x));
}

std::string WriteArcLabel(std::string_view mark, int32_t id, std::string_view direction, double a1,
                          double r1, double a2, double r2) {
  char idText[8];
  std::snprintf(idText, sizeof idText, "%04d", static_cast<int>(std::clamp(id, 0, kMaxArcId)));
  // One letter; a longer direction would push every later field out of place.
  std::string dir = direction.empty() ? std::string("U") : vb::MidChars(direction, 1, 1);
  std::string s;
  s.reserve(48);
  s.append(mark);
  s += '~';
  s += idText;
  s += '~';
  s += dir;
  s += '~';
  s += FormatSigned(Held(a1, -kMaxAngle, kMaxAngle));
  s += '~';
  s += Fixed2(Held(r1, 0, kMaxArm));
  s += '~';
  s += FormatSigned(Held(a2, -kMaxAngle, kMaxAngle));
  s += '~';
  s += Fixed2(Held(r2, 0, kMaxArm));
  return s;
}

bool ParseArcLabel(std::string_view text, std::string_view mark, int32_t& id, std::string& direction,
                   double& a1, double& r1, double& a2, double& r2) {
  const size_t at = text.find(mark);
  if (at == std::string_view::npos) return false;
  // Positions count in characters from the mark (1 = its first character).
  const std::string_view rest = text.substr(at);
  const double idValue = ReadNumber(vb::MidChars(rest, 6, 4));
  if (idValue == 0) return true;
  id = vb::CLng(idValue);
  direction = vb::MidChars(rest, 11, 1);
  a1 = ReadNumber(vb::MidChars(rest, 13, 5));
  r1 = ReadNumber(vb::MidChars(rest, 19, 4));
  a2 = ReadNumber(vb::MidChars(rest, 24, 5));
  r2 = ReadNumber(vb::MidChars(rest, 30, 4));
  return true;
}

bool CanCarryArcLabel(int code) {
  return code == 5 || code == -1 || code == 1 || code == 2 || code == 3 || code == 30 || code == 31;
}

std::optional<int32_t> GetArcId(int column, int row, int line) {
  const std::string* text = ArcLabelText(column, row, line);
  if (!text) return std::nullopt;
  std::optional<int32_t> result;
  for (std::string_view mark : kArcMarks) {
    int32_t id = 0;
    std::string dir;
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
    if (!ParseArcLabel(*text, mark, id, dir, a1, r1, a2, r2)) continue;
    if (id != 0 || !result) result = id;
  }
  return result;
}

int32_t NewArcId() {
  if (ArcIdCounter == 0) g_idsExhausted = false;
  if (!g_idsExhausted && ArcIdCounter < kMaxArcId) return ++ArcIdCounter;
  g_idsExhausted = true;
  std::vector<bool> used(static_cast<size_t>(kMaxArcId) + 1, false);
  for (int l = kFirstLine; l <= Cells.LineHi(); ++l)
    for (int r = kFirstRow; r <= kLastRow; ++r)
      for (int c = Cells.ColumnLo(); c <= Cells.ColumnHi(); ++c)
        if (const std::string* text = ArcLabelText(c, r, l)) CollectIds(*text, used);
  for (int32_t id = 1; id <= kMaxArcId; ++id)
    if (!used[static_cast<size_t>(id)]) return ArcIdCounter = id;
  return ArcIdCounter = kMaxArcId;
}

std::string WithoutArcLabel(const std::string& text, std::string_view mark) {
  const size_t at = text.find(mark);
  if (at == std::string::npos) return text;
  // The fields after the mark are plain ASCII: 29 bytes, or fewer up to the
  // next label or the end of a shortened one.
  size_t end = std::min(text.size(), at + mark.size() + 29);
  for (std::string_view other : kArcMarks) {
    const size_t next = text.find(other, at + mark.size());
    if (next != std::string::npos) end = std::min(end, next);
  }
  return text.substr(0, at) + text.substr(end);
}

std::string WithArcLabel(const std::string& text, std::string_view mark, const std::string& label) {
  return WithoutArcLabel(text, mark) + label;
}

bool HoldsAnyArcMark(const std::string& text) {
  for (std::string_view mark : kArcMarks)
    if (HasArcMark(text, mark)) return true;
  return false;
}

int32_t LargestArcId(const std::string& text) {
  int32_t largest = 0;
  for (std::string_view mark : kArcMarks) {
    int32_t id = 0;
    std::string dir;
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
    if (ParseArcLabel(text, mark, id, dir, a1, r1, a2, r2)) largest = std::max(largest, id);
  }
  return largest;
}

void FlipArc(int column, int row, int line) {
  const std::string* text = ArcLabelText(column, row, line);
  if (!text) return;
  std::string_view found;
  int32_t id = 0;
  std::string dir;
  double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
  for (std::string_view mark : kArcMarks)
    if (ParseArcLabel(*text, mark, id, dir, a1, r1, a2, r2)) found = mark;
  if (found.empty()) return;
  if (found == kTieStartMark || found == kTieEndMark) {
    // Row 23 is the staff's middle line: an automatic tie below it sits
    // above the notes, so its flip goes below, and the other way round.
    if (dir == "X" || (dir == "U" && row >= 23))
      dir = "S";
    else if (dir == "S" || dir == "U")
      dir = "X";
  }
  Cells(column, row, line).文本串 = WithArcLabel(*text, found, WriteArcLabel(found, id, dir, -a1, r1, -a2, r2));
}
