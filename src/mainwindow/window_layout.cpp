#include "mainwindow/window_layout.h"

#include <stdexcept>
#include <string>

#include <QFont>
#include <QFontMetrics>

#include "mainwindow/control_state.h"
#include "mainwindow/window_controls.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/page_settings.h"
#include "model/page_coordinates.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "platform/vb.h"

// The font the window measures with (the window's own font).
namespace {
std::string WindowFontName = "宋体";
double WindowFontSize = 9;
}  // namespace

int DigitOneWidthPixels(const std::string& fontName, double size) {
  QFont font(QString::fromStdString(fontName));
  font.setPointSizeF(size > 0 ? size : 1);
  return QFontMetrics(font).horizontalAdvance(QLatin1Char('1'));
}

void PlaceLineControls() {
  SetLineSlotOffsets();
  PlaceLineTextBoxes();
  PlaceCursorLines();
}

void PlaceLineTextBoxes() {
  WindowFontSize = 9 * Zoom;
  WindowFontName = TextFont;
  const int w = 15 * DigitOneWidthPixels(WindowFontName, WindowFontSize);
  const int first = vb::CLng(Sz(kFirstShown));
  // Each box stands where its line's first verse is drawn, moved from the
  // bottom staff line by the score's lyric placement, so that the text typed
  // into it stands where the page will show it. A whole verse drawn in one
  // piece starts at the place of the first box.
  // Across, a box goes by the system of the line shown there.
  LyricBoxLeft = vb::CLng(XFromColumn(FirstNoteColumn, ShownLine(first, first)) - w);
  for (int i = 0; i <= 6; ++i) {
    Form1.Text1[i].Left = vb::CLng(XFromColumn(FirstNoteColumn, ShownLine(first + i, first + i)) - w + Sz(kLyricAcross));
    Form1.Text1[i].Top = vb::CLng(YFromRowLine(StaffBottomRow, first + i) + Sz(kLyricDown));
    Form1.Command1[i].Top = Form1.Text1[i].Top;
  }
  Form1.Changed();
}

void PlaceCursorLines() {
  const int first = vb::CLng(Sz(kFirstShown));
  for (int i = 0; i <= 6; ++i) {
    CursorLineState& line = Form1.Line1[i];
    line.X1 = PageOriginX + 233;
    line.X2 = PageOriginX + 256;
    line.Y1 = vb::CLng(YFromRowLine(StaffBottomRow, first + i) + 150);
    line.Y2 = line.Y1;
  }
  Form1.Changed();
}

void SetLineSlotOffsets() {
  for (int k = 0; k <= 3; ++k) LineSlotOffsets(k) = LineSlotTop + k * LineSpacing;
}

void LayoutMainWindow() {
  MainWindowForm& f = Form1;
  f.Changed();
  // 1. The scroll bar at the right edge, 2. the frame at the bottom edge.
  f.VScrollLeft = f.ScaleWidth - f.VScrollWidth;
  f.Frame2Top = f.ScaleHeight - f.Frame2Height;
  // 3. A page step is the page's lines.
  f.VScrollLargeChange = VisibleLineCount();
  // 4.
  const int height = f.ScaleHeight - f.VScrollTop - f.Frame2Height;
  if (height < 0) throw std::invalid_argument("scroll bar height");
  f.VScrollHeight = height;
  // 5. The offset that centres the 12090-twip page.
  ViewOffsetX = vb::CLng((f.ScaleWidth - 12090) / 2.0);
  // 6. The palette toolbars' top.
  const int top = vb::CLng((f.Height - 9180) / 2.0 + 1080);
  for (int k : {13, 11, 8, 6, 3, 14, 9, 7, 4, 12, 10, 5}) f.Toolbar1[k].Top = top;
  // 7. Three columns from the scroll bar leftwards.
  const int r = f.ScaleWidth - f.VScrollWidth;
  for (int k : {13, 11, 8, 6, 3}) f.Toolbar1[k].Left = r - f.Toolbar1[13].Width;
  for (int k : {14, 9, 7, 4, 12})
    f.Toolbar1[k].Left = r - f.Toolbar1[13].Width - f.Toolbar1[14].Width;
  for (int k : {10, 5})
    f.Toolbar1[k].Left = r - f.Toolbar1[13].Width - f.Toolbar1[14].Width - f.Toolbar1[10].Width;
  Controls.Changed();
}
