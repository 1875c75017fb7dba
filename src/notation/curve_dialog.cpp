/*
 * Lets the user shape a slur as a cubic Bezier curve in a modal Qt window and turns the result
 * into four numbers. All working data lives in the global CurveDialog: the set-up routine derives
 * the window place, chord and four points from the page position, the mouse handlers change the
 * points, and the picture paints whatever the state holds. Closing measures the points against the
 * chord and leaves a1, r1, a2 and r2 in the state. The set-up has to run before the window is
 * shown, since the window takes its size and place from that state.
 */
#include "notation/curve_dialog.h"

#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "platform/vb.h"

CurveDialogState CurveDialog;

namespace {

constexpr float kPi = 3.1415926f;
constexpr float kTwoPi = 6.2831852f;
// The arm from an end to its control point starts as this share of the chord's length.
constexpr float kInitialArm = 0.38f;
// Angles of the two arms from the chord. 5.95 is about 0.33 short of a full turn, so the arms lean
// about equally, and with y growing downward both point up; negating both points them down.
constexpr float kFarAngle = 5.95f;
constexpr float kNearAngle = 0.33f;

int32_t Round(double v) { return vb::CLng(v); }

}  // namespace

int32_t 切换负二(int32_t side) {
  if (side == 0) return -2;
  if (side == -2) return 2;
  if (side == 2) return -2;
  return 0;
}

float 得到弧度(int32_t farY, int32_t nearY, int32_t farX, int32_t nearX) {
  const int16_t dy = static_cast<int16_t>(farY - nearY);
  int16_t dx = static_cast<int16_t>(farX - nearX);
  // Avoids dividing by zero: a vertical vector is taken as one pixel wide, so dy = 100 gives
  // atan(100) = 1.561 rather than 1.571, and two equal points give 0.
  if (dx == 0) dx = 1;
  const float t = static_cast<float>(std::atan(static_cast<double>(dy) / dx));
  // atan only covers the right half plane. A negative angle there is lifted by a full turn, and a
  // vector pointing left is turned by half a turn, which keeps the result within 0..2 pi.
  if (dx > 0) return t >= 0 ? t : t + kTwoPi;
  return t + kPi;
}

// Must run again after a point changes, because both the hit test and the painted handles use the
// stored rectangle. An index outside 0..3 throws from at().
void PointHitRect(int i) {
  CurveRect& r = CurveDialog.PointRects.at(static_cast<size_t>(i));
  const CurvePoint& p = CurveDialog.CurvePoints.at(static_cast<size_t>(i));
  r.left = p.x - 3;
  r.top = p.y - 3;
  r.right = r.left + 6;
  r.bottom = r.top + 6;
}

void 进入时初始化各点(int32_t meanRow, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                int32_t side) {
  CurveDialogState& d = CurveDialog;
  d.MeanRow = meanRow;
  d.StartX = startX;
  d.StartY = startY;
  d.EndX = endX;
  d.EndY = endY;
  // Twips: 100 pixels of margin on either side of the chord's width. The left and top below stand
  // 100 and 140 pixels before the start, matching the start's fixed place (100, 140) in the
  // picture.
  d.WindowWidth = 15 * (200 + std::abs(endX - startX));
  d.WindowLeft = 15 * startX - 1500;
  d.WindowTop = 15 * startY - 2100;

  const double dx = endX - startX, dy = endY - startY;
  // Two ends in one pixel column have no slope: the chord stands upright.
  double theta = dx != 0 ? std::atan(dy / dx) : (dy < 0 ? -kPi / 2 : kPi / 2);
  d.ChordAngle = static_cast<float>(theta);
  d.ChordAngleBack = d.ChordAngle + kPi;
  d.ChordLength = static_cast<float>(std::sqrt(dx * dx + dy * dy));

  float a1 = kFarAngle, a2 = kNearAngle;
  // The row decides only when the side is 0; an explicit -2 or 2 below overrides it.
  if (meanRow > 23 && side == 0) {
    a1 = -kFarAngle;
    a2 = -kNearAngle;
  }
  if (side == -2) {
    a1 = kFarAngle;
    a2 = kNearAngle;
  } else if (side == 2) {
    a1 = -kFarAngle;
    a2 = -kNearAngle;
  }
  const double reach = static_cast<double>(d.ChordLength) * kInitialArm;
  // For a level chord of 100 pixels curving up, reach is 38, P3 is (200, 140), P1 becomes (136,
  // 128) and P2 (164, 128).
  d.CurvePoints[0] = {100, 140};
  d.CurvePoints[3] = {Round(100 + dx), Round(140 + dy)};
  d.CurvePoints[1] = {Round(100 + reach * std::cos(d.ChordAngle + a1)),
                      Round(140 + reach * std::sin(d.ChordAngle + a1))};
  d.CurvePoints[2] = {Round(d.CurvePoints[3].x + reach * std::cos(d.ChordAngleBack + a2)),
                      Round(d.CurvePoints[3].y + reach * std::sin(d.ChordAngleBack + a2))};
  for (int i = 0; i <= 3; ++i) PointHitRect(i);
}

