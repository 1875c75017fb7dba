#include "notation/arc_pairing.h"

#include <algorithm>
#include <string>

#include "platform/surfaces.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "notation/arc_drawing.h"
#include "model/arc_labels.h"
#include "platform/vb.h"

std::array<OpenArcRecord, 8> OpenArcTable;

namespace {

constexpr int kLastIndex = 7;
constexpr int kMiddleRow = 23;
constexpr double kIdMarkRadius = 60;

bool ControlSymbolsShown() { return Sz(922) == 0; }

// The circle and "<id><suffix>" beside a start or an end.
void DrawIdMark(int column, int row, int id, int s, const char* suffix) {
  Surface& w = (*MainSurface);
  w.CurrentX = XFromColumn(column, s);
  w.CurrentY = YFromRowLine(row, s);
  w.FontName = TextFont;
  w.FontSize = Zoom * 10;
  w.Circle(w.CurrentX, w.CurrentY, kIdMarkRadius, w.ForeColor);
  w.Print(std::to_string(id) + suffix);
}

bool IsTupletNoteCode(int code) {
  switch (code) {
    case -6: case -5: case -3: case -2: case -1: case 1: case 2: case 3: case 5: case 20:
      return true;
    default:
      return false;
  }
}

// Draws the tie segments between neighbouring notes of the end's row.
void DrawTieSegments(int c, int r, int line, int c0, int s, std::string_view direction) {
  const bool above = direction == "S" || (direction == "U" && r < kMiddleRow);
  const float y = above ? r - 1.2f : r + 1.2f;
  const float sign = above ? 1.0f : -1.0f;
  int o = c;
  for (int i = c - 1; i >= c0; --i) {
    if (!Cells.Contains(i, r, line)) break;
    const int code = Cells.Read(i, r, line).符号类别;
    if (!IsArcNoteCode(code) && code != 30 && code != 31) continue;
    float from = i + 0.2f, to = o - 0.2f;
    int32_t out = 0;
    DrawArc(from, y, to, y, s, 2, out, sign * 6.0f, 0.4f, sign * 0.23f, 0.4f);
    o = i;
  }
}

}  // namespace

void ClearOpenArcs() { OpenArcTable.fill(OpenArcRecord{}); }

void PushOpenArc(int column, int row, int line, int id) {
  for (int i = kLastIndex; i >= 1; --i) OpenArcTable[i] = OpenArcTable[i - 1];
  OpenArcTable[0] = OpenArcRecord{column, row, line, 1, id};
}

void RemoveOpenArc(int index) {
  if (index < 0 || index > kLastIndex) return;
  for (int i = index; i < kLastIndex; ++i) OpenArcTable[i] = OpenArcTable[i + 1];
  OpenArcTable[kLastIndex] = OpenArcRecord{};
}

int FindOpenArc(int id) {
  for (int i = kLastIndex; i >= 0; --i)
    if (OpenArcTable[i].Id == id) return i;
  return -1;
}

bool IsArcNoteCode(int code) { return code == 5 || code == -1; }

int CountTupletNotes(int startColumn, int endColumn, int line) {
  // A start mirrored into the clef zone may lie left of the grid: count only
  // the columns the grid has.
  const int from = std::max(startColumn, Cells.ColumnLo());
  const int to = std::min(endColumn, Cells.ColumnHi());
  int n = 0;
  for (int c = from; c <= to; ++c) {
    for (int r = -3; r <= 44; ++r) {
      if (IsTupletNoteCode(Cells.Read(c, r, line).符号类别)) {
        ++n;
        break;
      }
    }
  }
  return n;
}

void LayoutCellArcs(int column, int row, int line) {
  if (!Cells.Contains(column, row, line)) return;
  const ScoreCell& cell = Cells.Read(column, row, line);
  if (cell.文本串.empty() || !CanCarryArcLabel(cell.符号类别)) return;
  const int s = LineMapInverse(line);
  // The six reads share one set of values, so a label whose ID reads 0 takes
  // those of the label read before it.
  const std::string& text = cell.文本串;
  int32_t id = 0;
  std::string direction;
  double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
  for (std::string_view mark : {kSlurStartMark, kTieStartMark, kTupletStartMark})
    if (ParseArcLabel(text, mark, id, direction, a1, r1, a2, r2))
      RememberArcStart(column, row, line, id, s);
  for (std::string_view mark : {kSlurEndMark, kTieEndMark, kTupletEndMark})
    if (ParseArcLabel(text, mark, id, direction, a1, r1, a2, r2))
      DrawArcAtEnd(column, row, line, id, s, mark, direction, static_cast<float>(a1),
                   static_cast<float>(r1), static_cast<float>(a2), static_cast<float>(r2));
}

