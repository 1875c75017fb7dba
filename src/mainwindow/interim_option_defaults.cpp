// Interim: the option defaults land with the one-time defaults; only the
// values start-up and the option menus read are set here.
#include <memory>

#include "mainwindow/option_defaults.h"
#include "model/score_grid.h"

int16_t BarNumberShow = 0;
int32_t BackgroundColour = 16777215;

SeZiClass& SeZiInstance() {
  static std::unique_ptr<SeZiClass> instance;
  if (!instance) instance = std::make_unique<SeZiClass>();
  return *instance;
}

void 预定1() {
  Sz(1182) = 1; Sz(1229) = 0; Sz(1130) = 0; Sz(1174) = 0; Sz(1136) = 1; Sz(1005) = 0;
  BarNumberShow = 0; StrSz(26) = ""; Sz(1028) = 500; Sz(1030) = 1; Sz(1023) = 0;
  Sz(930) = 1; Sz(928) = 0; Sz(351) = 0; Sz(1019) = 1; Sz(1020) = 0; Sz(1021) = 0;
  Sz(922) = 1; Sz(1006) = 0; Sz(1007) = 0;
  BackgroundColour = 16777215;
  SeZiInstance().Value = 12632256;
}