// Each arm is measured from its own end: the angle relative to the chord as seen from there, the
// length as a share of the chord, so the numbers do not depend on the chord's size or slope. Pixel
// rounding shows: P0 (100, 140), P1 (136, 128) and a level chord of 100 give a1 = 5.96 and r1 =
// 0.379. Angles are not normalised after the subtraction, so a1 and a2 can be negative.
void 返回给主程序() {
  CurveDialogState& d = CurveDialog;
  const CurvePoint &p0 = d.CurvePoints[0], &p1 = d.CurvePoints[1], &p2 = d.CurvePoints[2],
                   &p3 = d.CurvePoints[3];
  d.a1 = 得到弧度(p1.y, p0.y, p1.x, p0.x) - d.ChordAngle;
  d.a2 = 得到弧度(p2.y, p3.y, p2.x, p3.x) - d.ChordAngleBack;
  // A chord of no length gives arms of no length.
  const double length = d.ChordLength > 0 ? d.ChordLength : 1;
  d.r1 = static_cast<float>(std::hypot(p1.x - p0.x, p1.y - p0.y) / length);
  d.r2 = static_cast<float>(std::hypot(p2.x - p3.x, p2.y - p3.y) / length);
}

void CurvePictureMouseDown(int button, int32_t x, int32_t y) {
  if (button == 2) return;  // the right button acts on its release
  // Where rectangles overlap, the lowest index wins. The ends can be picked too, but moving and
  // releasing act only on points 1 and 2.
  for (int i = 0; i <= 3; ++i) {
    const CurveRect& r = CurveDialog.PointRects[static_cast<size_t>(i)];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      CurveDialog.PickedPoint = static_cast<int16_t>(i);
      CurveDialog.Dragging = true;
      return;
    }
  }
}

void CurvePictureMouseMove(int32_t x, int32_t y) {
  CurveDialogState& d = CurveDialog;
  if ((d.PickedPoint != 1 && d.PickedPoint != 2) || !d.Dragging) return;
  d.CurvePoints[static_cast<size_t>(d.PickedPoint)] = {x, y};
  PointHitRect(d.PickedPoint);
}

void CurvePictureMouseUp(int button, int32_t x, int32_t y) {
  CurveDialogState& d = CurveDialog;
  if (button == 2) {
    d.CurveSide = 切换负二(d.CurveSide);
    // Setting up again discards any dragged shape and returns both arms to their initial length
    // and angle.
    进入时初始化各点(d.MeanRow, d.StartX, d.StartY, d.EndX, d.EndY, d.CurveSide);
    return;
  }
  if ((d.PickedPoint != 1 && d.PickedPoint != 2) || !d.Dragging) return;
  d.CurvePoints[static_cast<size_t>(d.PickedPoint)] = {x, y};
  PointHitRect(d.PickedPoint);
  d.Dragging = false;
}

// Passes the side without storing it in CurveSide, so a later right-button release steps on from
// the stored side.
void CurveUpCommand() {
  const CurveDialogState& d = CurveDialog;
  进入时初始化各点(d.MeanRow, d.StartX, d.StartY, d.EndX, d.EndY, -2);
}

void CurveDownCommand() {
  const CurveDialogState& d = CurveDialog;
  进入时初始化各点(d.MeanRow, d.StartX, d.StartY, d.EndX, d.EndY, 2);
}

void CurveCloseCommand() { 返回给主程序(); }

