#include "notation/arc_drawing.h"

#include <algorithm>
#include <cmath>

#include "drawing/pass_surface.h"
#include "model/layout_values.h"
#include "model/option_settings.h"
#include "platform/ink_tag.h"
#include "platform/surfaces.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "platform/vb.h"

std::array<BezierPoint, 4> BezierPoints;

namespace {

constexpr float kPi = 3.1415926f;
// Angles of the circle primitive (counter-clockwise from 0 pointing right).
constexpr double kQuarter = 0.785375;
constexpr double kHalf = 1.57075;
constexpr double kThreeQuarters = 2.356125;
constexpr double kHookLength = 90;
constexpr int kPrinterStrokes = 5;

int32_t Px(double twips) { return vb::CLng(twips / 15); }

// Strokes the four points (screen pixels of 15 twips) on s; the two control
// points are lowered by controlShift pixels of the surface's device.
void Stroke(Surface& s, const std::array<BezierPoint, 4>& p, double controlShift) {
  const double ty = s.TwipsPerPixelY();
  double xs[4], ys[4];
  for (int i = 0; i < 4; ++i) {
    xs[i] = p[i].x * 15.0;
    ys[i] = p[i].y * 15.0 + ((i == 1 || i == 2) ? controlShift : 0) * ty;
  }
  s.PolyBezier(xs, ys, 4);
}

// The printer: five strokes fanning out 0, 3, 6, 9 and 12 twips downward in
// the middle, with the ends fixed.
void StrokeOnPrinter(Surface& printer, const std::array<BezierPoint, 4>& p) {
  const double t = printer.TwipsPerPixelX();
  const int oldStyle = printer.DrawStyle;
  printer.DrawWidth = 1;
  printer.DrawStyle = 0;  // solid
  for (int k = 0; k < kPrinterStrokes; ++k) {
    double xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
      const double lift = (i == 1 || i == 2) ? 3.0 * k / t : 0.0;
      xs[i] = vb::CLng(p[i].x * 15.0 / t) * t;
      ys[i] = vb::CLng(p[i].y * 15.0 / t + lift) * t;
    }
    printer.PolyBezier(xs, ys, 4);
  }
  printer.DrawWidth = 1;
  printer.DrawStyle = oldStyle;
}

// The shapes of the circle path on one surface.
void CircleShapes(Surface& s, int shape, double cx, double cy, double radius, double aspect,
                  double start, double end, double ax, double ay, double bx, double by,
                  bool leftHook) {
  if (shape == 0) {
    s.Circle(cx, cy, radius, s.ForeColor, start, end, aspect);
    return;
  }
  s.Line(ax, ay, bx, by, s.ForeColor);
  if ((shape == 3 || shape == 4) && leftHook) s.Line(ax, ay, ax, ay + kHookLength, s.ForeColor);
  if (shape == 3) s.Line(bx, by + kHookLength, bx, by, s.ForeColor);
}

}  // namespace

void SetPoint(int point, int32_t x, int32_t y) {
  BezierPoints.at(static_cast<size_t>(point)) = BezierPoint{x, y};
}

int DrawBezierArc(float& x1, float y1, float& x2, float y2, int displayPosition, float a1, float r1,
                  float a2, float r2) {
  if (!PlaceBezierArc(x1, y1, x2, y2, displayPosition, a1, r1, a2, r2)) return 0;
  StrokeCurve();
  return 1;
}

bool PlaceBezierArc(float& x1, float y1, float& x2, float y2, int displayPosition, float a1, float r1, float a2,
                    float r2, int xLine) {
  if (Sz(kTidyArcEnds) == 1) {
    x1 += 1;
    x2 -= 1;
  }
  const int line = xLine >= 0 ? xLine : LineMap(displayPosition);
  const int32_t X1 = Px(XFromColumnPosDraw(x1, line));
  const int32_t X2 = Px(XFromColumnPosDraw(x2, line));
  const int32_t Y1 = Px(YFromRowLine(y1, displayPosition));
  const int32_t Y2 = Px(YFromRowLine(y2, displayPosition));
  if (X1 == X2) return false;

  const int32_t dx = X2 - X1, dy = Y2 - Y1;
  const float theta = std::atan(static_cast<float>(dy) / static_cast<float>(dx));
  const float thetaBack = theta + kPi;
  const float chord = std::sqrt(static_cast<float>(dx) * dx + static_cast<float>(dy) * dy);

  if (x2 - x1 > 1) {
    SetPoint(0, Px(XFromColumnPosDraw(x1 + 0.35, line)), Y1);
    SetPoint(3, Px(XFromColumnPosDraw(x2 - 0.35, line)), Y2);
  } else {
    SetPoint(0, X1, Y1);
    SetPoint(3, X2, Y2);
  }
  const BezierPoint p0 = BezierPoints[0], p3 = BezierPoints[3];
  SetPoint(1, vb::CLng(p0.x + chord * r1 * std::cos(theta + a1)),
           vb::CLng(p0.y + chord * r1 * std::sin(theta + a1)));
  SetPoint(2, vb::CLng(p3.x + chord * r2 * std::cos(thetaBack + a2)),
           vb::CLng(p3.y + chord * r2 * std::sin(thetaBack + a2)));
  return true;
}

