#include "model/new_score.h"

#include "model/arc_labels.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/page_coordinates.h"
#include "model/line_map.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "model/undo_rings.h"
#include "model/window_hooks.h"
#include "platform/vb.h"

namespace {

// The last line of the grid a new score is made with (lines -15..32).
constexpr int kNewScoreLineHi = 32;

// How far below the bottom staff line a new score hangs its first verse
// (kLyricDown): clear of the staff and of notes down to A3 with their ledger
// lines (the A3 head ends about 295 twips below the bottom line); a loaded
// score brings its own.
constexpr float kNewScoreLyricDrop = 330;

}  // namespace

void DefaultTextFonts() {
  auto set = [](int entry, const std::string& name, int size) {
    TextStyle& s = TextStyles.Entry[static_cast<size_t>(entry)];
    s.Name = name;
    s.Size = size;
    s.Style = 0;
  };
  set(1, TextFont, 20);          // title
  set(2, TextFont, 10);          // lyrics
  set(3, DefaultNoteFont, 15);   // numbered-notation digits
  set(4, "Tvfontw1", 20);        // beamed note groups
  set(5, "Tvfontw1", 20);        // symbols and grace notes
  set(6, TextFont, 15);
  set(7, TextFont, 15);
  set(8, TextFont, 15);
}

void InitDrumMap() {
  // Rows 15..31: from the second ledger line above to the second below.
  static const uint8_t kStaffKeys[17] = {49, 59, 51, 42, 50, 48, 47, 38, 45,
                                         43, 41, 36, 44, 77, 56, 33, 57};
  for (int v = 0; v <= 16; ++v) {
    for (int row = kTopPitchRow; row <= kBottomPitchRow; ++row) DrumMap(v, row) = 35;
    for (int row = 15; row <= 31; ++row) DrumMap(v, row) = kStaffKeys[row - 15];
  }
}

void DefaultVoicePlayback() {
  for (int k = 0; k <= 16; ++k) {
    Sz(kVoiceVolumeBase + k) = 110;
    Sz(kBeatStrengthBase + k) = 116;
    Sz(kInstrumentBase + k) = 0;
    Sz(kDrumFlagBase + k) = 0;
    Sz(kPlayStyleBase + k) = 0;
    Sz(kGroupKindBase + k) = 0;
  }
  Sz(kMetreNumerator) = 4;
  Sz(kMetreDenominator) = 4;
  // The first four beats of a 4/4 bar: strong, weak, medium, weak.
  Sz(kBeatStrengthBase) = 120;
  Sz(kBeatStrengthBase + 1) = 100;
  Sz(kBeatStrengthBase + 2) = 110;
  Sz(kBeatStrengthBase + 3) = 90;
  Sz(kBaseOctave) = 0;
  Sz(kSettingsFirstVoice) = 0;  // current voice of the playback settings dialog
  for (int k = 0; k <= 15; ++k) Sz(kPanBase + k) = 64;  // pan centre
}

void BuildInitialChangeMark() {
  ChangeMark& m = ChangeMarkTable(0);
  m.Used = 1;
  m.MetreNum = vb::CLng(Sz(kMetreNumerator));
  m.MetreDen = vb::CLng(Sz(kMetreDenominator));
  m.Tempo = vb::CLng(Sz(kTempo));
  m.BaseOctave = vb::CLng(Sz(kBaseOctave));
  for (size_t k = 0; k <= 20; ++k) {
    const int i = static_cast<int>(k);
    m.BeatStrength[k] = vb::CLng(Sz(kBeatStrengthBase + i));
    m.Instrument[k] = vb::CLng(Sz(kInstrumentBase + i));
    m.PlayStyle[k] = vb::CLng(Sz(kPlayStyleBase + i));
    m.DrumFlag[k] = vb::CLng(Sz(kDrumFlagBase + i));
    m.Volume[k] = vb::CLng(Sz(kVoiceVolumeBase + i));
    m.GroupKind[k] = vb::CLng(Sz(kGroupKindBase + i));
    for (int row = kTopPitchRow; row <= kBottomPitchRow; ++row) m.Drum[static_cast<size_t>(row + 3)][k] = DrumMap(i, row);
  }
}

void NewScore() {
  StaffBottomRow = 27;
  ImportedFromMidi = 0;
  ArcIdCounter = 0;  // the next curve gets ID 1

  ResetUndoRing();

  LineStyleTable.Fill(LineStyle{});

  Sz(kLyricSpacing) = 195;  // lyric spacing
  Sz(kPaper16K) = 0;        // A4 paper

  Announce(WindowHooks.LayoutCleared);

  for (int i = kPageSettingsBase; i <= kPageSettingsBase + 40; ++i) Sz(i) = 0;  // page settings
  Sz(kLyricDown) = kNewScoreLyricDrop;

  DefaultTextFonts();

  Sz(kVoices) = 1;  // one staff per system
  Sz(kLyricSpacing) = 195;

  NominalColumnWidth = FixedColumnWidth;
  PageOriginX = 0;

  MidiTitle.clear();
  MidiNotice.clear();
  MidiExtraText.clear();
  StrSz(kAcceptedNotice) = "";
  StrSz(kAcceptedTitle) = "";
  StrSz(kAcceptedExtraText) = "";
  PageMarginX = 0;
  PageMarginY = 105;
  MusicBy.clear();
  WordsBy.clear();
  ReservedText.clear();
  ScoreTitle.clear();
  RecoveredScorePath.clear();

  Sz(kHideInstrumentNames) = 1;  // timbre names not shown
  Sz(kLastLineIndex) = 15;       // last line
  Sz(kFirstShown) = 0;           // first shown line
  Sz(kJoinGroupBarLines) = 0;
  Sz(kHideLyrics) = 0;  // lyrics drawn

  Announce(WindowHooks.ScrollTo, 0);
  Announce(WindowHooks.ScrollRange, static_cast<int>(Sz(kLastLineIndex)) + 1, false);

  FirstLineIndent = 0;

  PartNames.Fill(std::string());
  ClefOffsets.Fill(0);
  LineTexts.Fill(std::string());
  ChangeMarkTable.Fill(ChangeMark{});

  Announce(WindowHooks.PlaybackSettingsCleared);

  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, kNewScoreLineHi);

  DefaultVoicePlayback();
  InitDrumMap();
  Sz(kTempo) = 100;

  for (int k = -1; k <= 1200; ++k) ClefOffsets(k) = 0;

  BuildInitialChangeMark();

  BuildLineMap();
  ComputeLineHeights();
  // No room between lines until the new score's page is laid out.
  LineRoomAbove.Fill(0);

  Announce(WindowHooks.LinesPlaced);

  int32_t unused = 0;
  BuildGlyphAtlas(unused);
}
