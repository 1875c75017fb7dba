// Interim: the control layout lands with the main window; this one only
// centres the page.
#include "mainwindow/window_layout.h"
#include "mainwindow/window_lifecycle.h"
#include "model/layout_values.h"
#include "platform/vb.h"

void LayoutMainWindow() { ViewOffsetX = vb::CLng((WindowGeometry.ScaleWidth - 12090) / 2.0); }
