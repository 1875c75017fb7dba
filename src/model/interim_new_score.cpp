// Interim empty-score set-up: the score-shaped values and tables that the
// score file reads and writes, reset the way a new score leaves them.
#include "mainwindow/control_state.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/vb.h"

int32_t ArcIdCounter = 0;

void NewScore() {
  StaffBottomRow = 27;
  ImportedFromMidi = 0;
  ArcIdCounter = 0;
  LineStyleTable.Fill(LineStyle{});
  for (int i = 1180; i <= 1220; ++i) Sz(i) = 0;
  PageOriginX = PageOriginY = 0;
  LineSpacing = BaseLineSpacing;
  ScoreWidth = BaseScoreWidth;
  SpacingShiftX = 0;
  TextStyles.Entry[1] = {TextFont, 20, 0};
  TextStyles.Entry[2] = {TextFont, 10, 0};
  TextStyles.Entry[3] = {DefaultNoteFont, 15, 0};
  TextStyles.Entry[4] = {"Tvfontw1", 20, 0};
  TextStyles.Entry[5] = {"Tvfontw1", 20, 0};
  for (int e = 6; e <= 8; ++e) TextStyles.Entry[e] = {TextFont, 15, 0};
  Sz(451) = 1;
  Sz(1201) = 195;
  NominalColumnWidth = FixedColumnWidth;
  MidiTitle.clear(); MidiNotice.clear(); MidiExtraText.clear();
  StrSz(30).clear(); StrSz(31).clear(); StrSz(32).clear();
  PageMarginY = 105;
  MusicBy.clear(); WordsBy.clear(); ReservedText.clear(); ScoreTitle.clear();
  Sz(1182) = 1; Sz(62) = 15; Sz(61) = 0; Sz(1229) = 0; Sz(1119) = 0;
  Controls.ScrollValue = 0;
  Controls.ScrollMax = 16;
  FirstLineIndent = 0;
  PartNames.Fill({}); ClefOffsets.Fill(0); LineTexts.Fill({}); ChangeMarkTable.Fill(ChangeMark{});
  Cells.Create(FirstColumn - 2, ColumnsPerRow + 2, 32);
  for (int k = 0; k <= 16; ++k) {
    Sz(940 + k) = 110; Sz(320 + k) = 116; Sz(360 + k) = 0;
    Sz(700 + k) = 0; Sz(740 + k) = 0; Sz(1148 + k) = 0;
  }
  static const int kRows[] = {49, 59, 51, 42, 50, 48, 47, 38, 45, 43, 41, 36, 44, 77, 56, 33, 57};
  for (int v = 0; v <= 16; ++v) {
    for (int r = -3; r <= 44; ++r) DrumMap(v, r) = 35;
    for (int r = 15; r <= 31; ++r) DrumMap(v, r) = static_cast<uint8_t>(kRows[r - 15]);
  }
  Sz(412) = 4; Sz(413) = 4; Sz(320) = 120; Sz(321) = 100; Sz(322) = 110; Sz(323) = 90;
  Sz(299) = 100; Sz(380) = 0; Sz(671) = 0;
  for (int k = 0; k <= 15; ++k) Sz(1070 + k) = 64;
  ChangeMark& m = ChangeMarkTable(0);
  m.Used = 1;
  m.MetreNum = vb::CLng(Sz(412)); m.MetreDen = vb::CLng(Sz(413));
  m.Tempo = vb::CLng(Sz(299)); m.BaseOctave = vb::CLng(Sz(380));
  for (int k = 0; k <= 20; ++k) {
    m.BeatStrength[k] = vb::CLng(Sz(320 + k)); m.Instrument[k] = vb::CLng(Sz(360 + k));
    m.PlayStyle[k] = vb::CLng(Sz(740 + k)); m.DrumFlag[k] = vb::CLng(Sz(700 + k));
    m.Volume[k] = vb::CLng(Sz(940 + k)); m.GroupKind[k] = vb::CLng(Sz(1148 + k));
    for (int r = -3; r <= 44; ++r) m.Drum[r + 3][k] = DrumMap(k, r);
  }
  BuildLineMap();
  ComputeLineHeights();
}