void StrokeCurve() {
  const PassSurface pass = CurrentPassSurface();
  Surface* s = pass.surface;
  if (s == nullptr) return;
  s->DrawWidth = 1;
  if (pass.curvesStrokedOnce) {
    StrokeOnPrinter(*s, BezierPoints);
    return;
  }
  // The second stroke, with the control points a pixel lower, thickens the
  // middle of the curve while its ends stay thin.
  Stroke(*s, BezierPoints, 0);
  Stroke(*s, BezierPoints, 1);
}

void DrawTieCurve(double x1, double x2, double y, double height, bool above) {
  if (Px(x1) >= Px(x2)) return;
  const double rise = above ? -4.0 / 3.0 * height : 4.0 / 3.0 * height;
  const double arm = (x2 - x1) / 4;
  SetPoint(0, Px(x1), Px(y));
  SetPoint(1, Px(x1 + arm), Px(y + rise));
  SetPoint(2, Px(x2 - arm), Px(y + rise));
  SetPoint(3, Px(x2), Px(y));
  StrokeCurve();
}

float DrawArc(float& x1, float y1, float& x2, float y2, int displayPosition, int shape, int32_t& out,
              float a1, float r1, float a2, float r2) {
  NameInk(InkKind::kArc, displayPosition, static_cast<int32_t>(std::floor(x1)), static_cast<int32_t>(std::lround(y1)),
          static_cast<int32_t>(std::ceil(x2)));
  return DrawArcOfTheSameItem(x1, y1, x2, y2, displayPosition, shape, out, a1, r1, a2, r2);
}

float DrawArcOfTheSameItem(float& x1, float y1, float& x2, float y2, int displayPosition, int shape, int32_t& out,
                           float a1, float r1, float a2, float r2) {
  if (shape != 0 && shape != 3 && shape != 4 && shape != 5) {
    DrawBezierArc(x1, y1, x2, y2, displayPosition, a1, r1, a2, r2);
    return 0;
  }

  const PassSurface pass = CurrentPassSurface();
  if (pass.surface != nullptr) pass.surface->DrawWidth = PagePen(pass, 3);
  // A span of no width, or one whose end lies before its start, draws nothing.
  if (x2 - x1 <= 0) return 0;

  double k = std::min(6.0 / (x2 - x1), 1.0);
  double t = -15;
  if (shape == 3 || shape == 4) {
    k = 0;
    t = -50;
  }
  const float givenX1 = x1;
  if (x1 < FirstNoteColumn) x1 += 0.5f;

  const double half = (x2 - x1) / 2.0;
  const double r = std::max(1.4 * half, 0.0);
  const double s = std::sqrt(0.975884 * half * half * k * k);
  const double h = r * k - s;
  const double centreColumn = x1 + half - 0.1;
  const double centreRow = y1 + s * FixedColumnWidth / RowSpacing;
  out = 0;

  const int line = LineMap(displayPosition);
  double start = kQuarter, end = kThreeQuarters;
  if (x1 < FirstNoteColumn)
    end = kHalf;  // continues from the previous line: right half only
  else if (x2 > ColumnsPerRow)
    start = kHalf;  // runs on to the next line: left half only
  const double cx = XFromColumnPosDraw(centreColumn, line);
  const double cy = YFromRowLine(centreRow, displayPosition) + t;
  const double radius = r * FixedColumnWidth;
  const double ax = XFromColumnPosDraw(x1, line), ay = YFromRowLine(y1, displayPosition) + t;
  const double bx = XFromColumnPosDraw(x2, line), by = YFromRowLine(y2, displayPosition) + t;
  // A span continued from the previous line starts at FirstColumn: no left hook.
  const bool leftHook = givenX1 != static_cast<float>(FirstColumn);

  if (pass.surface != nullptr)
    CircleShapes(*pass.surface, shape, cx, cy, radius, k, start, end, ax, ay, bx, by, leftHook);

  // Printed text after the arc (the tuplet number) goes over it transparently;
  // our surfaces print text without a background.
  if (StaffStyle == 1) return static_cast<float>(FixedColumnWidth / 60.0 * h + 0.25);
  return static_cast<float>(h * FixedColumnWidth / RowSpacing);
}
