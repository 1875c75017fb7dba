#include "dialogs/playback_settings_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/new_score_wizard.h"
#include "dialogs/settings_lists.h"
#include "engraving/redraw_score.h"
#include "model/bar_numbers.h"
#include "model/instrument_names.h"
#include "model/layout_values.h"
#include "model/option_settings.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "platform/midi_out.h"
#include "platform/vb.h"
#include "playback/change_marks.h"
#include "playback/midi_output.h"

namespace OpenDlg {

bool Loaded = false;
bool Visible = false;
int AppliedFlag = 0;
Controls Ctl;
int& HScroll1 = Ctl.HScroll1;
WindowSide Window;

namespace {

// Sz(kRefilling): 1 while the refill selects voice 0 (no instrument preview
// then).
constexpr int kRefilling = 1124;
constexpr int kPercussionBase = 35;

int Whole(Single v) { return vb::CLng(v); }
int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
std::string Plain(int v) { return std::to_string(v); }

void Refresh() {
  if (Window.Refresh) Window.Refresh();
}

bool IsDrum(int i) { return Sz(kDrumFlagBase + i) == 1; }

// The name of entry index of a list, empty outside it.
std::string ListEntry(const std::vector<std::string>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return {};
  return list[static_cast<size_t>(index)];
}

std::string StyleText(int i) { return "演奏方式" + vb::Str(Sz(kPlayStyleBase + i)); }

void ShowInstrumentList(bool on) {
  Ctl.List1Enabled = on;
  Ctl.List2Enabled = !on;
  Ctl.Picture1Visible = !on;
}

// Silences the previous preview, then sends what the new one needs.
void Preview(uint32_t program, uint32_t noteOn) {
  CloseMidiOut();
  OpenMidiOut();
  MidiOutShortMsg(program);
  MidiOutShortMsg(noteOn);
}

// The list selections as code makes them: a changed selection runs the
// list's handler; an index the list cannot show clears the selection.
void SelectInstrument(int program) {
  const int index = program >= 0 && program <= 127 ? program : -1;
  if (Ctl.List1Index == index) return;
  Ctl.List1Index = index;
  if (index >= 0) List1_Click();
}

void SelectPercussion(int key, bool sound) {
  const int index = key >= kPercussionBase && key <= 81 ? key - kPercussionBase : -1;
  if (Ctl.List2Index == index) return;
  Ctl.List2Index = index;
  if (index >= 0) List2_Click(sound, false);
}

// The change-point fields taken from Sz (stored) or given to Sz (loaded).
// Programs(20) would be Sz(kBaseOctave), the octave height, which has its own
// field: the instrument block stops at voice 19.
void StoreEntry(ChangeMark& m, bool drumKeys) {
  m.Used = 1;
  m.MetreNum = Whole(Sz(kMetreNumerator));
  m.MetreDen = Whole(Sz(kMetreDenominator));
  m.Tempo = Whole(Sz(kTempo));
  m.BaseOctave = Whole(Sz(kBaseOctave));
  for (int k = 0; k <= 20; ++k) {
    const size_t i = static_cast<size_t>(k);
    m.BeatStrength[i] = Whole(Sz(kBeatStrengthBase + k));
    if (k < 20) m.Instrument[i] = Whole(Sz(kInstrumentBase + k));
    m.PlayStyle[i] = Whole(Sz(kPlayStyleBase + k));
    m.DrumFlag[i] = Whole(Sz(kDrumFlagBase + k));
    m.Volume[i] = Whole(Sz(kVoiceVolumeBase + k));
    m.GroupKind[i] = Whole(Sz(kGroupKindBase + k));
    if (drumKeys)
      for (int row = kTopPitchRow; row <= kBottomPitchRow; ++row) m.Drum[static_cast<size_t>(row + 3)][i] = DrumMap(k, row);
  }
}

void LoadEntry(const ChangeMark& m) {
  Sz(kMetreNumerator) = static_cast<Single>(m.MetreNum);
  Sz(kMetreDenominator) = static_cast<Single>(m.MetreDen);
  Sz(kTempo) = static_cast<Single>(m.Tempo);
  Sz(kBaseOctave) = static_cast<Single>(m.BaseOctave);
  for (int k = 0; k <= 20; ++k) {
    const size_t i = static_cast<size_t>(k);
    Sz(kBeatStrengthBase + k) = static_cast<Single>(m.BeatStrength[i]);
    if (k < 20) Sz(kInstrumentBase + k) = static_cast<Single>(m.Instrument[i]);
    Sz(kDrumFlagBase + k) = static_cast<Single>(m.DrumFlag[i]);
    Sz(kPlayStyleBase + k) = static_cast<Single>(m.PlayStyle[i]);
    Sz(kVoiceVolumeBase + k) = static_cast<Single>(m.Volume[i]);
    for (int row = kTopPitchRow; row <= kBottomPitchRow; ++row) DrumMap(k, row) = m.Drum[static_cast<size_t>(row + 3)][i];
  }
}

// Puts value (clamped) into a control; runs the handler when the control's
// value changed or the stored value differs from what the control shows (a
// value from a file outside the control's range is stored as shown).
template <class Handler>
void PutValue(int& control, int value, int lo, int hi, Single stored, bool storesValue, Handler handler) {
  const int v = Clamp(value, lo, hi);
  const bool changed = control != v;
  control = v;
  if (changed || (storesValue && stored != static_cast<Single>(v))) handler();
}

void GroupBoxes(int i, int kind) {
  VoiceRow& row = Ctl.Voices[static_cast<size_t>(i)];
  row.Check2 = kind == 1;
  row.Check1 = kind == 2;
  row.Check3 = kind == 3;
}

// The slider moved to entry n (also from the buttons).
void MoveSlider(int n) {
  n = Clamp(n, 0, Ctl.HScroll1Max);
  if (Ctl.HScroll1 == n) return;
  Ctl.HScroll1 = n;
  HScroll1_Change();
}

}  // namespace

void Form_Load() {
  Ctl.Caption = "设   置  与  信  息";
  for (const ControlText& t : SetSettingsTexts())
    if (t.control == "Caption") Ctl.Caption = t.text;
  Loaded = true;
  AppliedFlag = 0;
  // Entries past the table's end cannot be change points.
  Ctl.HScroll1Max = Clamp(Whole(Sz(kRunningBarNumber)), 0, kLastChangeMark);
  Ctl.HScroll1 = 0;
  Ctl.Command4 = Plain(0);
  HScroll1_Change();
  Refresh();
}

void SetHScroll1(int value) {
  if (!Loaded) {
    Form_Load();
    Visible = false;
  }
  MoveSlider(value);
  Refresh();
}

void HScroll1_Change() {
  const int n = Clamp(Ctl.HScroll1, 0, kLastChangeMark);
  Ctl.Command4 = Plain(n);
  const ChangeMark& m = ChangeMarkTable.Read(n);
  if (m.Used != 1) return;
  LoadEntry(m);
  初始化OPENDLG();
}

void 初始化OPENDLG() {
  // 1. The panels.
  for (int i = 0; i <= 15; ++i) {
    VoiceRow& row = Ctl.Voices[static_cast<size_t>(i)];
    row.Panel1 = IsDrum(i) ? "打击乐器" : "普通乐器";
    row.Panel3 = StyleText(i);
  }
  // 2. Voice 0 selected without a preview.
  Sz(kRefilling) = 1;
  Ctl.CurrentOption = 0;
  Sz(kRefilling) = 0;
  // 3. The group bar lines.
  Ctl.Check4 = Sz(kJoinGroupBarLines) == 0;
  // 4.-5. Rows in use.
  const int voices = Whole(Sz(kVoices));
  for (int i = 0; i <= 15; ++i) Ctl.Voices[static_cast<size_t>(i)].Enabled = i < voices;
  // 6. Beats, volumes, names, groups.
  for (int i = 0; i <= 15; ++i) {
    const size_t u = static_cast<size_t>(i);
    PutValue(Ctl.Beats[u].Value, Whole(Sz(kBeatStrengthBase + i)), kBeatMin, kBeatMax, Sz(kBeatStrengthBase + i), true,
             [i] { Sz(kBeatStrengthBase + i) = static_cast<Single>(Ctl.Beats[static_cast<size_t>(i)].Value); });
    Ctl.Beats[u].Label = Plain(Ctl.Beats[u].Value);
    PutValue(Ctl.Voices[u].Volume, Whole(Sz(kVoiceVolumeBase + i)), kBeatMin, kBeatMax, Sz(kVoiceVolumeBase + i), true,
             [i] { Sz(kVoiceVolumeBase + i) = static_cast<Single>(Ctl.Voices[static_cast<size_t>(i)].Volume); });
    Ctl.Voices[u].VolumeLabel = Plain(Ctl.Voices[u].Volume);
    const int sound = Whole(Sz(kInstrumentBase + i));
    Ctl.Voices[u].Panel2 =
        IsDrum(i) ? ListEntry(PercussionList, sound - kPercussionBase) : ListEntry(InstrumentList, sound);
    GroupBoxes(i, Whole(Sz(kGroupKindBase + i)));
  }
  // 7. Tempo, height, metre.
  PutValue(Ctl.VScroll3, Whole(Sz(kTempo)), kTempoMin, kTempoMax, Sz(kTempo), true,
           [] { Sz(kTempo) = static_cast<Single>(Ctl.VScroll3); });
  Ctl.Label11 = Plain(Ctl.VScroll3);
  PutValue(Ctl.VScroll5, Whole(Sz(kBaseOctave)), kOctaveMin, kOctaveMax, Sz(kBaseOctave), true,
           [] { Sz(kBaseOctave) = static_cast<Single>(Ctl.VScroll5); });
  Ctl.Label8 = Plain(Ctl.VScroll5);
  PutValue(Ctl.VScroll6, Whole(Sz(kMetreNumerator)), kMetreMin, kMetreMax, Sz(kMetreNumerator), true, [] {
    Sz(kMetreNumerator) = static_cast<Single>(Ctl.VScroll6);
  });
  Ctl.Label10 = Plain(Ctl.VScroll6);
  for (int k = 0; k <= 15; ++k) Ctl.Beats[static_cast<size_t>(k)].Enabled = k < Ctl.VScroll6;
  PutValue(Ctl.VScroll2, Whole(Sz(kMetreDenominator)), kMetreMin, kMetreMax, Sz(kMetreDenominator), true,
           [] { Sz(kMetreDenominator) = static_cast<Single>(Ctl.VScroll2); });
  Ctl.Label9 = Plain(Ctl.VScroll2);
  Ctl.Label7 = Plain(Ctl.VScroll4);
  // 8. Voice 0 current, without a preview and without touching the drum map.
  Sz(kRefilling) = 1;
  SSOption1_Click(0);
  Sz(kRefilling) = 0;
  Refresh();
}

void Command3_Click() {
  AppliedFlag = 1;
  const int n = Clamp(Ctl.HScroll1, 0, kLastChangeMark);
  // The drum map goes with the entry, so that moving to it later gives back
  // the drum keys set here.
  StoreEntry(ChangeMarkTable(n), true);
}

void Command5_Click() {
  const int n = Ctl.HScroll1;
  if (n == 0) return;
  ChangeMarkTable(Clamp(n, 0, kLastChangeMark)).Used = 0;
  MoveSlider(0);
  // Moving to 0 loads entry 0 only when the slider moved; it always did.
  Refresh();
}

void Command6_Click() {
  const int n = Ctl.HScroll1;
  if (n == 0) return;
  for (int k = n - 1; k >= 0; --k) {
    if (ChangeMarkTable.Read(k).Used != 1) continue;
    MoveSlider(k);
    Refresh();
    return;
  }
}

void Command7_Click() {
  const int n = Ctl.HScroll1;
  if (n >= Ctl.HScroll1Max) return;
  for (int k = n + 1; k <= Ctl.HScroll1Max; ++k) {
    if (ChangeMarkTable.Read(k).Used != 1) continue;
    MoveSlider(k);
    Refresh();
    return;
  }
}

bool Form_QueryUnload() {
  // 1. Entry 0 takes what is shown, the drum map included. After "生效" or
  // with the slider elsewhere entry 0 keeps its settings, but the drum map
  // edited in this opening still reaches it: playback takes the drum keys
  // from entry 0 alone.
  if (Ctl.HScroll1 == 0 && AppliedFlag == 0) {
    AppliedFlag = 1;
    StoreEntry(ChangeMarkTable(0), true);
  } else {
    // Elsewhere entry 0 keeps its settings; its drum keys follow the drum map.
    ChangeMark& initial = ChangeMarkTable(0);
    for (int k = 0; k <= 20; ++k)
      for (int row = kTopPitchRow; row <= kBottomPitchRow; ++row)
        initial.Drum[static_cast<size_t>(row + 3)][static_cast<size_t>(k)] = DrumMap(k, row);
  }
  // 2. Programs to the output again.
  SetupChannels(1);
  bool cancelled = false;
  // 3. Not exiting: hide or unload, the output reopened, the main window back.
  if (Sz(kExitFlag) == 0) {
    cancelled = Sz(kOptimiseMemory) == 0;
    CloseMidiOut();
    OpenMidiOut();
    if (Window.MainWindowShown) Window.MainWindowShown(true);
  }
  Visible = false;
  if (Window.Hide) Window.Hide();
  // 4. The page.
  RedrawWholePage();
  if (!cancelled) Form_Unload();
  // 5. Back to the wizard that handed over.
  if (向导::ReturnToWizard == 1 && 向导::Window.ShowAgain) 向导::Window.ShowAgain();
  return cancelled;
}

void Form_Unload() {
  SetupChannels(1);
  Loaded = false;
  Visible = false;
  if (Window.MainWindowShown && Sz(kExitFlag) == 0) Window.MainWindowShown(true);
}

void Command1_Click() { Form_QueryUnload(); }

void Command2_Click() { ResetMidiOut(); }

void SSOption1_Click(int i) {
  if (i < 0 || i > 15) return;
  Sz(kSettingsFirstVoice) = static_cast<Single>(i);
  Ctl.CurrentOption = i;
  if (!IsDrum(i)) {
    ShowInstrumentList(true);
    SelectInstrument(Whole(Sz(kInstrumentBase + i)));
  } else {
    ShowInstrumentList(false);
    // A selection made here shows the voice's own key: nothing sounds and
    // the drum map keeps its rows.
    SelectPercussion(Whole(Sz(kInstrumentBase + i)), false);
  }
  Refresh();
}

void List1_Click() {
  const int v = Clamp(Whole(Sz(kSettingsFirstVoice)), 0, 15);
  const int p = Ctl.List1Index;
  if (p < 0 || p > 127) return;
  Sz(kInstrumentBase + v) = static_cast<Single>(p);
  Ctl.Voices[static_cast<size_t>(v)].Panel2 = ListEntry(InstrumentList, p);
  if (Sz(kRefilling) == 1) return;
  Preview(MidiShortMessage(0xC1, p, 0), MidiShortMessage(0x91, 60, 110));
}

void List2_Click(bool sound, bool store) {
  const int v = Clamp(Whole(Sz(kSettingsFirstVoice)), 0, 15);
  const int index = Ctl.List2Index;
  if (index < 0 || index > 46) return;
  const int key = index + kPercussionBase;
  Sz(kInstrumentBase + v) = static_cast<Single>(key);
  Ctl.Voices[static_cast<size_t>(v)].Panel2 = ListEntry(PercussionList, index);
  if (sound && Sz(kRefilling) != 1) Preview(MidiShortMessage(0xC9, key, 0), MidiShortMessage(0x99, key, 110));
  if (store) DrumMap(v, Clamp(Ctl.VScroll7, kArrowMin, kArrowMax)) = static_cast<uint8_t>(key);
}

void ChooseInstrument(int index) {
  if (!Ctl.List1Enabled || index < 0 || index > 127) return;
  Ctl.List1Index = index;
  List1_Click();
  Refresh();
}

void ChoosePercussion(int index) {
  if (!Ctl.List2Enabled || index < 0 || index > 46) return;
  Ctl.List2Index = index;
  List2_Click(true, true);
  Refresh();
}

void SSPanel1_Click(int i) {
  if (i < 0 || i > 15) return;
  VoiceRow& row = Ctl.Voices[static_cast<size_t>(i)];
  Sz(kDrumFlagBase + i) = static_cast<Single>(std::abs(Sz(kDrumFlagBase + i) - 1));
  const bool current = Whole(Sz(kSettingsFirstVoice)) == i;
  if (Sz(kDrumFlagBase + i) == 0) {
    Sz(kInstrumentBase + i) = 0;
    row.Panel1 = "普通乐器";
    if (current) ShowInstrumentList(true);
    if (Sz(kVoices) == 16) {
      Sz(kDrumFlagBase + 9) = 1;
      Ctl.Voices[9].Panel1 = "打击乐器";
      Sz(kPlayStyleBase + 9) = 0;
      if (Sz(kInstrumentBase + 9) < kPercussionBase || Sz(kInstrumentBase + 9) > 81)
        Sz(kInstrumentBase + 9) = kPercussionBase;
      Ctl.Voices[9].Panel3 = StyleText(9);
      if (Whole(Sz(kSettingsFirstVoice)) == 9) ShowInstrumentList(false);
    }
  } else {
    if (current) ShowInstrumentList(false);
    Sz(kDrumFlagBase + i) = 1;
    row.Panel1 = "打击乐器";
    Sz(kPlayStyleBase + i) = 0;
    row.Panel3 = StyleText(i);
  }
  // Only the voice switched takes a new key; the other percussion voices
  // keep theirs.
  if (Sz(kDrumFlagBase + i) == 1) Sz(kInstrumentBase + i) = kPercussionBase;
  for (int k = 0; k <= 15; ++k) {
    const int sound = Whole(Sz(kInstrumentBase + k));
    Ctl.Voices[static_cast<size_t>(k)].Panel2 =
        IsDrum(k) ? ListEntry(PercussionList, sound - kPercussionBase) : ListEntry(InstrumentList, sound);
  }
  // The lists follow the current voice's sound.
  const int v = Clamp(Whole(Sz(kSettingsFirstVoice)), 0, 15);
  if (IsDrum(v)) {
    const int key = Whole(Sz(kInstrumentBase + v));
    Ctl.List2Index = key >= kPercussionBase && key <= 81 ? key - kPercussionBase : -1;
  } else {
    const int p = Whole(Sz(kInstrumentBase + v));
    Ctl.List1Index = p >= 0 && p <= 127 ? p : -1;
  }
  Refresh();
}

void SSPanel3_Click(int i) {
  if (i < 0 || i > 15) return;
  Sz(kPlayStyleBase + i) = static_cast<Single>(std::abs(Sz(kPlayStyleBase + i) - 1));
  Ctl.Voices[static_cast<size_t>(i)].Panel3 = StyleText(i);
  Refresh();
}

void 刷新打击乐器号() {
  for (int i = 0; i <= 15; ++i) {
    VoiceRow& row = Ctl.Voices[static_cast<size_t>(i)];
    row.Panel2 = ListEntry(InstrumentList, Whole(Sz(kInstrumentBase + i)));
    if (IsDrum(i)) {
      Sz(kInstrumentBase + i) = kPercussionBase;
      row.Panel2 = ListEntry(PercussionList, 0);
    }
  }
  Refresh();
}

namespace {

void GroupClick(int i, bool checked, int kind) {
  if (i < 0 || i > 15) return;
  if (checked) {
    GroupBoxes(i, kind);
    Sz(kGroupKindBase + i) = static_cast<Single>(kind);
  } else {
    VoiceRow& row = Ctl.Voices[static_cast<size_t>(i)];
    (kind == 1 ? row.Check2 : kind == 2 ? row.Check1 : row.Check3) = false;
    Sz(kGroupKindBase + i) = 0;
  }
  Refresh();
}

}  // namespace

void Check2_Click(int i, bool checked) { GroupClick(i, checked, 1); }
void Check1_Click(int i, bool checked) { GroupClick(i, checked, 2); }
void Check3_Click(int i, bool checked) { GroupClick(i, checked, 3); }

void Check4_Click(bool checked) {
  Ctl.Check4 = checked;
  Sz(kJoinGroupBarLines) = checked ? 0 : 1;
  Refresh();
}

void SetVScroll1(int k, int value) {
  if (k < 0 || k > 15) return;
  BeatRow& b = Ctl.Beats[static_cast<size_t>(k)];
  PutValue(b.Value, value, kBeatMin, kBeatMax, 0, false, [&b, k] {
    Sz(kBeatStrengthBase + k) = static_cast<Single>(b.Value);
    b.Label = Plain(b.Value);
  });
  Refresh();
}

void SetVScroll8(int i, int value) {
  if (i < 0 || i > 15) return;
  VoiceRow& r = Ctl.Voices[static_cast<size_t>(i)];
  PutValue(r.Volume, value, kBeatMin, kBeatMax, 0, false, [&r, i] {
    Sz(kVoiceVolumeBase + i) = static_cast<Single>(r.Volume);
    r.VolumeLabel = Plain(r.Volume);
  });
  Refresh();
}

void SetVScroll3(int value) {
  PutValue(Ctl.VScroll3, value, kTempoMin, kTempoMax, 0, false, [] {
    Sz(kTempo) = static_cast<Single>(Ctl.VScroll3);
    Ctl.Label11 = Plain(Ctl.VScroll3);
  });
  Refresh();
}

void SetVScroll5(int value) {
  PutValue(Ctl.VScroll5, value, kOctaveMin, kOctaveMax, 0, false, [] {
    Sz(kBaseOctave) = static_cast<Single>(Ctl.VScroll5);
    Ctl.Label8 = Plain(Ctl.VScroll5);
  });
  Refresh();
}

void SetVScroll6(int value) {
  PutValue(Ctl.VScroll6, value, kMetreMin, kMetreMax, 0, false, [] {
    const int m = Ctl.VScroll6;
    Sz(kMetreNumerator) = static_cast<Single>(m);
    Ctl.Label10 = Plain(m);
    for (int k = 0; k <= 15; ++k) Ctl.Beats[static_cast<size_t>(k)].Enabled = k < m;
  });
  Refresh();
}

void SetVScroll2(int value) {
  PutValue(Ctl.VScroll2, value, kMetreMin, kMetreMax, 0, false, [] {
    Sz(kMetreDenominator) = static_cast<Single>(Ctl.VScroll2);
    Ctl.Label9 = Plain(Ctl.VScroll2);
  });
  Refresh();
}

void SetVScroll4(int value) {
  PutValue(Ctl.VScroll4, value, 0, 100, 0, false, [] { Ctl.Label7 = Plain(Ctl.VScroll4); });
  Refresh();
}

void SetVScroll7(int value) {
  PutValue(Ctl.VScroll7, value, kArrowMin, kArrowMax, 0, false, [] {
    const int r = Ctl.VScroll7;
    Ctl.ArrowTop = RowSpacing * (r - 8) - 15;
    const int key = DrumMap(Clamp(Whole(Sz(kSettingsFirstVoice)), 0, 15), r);
    // The row's key sounds; the row keeps it.
    if (key >= kPercussionBase) SelectPercussion(key, true);
  });
  Refresh();
}

std::array<DrumStaffLine, 22> 绘制鼓设置线() {
  std::array<DrumStaffLine, 22> lines{};
  const int h = RowSpacing;
  size_t n = 0;
  for (int i = 0; i <= 16; ++i) lines[n++] = {500, 2 * i * h, 695, 2 * i * h};
  for (int j = -2; j <= 2; ++j) lines[n++] = {500, (16 + 2 * j) * h, 900, (16 + 2 * j) * h};
  Ctl.ArrowTop = RowSpacing * (Ctl.VScroll7 - 8) - 15;
  return lines;
}

void ShowForUser() {
  if (Window.MainWindowShown) Window.MainWindowShown(false);
  Form_Load();
  绘制鼓设置线();
  Visible = true;
  if (Window.Show) Window.Show();
  Refresh();
}

}  // namespace OpenDlg
