// The main window's own controls other than its menus, as plain state, and
// their event handlers: the 56 ms timer (entry-cursor marker, scroll step,
// autosave, title-bar marquee, note-off of a previewed note), the vertical
// scroll bar (first shown line, growth of the grid), the speed slider, the
// status bar (shrinking the score), the tab strip, the toolbars and the
// line-settings buttons. The Qt window mirrors Form1 and Controls onto its
// widgets and calls these handlers from the widgets' events.
//
// The scroll bar's value and maximum are Controls.ScrollValue and
// Controls.ScrollMax, the slider's value Controls.SpeedValue, the caption
// Controls.Caption; everything else of the window is in Form1. Positions and
// sizes are twips (15 per pixel).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <QImage>

#include "mainwindow/control_state.h"
#include "platform/clock.h"
#include "platform/vb_array.h"

struct LineTextBox {
  int Left = 0, Top = 0, Width = 2400, Height = 300;
  std::string Text;
  bool Visible = false, Enabled = false;
};

struct LineButton {
  int Left = 120, Top = 0;
  bool Visible = false;
};

struct CursorLineState {
  int X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
  bool Visible = false;
};

struct ToolbarPlace {
  int Left = 0, Top = 0, Width = 0;
  bool Visible = false;
  // The image list the toolbar's buttons take their pictures from:
  // "ImageList1" (the designed pictures), "ImageList2" (the palette
  // pictures), or "" (none: the buttons show no picture).
  std::string ImageList;
};

struct MarkerLabel {
  int Left = 0, Top = 0;
  bool Visible = false;
  std::string Caption = "V";
};

struct MainWindowForm {
  // The window: inner size and outer height.
  int ScaleWidth = 15360, ScaleHeight = 10800, Height = 11520;
  // VScroll1 (value and maximum in Controls).
  int VScrollLeft = 0, VScrollTop = 0, VScrollWidth = 255, VScrollHeight = 6000;
  int VScrollLargeChange = 4;
  // Frame2, the bottom frame with the status bar.
  int Frame2Top = 0, Frame2Height = 420;
  // Text2, the read-only box beside the speed slider.
  std::string Text2 = "1倍速";
  bool Slider1Enabled = true;
  // Each request gives the speed slider the keyboard focus once.
  int Slider1FocusRequests = 0;
  // Whether the window sees every key before the control with the focus.
  bool KeyPreview = true;
  // Label1, the entry-cursor marker.
  MarkerLabel Label1;
  // Text1(0..6) the lyric boxes of the visible lines, Text1(7) the start-line box.
  std::array<LineTextBox, 8> Text1;
  // Command1(0..6) "行设置"; Line1(0..6) the playback cursor lines.
  std::array<LineButton, 7> Command1;
  std::array<CursorLineState, 7> Line1;
  // Toolbar1 members 0..14, 30 and 31.
  std::map<int, ToolbarPlace> Toolbar1;
  bool Toolbar2Visible = false;
  bool Toolbar3Visible = false;
  std::map<std::string, bool> Toolbar3Pressed;  // "弧线", "直线"
  bool Toolbar4Visible = true;
  // The note-head buttons "a0" to "a9" of Toolbar4 (their keys repeat those
  // of Toolbar1(30), so they are kept apart).
  std::array<ToolbarButtonState, 10> Toolbar4Buttons;
  // Picture1, the reference ruler, shown while the ruler option is on.
  bool Picture1Visible = false;
  // The window's picture (the background picture), null when none.
  QImage Picture;
  // Timer1.
  bool Timer1Enabled = false;
  int Timer1Interval = 56;
  int Revision = 0;
  void Changed() { ++Revision; }
  // Bumped when the playback cursor lines alone have moved: the window
  // repaints the stretch of the page each line left and reaches, nothing
  // else.
  int CursorLinesRevision = 0;
  void CursorLinesMoved() { ++CursorLinesRevision; }
};

extern MainWindowForm Form1;

// Puts every control in its designed state (Toolbar1 members 0..4, 30, 31
// shown, the others hidden; lyric boxes hidden; start-line box "1"; scroll
// bar maximum 16, large change 4; slider at 4).
void InitMainWindowControls();

// Variables of the main window's module.
extern int32_t JianpuInputMode;  // 1 while numbered-notation input is on
extern uint32_t TickTime;        // time of the current tick, ms
extern uint32_t MarqueeStepTime; // time of the last marquee step, ms
// The step of the fetched tips' marquee in ms as "活动介绍" chose it for this
// run (500 "普通", 200 "快速").
extern float MarqueeStep;


// Timer1's tick.
void Timer1_Timer();
// In the lyric input, puts the texts of the seven lyric boxes into the verses
// of the lines they stand beside; nothing in any other mode.
void StoreLyricBoxes();
// VScroll1's change; does nothing while the grid is growing.
void VScroll1_Change();
// Gives the scroll bar a new value; the change handler runs when it differs.
void SetVScroll1Value(int value);
// The three slider events share these steps.
void Slider1_Change();
void Slider1_Click();
void Slider1_Scroll();
// A click on the status bar panel with that key.
void StatusBar1_PanelClick(const std::string& key);
// A click on the tab with that key.
void TabStrip1_Click(const std::string& key);
// A click on a button of Toolbar1 member index.
void Toolbar1_ButtonClick(int index, const std::string& key);
// The pointer over Toolbar1 member index.
void Toolbar1_MouseMove(int index);
void Toolbar2_ButtonClick(const std::string& key);
void Toolbar3_ButtonClick(const std::string& key);
void Toolbar4_ButtonClick(const std::string& key);
void Command1_Click(int index);

// The main window's mouse pointer: 0 the default arrow.
extern int MousePointer;

// For the toolbar button keyed "a" followed by n, the index of the Toolbar1
// control that holds it.
extern VbArray<int16_t, -30, 2000> ButtonToolbarTable;
