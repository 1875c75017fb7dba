// The import dialog "选择MIDI特性" as plain state: the file's tempo, metre and
// key, and four lists in which the user may choose another key, metre and
// tempo and a start beat. The handlers below are what the dialog's controls
// do; the Qt dialog (midi_import_dialog.h) shows this state and calls them.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ImportCombo {
  std::string Text;                // the text shown in the box
  std::vector<std::string> Items;  // the list
};

struct MidiImportFormState {
  std::string Caption;
  std::string Label1;  // caption of the key list
  std::string Label2;  // caption of the metre list
  std::string Label3;  // caption of the tempo list
  std::string Label8;  // caption of the start list
  std::string Label4;  // the file's tempo
  std::string Label6;  // the file's metre
  std::string Label5;  // the file's key
  ImportCombo Combo1;  // key
  ImportCombo Combo2;  // metre
  ImportCombo Combo3;  // tempo
  ImportCombo Combo4;  // start beat
  std::string Command1;
  // Raised by every change, so a window showing the form knows to refresh.
  int Revision = 0;
};

extern MidiImportFormState 选择midi特性;

// The form's load: its lists, its texts, the start list for the file's
// beats per bar and the three labels of the file's facts.
void 选择midi特性_Load();
// Empties the start list, shows "缺省" in it and lists the beats " 1" to
// " n"; the start beat goes back to "缺省" with it.
void 改变起始(int n);
// A choice in one of the four lists (the text of the chosen item).
void 选择midi特性_Combo1_Click(const std::string& text);
void 选择midi特性_Combo2_Click(const std::string& text);
void 选择midi特性_Combo3_Click(const std::string& text);
void 选择midi特性_Combo4_Click(const std::string& text);

// Shows the form modally; the import goes on once it is closed. The Qt
// dialog unless another way of showing it was installed.
void ShowMidiImportForm();
// Installs how the form is shown (an empty function restores the Qt
// dialog) and returns the one it replaces.
std::function<void()> InstallMidiImportFormHost(std::function<void()> host);
// A way of showing the form that leaves every list at "缺省": the form loads
// and closes at once.
void ShowMidiImportFormAtDefaults();
