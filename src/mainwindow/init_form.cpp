/*
 * Carries stored option values over to the main window's menu state: Initform reads Sz and StrSz
 * and sets check marks, one enabled flag, the ruler's visibility and the background picture.
 * CheckBarsPerLineItems handles one radio group and signals its own change, so it can also be
 * called alone.
 */
#include "mainwindow/init_form.h"


#include <initializer_list>
#include <utility>

#include "mainwindow/control_state.h"
#include "mainwindow/option_menus.h"
#include "mainwindow/window_background.h"
#include "mainwindow/window_controls.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/tip_texts.h"
#include "platform/vb.h"


namespace {

void Check(const char* item, bool on) { Controls.MenuChecked[item] = on; }

// Checks the one item of a radio group and unchecks the others.
void CheckOne(std::initializer_list<const char*> items, const char* chosen) {
  // Compares text, not pointers; a chosen name missing from items would leave the whole group
  // unchecked.
  for (const char* item : items) Controls.MenuChecked[item] = (std::string(item) == chosen);
}

}  // namespace

void CheckBarsPerLineItems() {
  const Single bars = Sz(kBarInterval);
  // Only -1, 0 and 1 have their own items; another value, such as 4, marks "yhwxj".
  CheckOne({"bzdtj", "ssyf", "sbyf", "yhwxj"},
           bars == -1 ? "bzdtj" : bars == 0 ? "ssyf" : bars == 1 ? "sbyf" : "yhwxj");
  Controls.Changed();
}

void Initform() {
  const bool pure = Sz(kPlainNotes) == 1;
  Check("CCYF", pure);
  Controls.MenuEnabled["KCXT"] = !pure;

  CheckBarsPerLineItems();
  Check("Xsys", Sz(kHideInstrumentNames) != 0);
  // The setting stores the off state, so the item is checked for every value except 1.
  Check("aqbh", Sz(kAutosaveOff) != 1);
  CheckOne({"ashyygd", "gjsbsjd"}, Sz(kScrollByVoices) == 0 ? "ashyygd" : "gjsbsjd");
  CheckOne({"zddj", "zjqd"}, Sz(kChordStackMode) == 1 ? "zddj" : "zjqd");
  CheckOne({"ZDTJ", "SDTJ"}, Sz(kClefAddManual) == 0 ? "ZDTJ" : "SDTJ");
  CheckOne({"LJSE", "BZS"}, Sz(kSeaBlueLinks) == 1 ? "LJSE" : "BZS");
  CheckOne({"CLDC", "CLYC"}, Sz(kArcToolRepeat) == 1 ? "CLDC" : "CLYC");
  CheckOne({"YHNC", "YHSD"}, Sz(kOptimiseMemory) == 1 ? "YHNC" : "YHSD");

  // Old marks must be cleared first, because the branches below only set one and never uncheck.
  Chancecrsc();
  const Single amount = Sz(kInsertDeleteAmount);
  if (amount >= 11) {
    Check("yihh", true);
  } else if (amount >= 0.5 && amount < 10.5) {
    // Amount 4 marks crsc1(3). From 10.5 up to but not including 11, neither branch runs.
    Check(("crsc1(" + std::to_string(vb::CInt(amount - 1)) + ")").c_str(), true);
  }
  // An amount below 1 (or not whole) names no item: none is checked.

  Check("bbsm", Sz(kSettingsFrozen) != 1);
  Check("XSFM", Sz(kCoverSetting) == 0);
  Check("ZDDD", Sz(kAutoStemFlip) == 1);
  const bool ruler = Sz(kReferenceRuler) == 1;
  Check("CCBZ", ruler);
  Form1.Picture1Visible = ruler;
  Check("LXTS", Sz(kHideControlSymbols) == 1);
  CheckOne({"ZRLX", "SPLX"}, Sz(kHorizontalBeams) == 0 ? "ZRLX" : "SPLX");
  Check("ymqh", Sz(kPageSwitching) != 1);
  const Single step = Sz(kMarqueeStep);
  CheckOne({"PTJS", "KSJS", "TZJS"}, step == 500 ? "PTJS" : step == 200 ? "KSJS" : "TZJS");

  // Background: the picture when it can be read, the colour in any case.
  if (!SetWindowPicture(StrSz(kBackgroundPicture))) SetWindowPicture("");
  // Check and CheckOne only write the map, so the change is signalled here, once everything is
  // set.
  Controls.Changed();
}
