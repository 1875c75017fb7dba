#include "model/option_defaults.h"

#include <memory>

#include "model/score_grid.h"

int32_t BackgroundColour = 16777215;

SeZiClass& SeZiInstance() {
  static std::unique_ptr<SeZiClass> instance;
  if (!instance) instance = std::make_unique<SeZiClass>();
  return *instance;
}

void 预定1() {
  Sz(1182) = 1;
  Sz(1229) = 0;
  Sz(1130) = 0;
  Sz(1174) = 0;
  Sz(1136) = 0;  // three bars a line, the width of a bar of the default 4/4
  Sz(1005) = 0;
  BarNumberShow = 0;
  StrSz(26) = "";  // no background picture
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
  Sz(926) = 0.375f;
  Sz(923) = 7;
  Sz(924) = 0.875f;
  Sz(351) = 0;
  Sz(1019) = 1;
  Sz(1020) = 0;
  Sz(1021) = 0;
  Sz(922) = 1;
  Sz(1006) = 0;
  Sz(1007) = 0;
  BackgroundColour = 16777215;       // white
  SeZiInstance().Value = 12632256;   // light grey
  for (int k = 0; k <= 16; ++k) {
    Sz(940 + k) = 110;
    Sz(320 + k) = 116;
    Sz(360 + k) = 0;
    Sz(700 + k) = 0;
    Sz(740 + k) = 0;
    Sz(1148 + k) = 0;
  }
  Sz(412) = 4;
  Sz(413) = 4;
  Sz(320) = 120;
  Sz(321) = 100;
  Sz(322) = 110;
  Sz(323) = 90;
  Sz(380) = 0;
  Sz(671) = 0;
  for (int k = 0; k <= 15; ++k) Sz(1070 + k) = 64;
}
