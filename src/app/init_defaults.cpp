#include "app/init_defaults.h"

#include <QFileInfo>

#include "dialogs/song_player_state.h"
#include "editing/block_editor.h"
#include "editing/midi_key_entry.h"
#include "notation/palette_symbols.h"
#include "mainwindow/input_modes.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/palette_sets.h"
#include "mainwindow/window_hooks.h"
#include "mainwindow/window_lifecycle.h"
#include "midiin/keyboard_defaults.h"
#include "midiin/keyboard_form.h"
#include "midiin/keyboard_recording.h"
#include "model/help_page.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/option_defaults.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/tip_texts.h"
#include "platform/user_paths.h"
#include "platform/vb.h"

namespace {

// Indices in Sz that only the start values set.
constexpr int kSpareValueBase = 430;     // eight values cleared at start; nothing reads them
constexpr int kConversionVoices = 473;   // voice count of the numbered-notation conversion
constexpr int kConversionSpacing = 916;  // spacing of the numbered-notation conversion, 1..8
constexpr int kConversionKey = 1117;     // key of the numbered-notation conversion (2 is C)

// From the second step on a failing step is skipped and the next one runs.
template <class F>
void IgnoringErrors(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

void FillButtonToolbarTable() {
  for (int n = -30; n <= 340; ++n) {
    int16_t v;
    if (n <= -20) v = 32;
    else if (n <= -10) v = 31;
    else if (n <= 0) v = 30;
    else if (n <= 24) v = 0;
    else if (n <= 48) v = 1;
    else if (n <= 72) v = 2;
    else v = static_cast<int16_t>(3 + (n - 101) / 20);  // truncating toward zero
    ButtonToolbarTable(n) = v;
  }
  auto set = [](std::initializer_list<int> ns, int16_t v) {
    for (int n : ns) ButtonToolbarTable(n) = v;
  };
  set({73, 74, 75, 76, 77}, 0);
  set({78, 79}, 1);
  set({80, 81}, 2);
  set({13}, 1);
  set({21, 22, 23}, 2);
  set({43, 44, 55, 56}, 0);
  set({11, 12}, 1);
  set({24, 38}, 0);
  set({100}, 2);
  set({73, 74, 75, 76, 77}, 0);
  set({78, 79}, 1);
  set({80, 81}, 2);
  set({82}, 2);
  set({83}, 1);
  set({84, 85}, 0);
  set({86, 87}, 1);
  set({99}, 2);
}

void FillSymbolGlyphTables() {
  struct Entry {
    int index, x, y, glyph;
  };
  static const Entry kEntries[] = {
      {73, 6, 15, 93},   {74, 6, 15, 93},   {75, 6, 15, 78},   {76, 6, 15, 120},
      {77, -5, -5, 120}, {101, 6, 15, 59},  {102, 6, 15, 58},  {103, 6, 15, 57},
      {104, 6, 15, 60},  {105, 6, 15, 61},  {106, 6, 15, 65},  {107, 6, 15, 62},
      {108, 6, 15, 63},  {109, 6, 15, 64},  {110, 6, 15, 66},  {111, 6, 5, 75},
      {112, 6, 15, 89},  {113, 6, 15, 77},  {114, 6, 15, 76},  {115, 6, 15, 80},
      {116, 6, 15, 83},  {117, 6, 15, 84},  {118, 6, 15, 85},  {119, 6, 15, 86},
      {120, 6, 15, 110},
  };
  for (const Entry& e : kEntries) {
    SymbolGlyphTables.OffsetX(e.index) = e.x;
    SymbolGlyphTables.OffsetY(e.index) = e.y;
    SymbolGlyphTables.Glyph(e.index) = e.glyph;
  }
}

}  // namespace

void InitDefaults() {
  // The windows follow what the score routines announce from here on.
  InstallWindowHooks();

  // 1. Drawing scale and page widths.
  NoteHeadDigit = 1;
  Zoom = 1.0f;
  LeftMargin = 690;
  ScoreWidth = 10375;
  BaseScoreWidth = 10375;
  NominalColumnWidth = 180;
  FixedColumnWidth = 180;

  // 2. The common-symbols palette is open; default fonts. Every run starts
  // with the Chinese symbol set.
  IgnoringErrors([] {
    Sz(kPaletteCategoryOpen) = 1;
    DefaultTextFonts();
  });
  Sz(kWesternSymbolSet) = 0;
  SymbolSetOffset = 0;
  PaletteDrawing.FontName = "Tvfontw2";

  // 3. Page settings.
  IgnoringErrors([] {
    for (int i = kPageSettingsBase; i <= kPageSettingsBase + 40; ++i) Sz(i) = 0;
  });

  // 4.
  IgnoringErrors([] {
    PlaySpeed = 4;
    PageMarginY = 105;
    Sz(kArcToolRepeat) = 1;
    BlockEditor = std::make_unique<EditCopy>();
  });

  // 5.
  IgnoringErrors([] {
    Sz(kPlayMarkInterval) = 15;
    Sz(kKeyboardLayout) = 1;
    Sz(kSlideDivisor) = 5;
    Sz(kScoreModified) = 0;
  });

  // 6. Electronic keyboard and numbered-notation conversion window.
  IgnoringErrors([] {
    Sz(kKeyboardVelocityFactor) = 1;
    Sz(kAccompanimentBeats) = 4;
    Sz(kConversionSpacing) = 2;
    Sz(kConversionVoices) = 1;
    Sz(kKeyboardVolume) = 127;
    Sz(kKeyboardSpeed) = 72;
    Sz(kAccompanimentDrumKey) = 47;
    Sz(kHideInstrumentNames) = 1;
  });

  // 7. Pan centre.
  IgnoringErrors([] {
    for (int k = 0; k <= 15; ++k) Sz(kPanBase + k) = 64;
  });

  // 8. Recent files, and the keyboard's empty recording lists.
  IgnoringErrors([] {
    NewPianoRecording();
    for (int k = 1; k <= 6; ++k) {
      RecentFiles(k) = "空 白";
      RecentPianoFiles(k) = "空 白";
    }
  });

  // 9.
  IgnoringErrors([] { Sz(kScoreHeaderSpare) = 0; });

  // 10. Per-voice playback values.
  IgnoringErrors([] {
    for (int k = 0; k <= 16; ++k) {
      Sz(kInstrumentBase + k) = 0;
      Sz(kVoiceVolumeBase + k) = 110;
      Sz(kBeatStrengthBase + k) = 120;
      Sz(kPlayStyleBase + k) = 0;
      Sz(kDrumFlagBase + k) = 0;
      Sz(kGroupKindBase + k) = 0;
    }
  });

  // 11.
  IgnoringErrors([] { InitDrumMap(); });

  // 12. Score shape, beat strengths and tempo.
  IgnoringErrors([] {
    Sz(kLastLineIndex) = 15;
    Sz(kBeatStrengthBase) = 120;
    Sz(kBeatStrengthBase + 1) = 100;
    Sz(kBeatStrengthBase + 2) = 110;
    Sz(kBeatStrengthBase + 3) = 90;
    Sz(kTempo) = 100;
  });

  // 13.
  IgnoringErrors([] {
    for (int k = -1; k <= 1200; ++k) ClefOffsets(k) = 0;
  });

  // 14. Octave shift, metre and staves per system.
  IgnoringErrors([] {
    Sz(kBaseOctave) = 0;
    for (int i = kSpareValueBase; i <= kSpareValueBase + 7; ++i) Sz(i) = 0;
    Sz(kMetreNumerator) = 4;
    Sz(kMetreDenominator) = 4;
    Sz(kVoices) = 1;
  });

  // 15.
  IgnoringErrors([] { BuildInitialChangeMark(); });

  // 16. Line slots.
  IgnoringErrors([] {
    for (int k = 0; k <= 3; ++k) LineSlotOffsets(k) = LineSlotTop + k * LineSpacing;
  });

  // 17. Every part's repeat and jump entries start at its first line.
  IgnoringErrors([] {
    for (int p = 1; p <= 16; ++p)
      for (int block = 0; block <= 2; ++block)
        for (int number = 0; number <= 32; ++number)
          for (int kind = 0; kind <= 8; ++kind) {
            PartStateEntry& e = PartStateTable(kind, number, block, p);
            e.Column = static_cast<int16_t>(FirstColumn);
            e.Line = static_cast<int16_t>(p - 1);
          }
  });

  // 18. The song player lists the current folder once and is unloaded; its
  // closing does nothing yet. From now on closing it returns to the main window.
  IgnoringErrors([] { Sz(kSongPlayerReturns) = 0; });
  IgnoringErrors([] { Form2::Dir1_Change(); });
  IgnoringErrors([] { Form2::Unload(); });
  IgnoringErrors([] { Sz(kSongPlayerReturns) = 1; });

  // 19. Program folder and help file.
  IgnoringErrors([] {
    StrSz(kProgramFolder) = ProgramDir();
    const std::string help = ProgramDir() + kHelpPageName;
    AppHelpFile = QFileInfo::exists(QString::fromStdString(help)) ? help : "";
  });

  // 20. Caption marquee.
  IgnoringErrors([] {
    Sz(kMarqueeTipLength) = static_cast<Single>(vb::Len(TipTexts(0)));
    Sz(kMarqueeStep) = 500;
  });

  // 21.
  IgnoringErrors([] { FillButtonToolbarTable(); });

  // 22.
  IgnoringErrors([] { Sz(kConversionKey) = 2; });

  // 23.
  IgnoringErrors([] { FillSymbolGlyphTables(); });

  // 24. Keyboard defaults, then the option defaults that "musj.ini" holds.
  IgnoringErrors([] { 预定(); });
  IgnoringErrors([] { 预定1(); });
}