namespace {

QColor QBColor(int n) {
  switch (n) {
    case 8: return QColor(128, 128, 128);
    case 10: return QColor(0, 255, 0);
    case 12: return QColor(255, 0, 0);
    default: return QColor(0, 0, 0);
  }
}

// The picture "Out": white, redrawn from the state on every paint.
class CurvePicture : public QWidget {
 public:
  explicit CurvePicture(QWidget* parent) : QWidget(parent) {
    setObjectName("Out");
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(false);
    setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const auto& pt = CurveDialog.CurvePoints;
    QPainterPath path(QPointF(pt[0].x, pt[0].y));
    path.cubicTo(pt[1].x, pt[1].y, pt[2].x, pt[2].y, pt[3].x, pt[3].y);
    p.setPen(QPen(QBColor(8), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The handles go over the curve, and the dotted arms are drawn last, over the handles.
    for (int i : {0, 3, 1, 2}) {
      const QColor colour = QBColor(i == 0 || i == 3 ? 12 : 10);
      const CurveRect& r = CurveDialog.PointRects[static_cast<size_t>(i)];
      p.setPen(colour);
      p.setBrush(colour);
      // A one-pixel pen makes the drawn square one pixel wider and taller than the 6-pixel area
      // that takes the mouse.
      p.drawRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBColor(10), 1, Qt::DotLine));
    p.drawLine(pt[1].x, pt[1].y, pt[0].x, pt[0].y);
    p.drawLine(pt[2].x, pt[2].y, pt[3].x, pt[3].y);
  }
  void mousePressEvent(QMouseEvent* e) override {
    CurvePictureMouseDown(e->button() == Qt::RightButton ? 2 : 1, e->pos().x(), e->pos().y());
    update();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    CurvePictureMouseMove(e->pos().x(), e->pos().y());
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    CurvePictureMouseUp(e->button() == Qt::RightButton ? 2 : 1, e->pos().x(), e->pos().y());
    update();
  }
  // Qt sends this in place of the second press, so that press picks no point. The numbers are
  // computed before the dialog closes.
  void mouseDoubleClickEvent(QMouseEvent*) override {
    CurveCloseCommand();
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->accept();
  }
};

class CurveDialogWindow : public QDialog {
 public:
  explicit CurveDialogWindow(QWidget* parent)
      : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("贝赛尔");
    setWindowTitle("曲线调整");
    setModal(true);
    auto* menu = new QMenuBar(this);
    QAction* close = menu->addAction("关闭窗口");
    close->setObjectName("gbck");
    QAction* up = menu->addAction("曲线向上");
    up->setObjectName("qxxs");
    QAction* down = menu->addAction("曲线向下");
    down->setObjectName("qxxx");
    picture_ = new CurvePicture(this);
    connect(close, &QAction::triggered, this, [this] {
      // accept() does not pass through reject(), so the numbers have to be handed back here.
      CurveCloseCommand();
      accept();
    });
    connect(up, &QAction::triggered, this, [this] {
      CurveUpCommand();
      picture_->update();
    });
    connect(down, &QAction::triggered, this, [this] {
      CurveDownCommand();
      picture_->update();
    });
    // Place() uses both menu_ and picture_, so they must be set before it is called.
    menu_ = menu;
    // Translucent where the window system allows it, so the notes under the
    // dialog stay visible.
    setWindowOpacity(200.0 / 255.0);
    Place();
  }

  // The window's size and place from the state: over the score where the
  // arc starts.
  void Place() {
    const int menuHeight = menu_->sizeHint().height();
    // Dividing by 15 turns twips into pixels; the menu's height is added on top of the design
    // height so that it takes no room from the picture.
    const int width = CurveDialog.WindowWidth / 15;
    const int height = kCurveDialogHeight / 15 + menuHeight;
    menu_->setGeometry(0, 0, width, menuHeight);
    picture_->setGeometry(-4, menuHeight, width, kCurveDialogHeight / 15 - 2);
    resize(width, height);
    QPoint origin(0, 0);
    // Without an owner, the position counts from the screen's origin.
    if (QWidget* owner = parentWidget()) origin = owner->mapToGlobal(QPoint(0, 0));
    move(origin.x() + CurveDialog.WindowLeft / 15, origin.y() + CurveDialog.WindowTop / 15);
  }

  // Closing by any way but the close command hands the numbers back as well:
  // the dialog has no cancel.
  void reject() override {
    CurveCloseCommand();
    QDialog::reject();
  }

 private:
  QMenuBar* menu_ = nullptr;
  CurvePicture* picture_ = nullptr;
};

}  // namespace

// exec() blocks until the dialog closes; the results are then read from CurveDialog. The dialog is
// a local object, and its menu and picture are destroyed with it as its children.
void ShowCurveDialog() {
  QWidget* owner = QApplication::activeWindow();
  CurveDialogWindow dialog(owner);
  dialog.exec();
}
