/*
 * Holds the bar-number flag, the background colour and the shared SeZiClass object, and lets 预定1
 * overwrite them and a fixed set of numbered settings with starting values.
 */
#include "mainwindow/option_defaults.h"

#include "model/score_grid.h"

int16_t BarNumberShow = 0;
int32_t BackgroundColour = 0xFFFFFF;

SeZiClass& SeZiInstance() {
  static SeZiClass holder;
  return holder;
}

void 预定1() {
  Sz(1182) = 1;
  Sz(1229) = 0;
  Sz(1130) = 0;
  Sz(1174) = 0;
  Sz(1136) = 1;
  Sz(1005) = 0;
  BarNumberShow = 0;
  StrSz(26) = "";
  Sz(1028) = 500;
  Sz(1030) = 1;
  Sz(1023) = 0;
  Sz(782) = 1.1f;
  Sz(783) = 1.5f;
  Sz(400) = 1;
  Sz(930) = 1;
  Sz(928) = 0;
  Sz(929) = 0;
  Sz(925) = 3;
  // Float operands keep the fraction 0.375; integer division would store 0.
  Sz(926) = 3.0f / 8.0f;
  Sz(923) = 7;
  Sz(924) = 7.0f / 8.0f;
  Sz(351) = 0;
  Sz(1019) = 1;
  Sz(1020) = 0;
  Sz(1021) = 0;
  Sz(922) = 1;
  Sz(1006) = 0;
  Sz(1007) = 0;
  BackgroundColour = 0xFFFFFF;
  SeZiInstance().Value = 0xC0C0C0;
  for (int v = 0; v <= 16; ++v) Sz(940 + v) = 110;
  for (int k = 0; k <= 16; ++k) Sz(320 + k) = 116;
  for (int v = 0; v <= 16; ++v) {
    Sz(360 + v) = 0;
    Sz(700 + v) = 0;
    Sz(740 + v) = 0;
    Sz(1148 + v) = 0;
  }
  Sz(412) = 4;
  Sz(413) = 4;
  // Must follow the loop that fills 320 to 336 with 116; slots 324 to 336 keep that value.
  Sz(320) = 120;
  Sz(321) = 100;
  Sz(322) = 110;
  Sz(323) = 90;
  Sz(380) = 0;
  Sz(671) = 0;
  for (int i = 0; i <= 15; ++i) Sz(1070 + i) = 64;
}
