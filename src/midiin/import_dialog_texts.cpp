/*
 * Overwrites the import dialog's captions and combo texts in its global form state, then raises
 * Revision once.
 */
#include "midiin/import_dialog_texts.h"

#include "midiin/midi_import_form.h"

void SetMidiImportTexts() {
  // Must stay a reference: writes to a copy would be lost.
  MidiImportFormState& f = 选择midi特性;
  f.Caption = "选择MIDI特性";
  f.Label3 = "选择速度";
  f.Label2 = "选择节拍";
  f.Label1 = "选择调性";
  f.Label8 = "其实拍";
  f.Command1 = "开始读取";
  f.Combo1.Text = "缺省";
  f.Combo2.Text = "缺省";
  f.Combo3.Text = "缺省";
  f.Combo4.Text = "缺省";
  ++f.Revision;
}
