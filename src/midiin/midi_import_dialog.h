// The Qt window of the import dialog "选择MIDI特性": it shows the plain state
// of midi_import_form.h and passes every choice to the form's handlers.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class MidiImportDialog : public QDialog {
 public:
  explicit MidiImportDialog(QWidget* parent = nullptr);
  // Copies the form's state onto the controls.
  void Mirror();

 private:
  QLabel* AddLabel(const char* name);
  QComboBox* AddCombo(const char* name, void (*handler)(const std::string&));

  QLabel *label1_, *label2_, *label3_, *label8_, *label4_, *label5_, *label6_;
  QComboBox *combo1_, *combo2_, *combo3_, *combo4_;
  QPushButton* command1_;
};

// Loads the form and shows the dialog modally, centred on the screen; it
// returns when the dialog is closed. Without a window system the form loads
// and closes at once, every list at "缺省".
void RunMidiImportDialog();
