/*
 * Resets the options in memory by assigning them one by one, then hands over to the routine for
 * the voice values. Nothing is written to disk here.
 */
#include "model/option_defaults.h"

#include <memory>

#include "model/new_score.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/tip_texts.h"

int32_t BackgroundColour = 16777215;

SeZiClass& SeZiInstance() {
  static std::unique_ptr<SeZiClass> instance;
  // The holder is never replaced once made, so references handed out earlier stay valid.
  if (!instance) instance = std::make_unique<SeZiClass>();
  return *instance;
}

void 预定1() {
  Sz(kHideInstrumentNames) = 1;
  Sz(kJoinGroupBarLines) = 0;
  Sz(kScrollByVoices) = 0;
  Sz(kChordStackMode) = 0;
  Sz(kBarInterval) = 0;  // three bars a line, the width of a bar of the default 4/4
  Sz(kPlainNotes) = 0;
  BarNumberShow = 0;
  StrSz(kBackgroundPicture) = "";  // no background picture
  Sz(kMarqueeStep) = 500;
  Sz(kHorizontalBeams) = 1;
  Sz(kCoverSetting) = 0;
  Sz(kAccentPlayFactor) = 1.1f;
  Sz(kFermataFactor) = 1.5f;
  Sz(kAccentFactor) = 1;
  Sz(kInsertDeleteAmount) = 1;
  Sz(kClefAddManual) = 0;
  Sz(kProtectionMode) = 0;
  // Count and factor are stored separately and must agree: 3 / 8 = 0.375 here, 7 / 8 = 0.875 for
  // plain notes.
  Sz(kStaccatoEighths) = 3;
  Sz(kStaccatoFactor) = 0.375f;
  Sz(kPlainGateEighths) = 7;
  Sz(kPlainGateFactor) = 0.875f;
  Sz(kSettingsFrozen) = 0;
  Sz(kArcToolRepeat) = 1;
  Sz(kSeaBlueLinks) = 0;
  Sz(kOptimiseMemory) = 0;
  Sz(kHideControlSymbols) = 1;
  Sz(kReferenceRuler) = 0;
  Sz(kAutoStemFlip) = 0;
  BackgroundColour = 16777215;       // white
  // All three colour bytes are 192.
  SeZiInstance().Value = 12632256;   // light grey
  DefaultVoicePlayback();
}
