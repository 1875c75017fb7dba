#include "model/new_score.h"

#include "model/arc_labels.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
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
    for (int row = -3; row <= 44; ++row) DrumMap(v, row) = 35;
    for (int row = 15; row <= 31; ++row) DrumMap(v, row) = kStaffKeys[row - 15];
  }
}

void BuildInitialChangeMark() {
  ChangeMark& m = ChangeMarkTable(0);
  m.Used = 1;
  m.MetreNum = vb::CLng(Sz(412));
  m.MetreDen = vb::CLng(Sz(413));
  m.Tempo = vb::CLng(Sz(299));
  m.BaseOctave = vb::CLng(Sz(380));
  for (size_t k = 0; k <= 20; ++k) {
    const int i = static_cast<int>(k);
    m.BeatStrength[k] = vb::CLng(Sz(320 + i));
    m.Instrument[k] = vb::CLng(Sz(360 + i));
    m.PlayStyle[k] = vb::CLng(Sz(740 + i));
    m.DrumFlag[k] = vb::CLng(Sz(700 + i));
    m.Volume[k] = vb::CLng(Sz(940 + i));
    m.GroupKind[k] = vb::CLng(Sz(1148 + i));
    for (int row = -3; row <= 44; ++row) m.Drum[static_cast<size_t>(row + 3)][k] = DrumMap(i, row);
  }
}

void NewScore() {
  StaffBottomRow = 27;
  ImportedFromMidi = 0;
  ArcIdCounter = 0;  // the next curve gets ID 1

  ResetUndoRing();

  LineStyleTable.Fill(LineStyle{});

  Sz(1201) = 195;  // lyric spacing
  Sz(1211) = 0;    // A4 paper

  Announce(WindowHooks.LayoutCleared);

  for (int i = 1180; i <= 1220; ++i) Sz(i) = 0;  // page settings
  Sz(kLyricDown) = kNewScoreLyricDrop;

  DefaultTextFonts();

  Sz(451) = 1;  // one staff per system
  Sz(1201) = 195;

  NominalColumnWidth = FixedColumnWidth;
  PageOriginX = 0;

  MidiTitle.clear();
  MidiNotice.clear();
  MidiExtraText.clear();
  StrSz(30) = "";
  StrSz(31) = "";
  StrSz(32) = "";
  PageMarginX = 0;
  PageMarginY = 105;
  MusicBy.clear();
  WordsBy.clear();
  ReservedText.clear();
  ScoreTitle.clear();

  Sz(1182) = 1;  // timbre names not shown
  Sz(62) = 15;   // last line
  Sz(61) = 0;    // first shown line
  Sz(1229) = 0;
  Sz(1119) = 0;  // lyrics drawn

  Announce(WindowHooks.ScrollTo, 0);
  Announce(WindowHooks.ScrollRange, static_cast<int>(Sz(62)) + 1, false);

  FirstLineIndent = 0;

  PartNames.Fill(std::string());
  ClefOffsets.Fill(0);
  LineTexts.Fill(std::string());
  ChangeMarkTable.Fill(ChangeMark{});

  Announce(WindowHooks.PlaybackSettingsCleared);

  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, kNewScoreLineHi);

  for (int k = 0; k <= 16; ++k) {
    Sz(940 + k) = 110;
    Sz(320 + k) = 116;
    Sz(360 + k) = 0;
    Sz(700 + k) = 0;
    Sz(740 + k) = 0;
    Sz(1148 + k) = 0;
  }

  InitDrumMap();

  Sz(412) = 4;
  Sz(413) = 4;
  Sz(320) = 120;
  Sz(321) = 100;
  Sz(322) = 110;
  Sz(323) = 90;
  Sz(299) = 100;
  Sz(380) = 0;
  Sz(671) = 0;  // current voice of the playback settings dialog

  for (int k = 0; k <= 15; ++k) Sz(1070 + k) = 64;  // pan centre

  for (int k = -1; k <= 1200; ++k) ClefOffsets(k) = 0;

  BuildInitialChangeMark();

  BuildLineMap();
  ComputeLineHeights();

  Announce(WindowHooks.LinesPlaced);

  int32_t unused = 0;
  BuildGlyphAtlas(unused);
}