void RememberArcStart(int column, int row, int line, int id, int displayPosition) {
  if (ControlSymbolsShown()) DrawIdMark(column, row, id, displayPosition, "t");
  PushOpenArc(column, row, line, id);
}

void DrawArcAtEnd(int column, int row, int line, int id, int displayPosition, std::string_view mark,
                  std::string_view direction, float a1, float r1, float a2, float r2) {
  const int s = displayPosition;
  const int c = column, r = row;
  if (ControlSymbolsShown()) DrawIdMark(c, r, id, s, "w");
  const int k = FindOpenArc(id);
  int32_t out = 0;
  if (k == -1 || OpenArcTable[k].Line != line) {
    // The start is not on this line: come in from the line start.
    float from = FirstNoteColumn - 0.9f, to = static_cast<float>(c);
    DrawArc(from, r - 4.0f, to, static_cast<float>(r), s, 2, out, 6.06f, 0.37f, 0.5f, 0.35f);
    return;
  }
  const OpenArcRecord start = OpenArcTable[k];
  float c0 = static_cast<float>(start.Column);
  float r0 = static_cast<float>(start.Row);
  // A start on row -3 of the clef zone stands for an arc from the previous
  // line: it begins as far left of the start cell as the end lies right of it.
  auto fromPreviousLine = [&] {
    if (c0 <= FirstNoteColumn && r0 == -3) {
      r0 = static_cast<float>(r);
      c0 = c0 - (c - c0);
    }
  };
  float cEnd = static_cast<float>(c);
  if (mark == kSlurEndMark) {
    fromPreviousLine();
    DrawArc(c0, r0, cEnd, static_cast<float>(r), s, 2, out, a1, r1, a2, r2);
  } else if (mark == kTieEndMark) {
    DrawTieSegments(c, r, line, start.Column, s, direction);
  } else if (mark == kTupletEndMark) {
    fromPreviousLine();
    const int countFrom = static_cast<int>(c0);
    const float h = DrawArc(c0, r0, cEnd, static_cast<float>(r), s, 0, out, a1, r1, a2, r2);
    const int n = CountTupletNotes(countFrom, c, line);
    const double x = XFromColumnPosDraw(c0 + (c - c0) / 2.0, line) - 150;
    const double y = YFromRowLine(r0 - out - h, s) - 150;
    Surface& w = (*MainSurface);
    w.CurrentX = x;
    w.CurrentY = y;
    w.FontName = TextFont;
    w.FontSize = Zoom * 11;
    if (PrintFlag == 1) {
      Surface& p = (*OutputTarget);
      p.CurrentX = x;
      p.CurrentY = y;
      p.FontName = TextFont;
      p.FontSize = Zoom * 11;
      p.Print(vb::Str(n));
    } else {
      w.Print(vb::Str(n));
    }
    if (Cells.Contains(start.Column, start.Row, start.Line))
      Cells(start.Column, start.Row, start.Line).yingl = static_cast<uint8_t>(n & 0xFF);
  }
  RemoveOpenArc(k);
}

void DrawOpenArcs(int column, int row, int displayPosition) {
  if (column + 1 == ColumnsPerRow && row == 46) DrawRemainingArcs(displayPosition);
}

void DrawRemainingArcs(int displayPosition) {
  for (int i = kLastIndex; i >= 0; --i) {
    OpenArcRecord& rec = OpenArcTable[i];
    if (rec.Id == 0 || rec.Open != 1) continue;
    rec.Open = 0;
    float from = static_cast<float>(rec.Column), to = static_cast<float>(ColumnsPerRow + 1);
    int32_t out = 0;
    DrawArc(from, static_cast<float>(rec.Row), to, static_cast<float>(rec.Row - 7), displayPosition,
            2, out, 5.95f, 0.38f, 0.33f, 0.38f);
  }
}
