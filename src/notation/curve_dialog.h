// The curve dialog "曲线调整": shows a slur as a Bezier curve over the score
// where the slur lies, with its two ends fixed and its two control points
// dragged by the mouse; when it closes it hands back the four curve numbers
// a1, r1, a2, r2 that the slur's end label keeps.
//
// The dialog's state and its handlers are plain data and routines here; the
// Qt dialog (ShowCurveDialog) shows the state and sends its events to them.
// Points are pixels of the dialog's picture, 15 twips each.
#pragma once

#include <array>
#include <cstdint>

struct CurvePoint {
  int32_t x = 0, y = 0;
};
struct CurveRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct CurveDialogState {
  int32_t MeanRow = 0;
  int32_t StartX = 0, StartY = 0, EndX = 0, EndY = 0;  // page pixels
  std::array<CurvePoint, 4> CurvePoints{};  // P0 start, P1, P2 control points, P3 end
  std::array<CurveRect, 4> PointRects{};
  float ChordLength = 0;
  float ChordAngle = 0;
  float ChordAngleBack = 0;  // ChordAngle + 3.1415926
  // The numbers handed back (0 until the first hand-back).
  float a1 = 0, r1 = 0, a2 = 0, r2 = 0;
  int16_t PickedPoint = 0;
  bool Dragging = false;
  int32_t CurveSide = 0;  // 0 automatic, -2 above, 2 below; kept between openings
  // Where the window stands, relative to the main window's top-left, and its
  // width, in twips.
  int32_t WindowLeft = 0, WindowTop = 0, WindowWidth = 6525;
};
// The one dialog's state, kept for the whole run.
extern CurveDialogState CurveDialog;

// Design size of the window's client area, twips.
inline constexpr int32_t kCurveDialogWidth = 6525;
inline constexpr int32_t kCurveDialogHeight = 3975;

// Sets the window and the four points for an arc from (startX, startY) to
// (endX, endY) in page pixels; the side chooses above (-2), below (2) or,
// with 0, by the mean row (below for rows under the middle line).
void 进入时初始化各点(int32_t meanRow, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                int32_t side);
// Computes the four numbers from the points.
void 返回给主程序();
// Direction of the vector from the near point to the far point, 0..2 pi.
float 得到弧度(int32_t farY, int32_t nearY, int32_t farX, int32_t nearX);
// The next side: 0 -> -2, -2 -> 2, 2 -> -2, any other value -> 0.
int32_t 切换负二(int32_t side);
// The hit rectangle of point i.
void PointHitRect(int i);

// The picture's mouse and the commands. Buttons: 1 left, 2 right.
void CurvePictureMouseDown(int button, int32_t x, int32_t y);
void CurvePictureMouseMove(int32_t x, int32_t y);
void CurvePictureMouseUp(int button, int32_t x, int32_t y);
// "曲线向上" and "曲线向下": the curve set up again above or below.
void CurveUpCommand();
void CurveDownCommand();
// "关闭窗口" (and a double click): hands the numbers back; the caller then
// closes the window.
void CurveCloseCommand();

// Shows the dialog modally over the window in front (translucent where the
// window system allows it) and returns when it is closed.
void ShowCurveDialog();
