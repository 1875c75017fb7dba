// The state of an empty one-staff score with the arc tests' surfaces
// installed in place of the window and the print target.
#pragma once

#include <gtest/gtest.h>

#include "../model/grid_test_state.h"
#include "arc_test_surface.h"
#include "model/layout_values.h"
#include "platform/surfaces.h"
#include "model/arc_labels.h"
#include "notation/arc_pairing.h"
#include "platform/vb.h"

class ArcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGridForTest();
    Zoom = 1.0f;
    TextFont = "宋体";
    NominalColumnWidth = 180;
    StaffStyle = 0;
    PrintMode = 1;
    ArcIdCounter = 0;
    ClearOpenArcs();
    oldMain_ = MainSurface;
    MainSurface = &window;
    oldTarget_ = OutputTarget;
    OutputTarget = &target;
  }
  void TearDown() override {
    MainSurface = oldMain_;
    OutputTarget = oldTarget_;
    PrintFlag = 0;
  }

  // Puts a cell on the grid and counts it in its column.
  void Put(int column, int row, int line, int code, const std::string& text = "") {
    ScoreCell& cell = Cells(column, row, line);
    cell.符号类别 = static_cast<int16_t>(code);
    cell.文本串 = text;
    Cells(column, 46, line).符号类别 += 1;
  }

  ArcTestSurface window;
  ArcTestSurface target;

 private:
  Surface* oldMain_ = nullptr;
  Surface* oldTarget_ = nullptr;
};

inline double Pixel(double twips) { return vb::CLng(twips / 15) * 15.0; }
