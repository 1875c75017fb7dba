// Puts the grid, the line tables and the layout values into the state an
// empty one-staff score has after start-up, using the program's own routines
// where they exist here.
#pragma once

#include "model/page_table.h"
#include "mainwindow/control_state.h"
#include "mainwindow/window_hooks.h"
#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_tables.h"

inline void ResetGridForTest() {
  InstallWindowHooks();  // as start-up does
  FirstColumn = 2;
  ColumnsPerRow = 57;
  FirstNoteColumn = 3;
  RecreateScoreGrid();
  Sz.Fill(0);
  Sz(451) = 1;
  Sz(62) = 15;
  Sz(61) = 0;
  Controls.ScrollValue = 0;
  Controls.ScrollMax = 16;
  LineStyleTable.Fill(LineStyle{});
  LineMap.Fill(0);
  LineMapInverse.Fill(0);
  PageOriginX = PageOriginY = 0;
  RowSpacing = 60;
  BaseLineSpacing = LineSpacing = 1440;
  FirstLineIndent = 0;
  TopMargin = 2160;
  LeftMargin = 690;
  ScoreWidth = BaseScoreWidth = 10375;
  FixedColumnWidth = 180;
  ViewOffsetX = 0;
  SpacingShiftX = 0;
  FixedSpacing = 0;
  LaterPageFlag = 0;
  ScreenLineCount = 6;
  PrintFlag = 0;
  PageHeight = 16845;
  PageTable.Fill(PageRecord{});
  CurrentPage = 0;
  BuildLineMap();
  ComputeLineHeights();
}
