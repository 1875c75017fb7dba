/*
 * Keeps the state of the import dialog apart from its window and turns the texts picked in the
 * lists into the values the import works with. Loading takes the file's facts from MidiFileInfo,
 * so the file must have been read before. Each handler stores the text as well as the value and
 * raises Revision. Showing the form goes through a host function that can be replaced.
 */
#include "midiin/midi_import_form.h"

#include "midiin/import_dialog_texts.h"
#include "midiin/midi_import_dialog.h"
#include "midiin/midi_import_state.h"
#include "model/pitch_tables.h"
#include "platform/vb.h"

MidiImportFormState 选择midi特性;

namespace {

constexpr const char* kDefaultChoice = "缺省";

const std::vector<std::string> kKeyItems = {"缺省", "C", "D", "bD", "E", "bE", "F", "#F", "G", "bG", "A", "bA", "B", "bB"};
const std::vector<std::string> kMetreItems = {"缺省", "2/4", "3/4", "4/4"};
const std::vector<std::string> kTempoItems = {"缺省", "50", "60", "70", "80", "90", "100", "110", "120", "130", "140"};

std::function<void()> g_host;

// The value of the number a text starts with (blanks skipped), 0 when it
// starts with none.
int LeadingNumber(const std::string& text) {
  // The start list's items come from vb::Str, which puts a blank before the number, as in " 3".
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The callers store the result in a uint8_t, so it stops at 255, which also keeps a long run
    // of digits from overflowing value. "140" runs through 1, 14 and 140.
    if (value > 255) return 255;
  }
  return value;
}

void Changed() { ++选择midi特性.Revision; }

}  // namespace

void 改变起始(int n) {
  ImportCombo& list = 选择midi特性.Combo4;
  list.Items.clear();
  list.Text = kDefaultChoice;
  for (int i = 1; i <= n; ++i) list.Items.push_back(vb::Str(i));
  // A beat picked from the old list may not exist in the new one, so the choice goes with the
  // list.
  ChosenStartBeat = 0;
  Changed();
}

void 选择midi特性_Load() {
  MidiImportFormState& f = 选择midi特性;
  // The count is carried over the reset below, so that it keeps rising and a window never meets an
  // earlier number again.
  const int revision = f.Revision;
  f = MidiImportFormState{};
  f.Revision = revision;
  f.Combo1.Items = kKeyItems;
  f.Combo2.Items = kMetreItems;
  f.Combo3.Items = kTempoItems;
  SetMidiImportTexts();
  改变起始(MidiFileInfo.Numerators(0));
  f.Label4 = std::to_string(MidiFileInfo.Tempos(0));
  f.Label6 = vb::Str(MidiFileInfo.Numerators(0)) + "/" + vb::Str(MidiFileInfo.Denominators(0));
  f.Label5 = MidiFileInfo.SignatureFound == 1 ? KeyCodeToText(MidiFileInfo.SignatureKey).value_or("") : "没定";
  Changed();
}

void 选择midi特性_Combo1_Click(const std::string& text) {
  选择midi特性.Combo1.Text = text;
  if (text == kDefaultChoice) {
    // "缺省" is the file's own key.
    ChosenKey = 0;
    KeyChosen = 0;
  } else {
    ChosenKey = static_cast<int16_t>(KeyNameToSemitone(text) + 2);
    // ApplyImportKey goes by KeyChosen, not by the value of ChosenKey, when it decides between
    // this key and the file's.
    KeyChosen = 1;
  }
  Changed();
}

void 选择midi特性_Combo2_Click(const std::string& text) {
  选择midi特性.Combo2.Text = text;
  // "3/4" gives 3 from its first character and, below, 4 from its third. "缺省" gives 0 for both,
  // and PrepareTrackLists then keeps the file's metre.
  ChosenNumerator = static_cast<uint8_t>(LeadingNumber(vb::MidChars(text, 1, 1)));
  改变起始(ChosenNumerator);
  ChosenDenominator = static_cast<uint8_t>(LeadingNumber(vb::MidChars(text, 3, 1)));
  Changed();
}

void 选择midi特性_Combo3_Click(const std::string& text) {
  选择midi特性.Combo3.Text = text;
  ChosenTempo = static_cast<uint8_t>(LeadingNumber(text));
  Changed();
}

void 选择midi特性_Combo4_Click(const std::string& text) {
  选择midi特性.Combo4.Text = text;
  ChosenStartBeat = static_cast<uint8_t>(LeadingNumber(text));
  Changed();
}

void ShowMidiImportForm() {
  if (g_host) g_host();
  else RunMidiImportDialog();
}

std::function<void()> InstallMidiImportFormHost(std::function<void()> host) {
  // The old host is moved out before the new one takes its place, so the caller can install it
  // again later.
  std::function<void()> previous = std::move(g_host);
  g_host = std::move(host);
  return previous;
}

void ShowMidiImportFormAtDefaults() { 选择midi特性_Load(); }
