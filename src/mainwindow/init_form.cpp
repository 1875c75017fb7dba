#include "mainwindow/init_form.h"


#include <initializer_list>
#include <utility>

#include "mainwindow/control_state.h"
#include "mainwindow/option_menus.h"
#include "mainwindow/window_background.h"
#include "mainwindow/window_controls.h"
#include "model/score_grid.h"
#include "platform/vb.h"


namespace {

void Check(const char* item, bool on) { Controls.MenuChecked[item] = on; }

// Checks the one item of a radio group and unchecks the others.
void CheckOne(std::initializer_list<const char*> items, const char* chosen) {
  for (const char* item : items) Controls.MenuChecked[item] = (std::string(item) == chosen);
}

}  // namespace

void CheckBarsPerLineItems() {
  const Single bars = Sz(1136);
  CheckOne({"bzdtj", "ssyf", "sbyf", "yhwxj"},
           bars == -1 ? "bzdtj" : bars == 0 ? "ssyf" : bars == 1 ? "sbyf" : "yhwxj");
  Controls.Changed();
}

void Initform() {
  const bool pure = Sz(1005) == 1;
  Check("CCYF", pure);
  Controls.MenuEnabled["KCXT"] = !pure;

  CheckBarsPerLineItems();
  Check("Xsys", Sz(1182) != 0);
  Check("aqbh", Sz(1129) != 1);
  CheckOne({"ashyygd", "gjsbsjd"}, Sz(1130) == 0 ? "ashyygd" : "gjsbsjd");
  CheckOne({"zddj", "zjqd"}, Sz(1174) == 1 ? "zddj" : "zjqd");
  CheckOne({"ZDTJ", "SDTJ"}, Sz(928) == 0 ? "ZDTJ" : "SDTJ");
  CheckOne({"LJSE", "BZS"}, Sz(1020) == 1 ? "LJSE" : "BZS");
  CheckOne({"CLDC", "CLYC"}, Sz(1019) == 1 ? "CLDC" : "CLYC");
  CheckOne({"YHNC", "YHSD"}, Sz(1021) == 1 ? "YHNC" : "YHSD");

  Chancecrsc();
  const Single amount = Sz(930);
  if (amount >= 11) {
    Check("yihh", true);
  } else if (amount >= 0.5 && amount < 10.5) {
    Check(("crsc1(" + std::to_string(vb::CInt(amount - 1)) + ")").c_str(), true);
  }
  // An amount below 1 (or not whole) names no item: none is checked.

  Check("bbsm", Sz(351) != 1);
  Check("XSFM", Sz(1023) == 0);
  Check("ZDDD", Sz(1007) == 1);
  const bool ruler = Sz(1006) == 1;
  Check("CCBZ", ruler);
  Form1.Picture1Visible = ruler;
  Check("LXTS", Sz(922) == 1);
  CheckOne({"ZRLX", "SPLX"}, Sz(1030) == 0 ? "ZRLX" : "SPLX");
  Check("ymqh", Sz(1108) != 1);
  const Single step = Sz(1028);
  CheckOne({"PTJS", "KSJS", "TZJS"}, step == 500 ? "PTJS" : step == 200 ? "KSJS" : "TZJS");

  // Background: the picture when it can be read, the colour in any case.
  if (!SetWindowPicture(StrSz(26))) SetWindowPicture("");
  Controls.Changed();
}
