// The Qt windows of the settings dialogs. Each shows its dialog's plain state
// and sends its events to the dialog's handlers; the modal ones run through
// RunModal (platform/modal_dialog.h). Control names are the windows' own
// ("List1", "Command3", "SSOption1(4)"), so that a test finds them.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "dialogs/settings_lists.h"

class QDialog;
class QPushButton;

// A push button named name that is never the dialog's default.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text);
// Sets the texts of a text routine on the dialog's named children (the
// window's caption under "Caption").
void ApplyTexts(QWidget& d, const std::vector<ControlText>& texts);

// Installs the window side of the dialogs that lower code drives (the
// playback settings dialog, the wizard's hand-over); the windows themselves
// are made on first use. mainWindowShown hides or shows the main window.
void InstallDialogWindows(void (*mainWindowShown)(bool shown));
// Destroys every dialog window made so far.
void CloseDialogWindows();

// The playback settings window, when it was made.
QWidget* PlaybackSettingsWindow();

// The modal dialogs, each loaded, shown and run until it closes.
void ShowKeySignatureDialog();  // "五线谱调号"
void ShowWizard();              // "Tonvale向导"
void ShowScoreTextsDialog();    // "设置作曲、作词"
void ShowGraceDialog();         // "添加倚音"
void ShowLineDialog(int lineInPage);  // "行属性设置"
void ShowBarNumberDialog();     // "小节号风格"
void ShowVoiceMarkDialog();     // "设置音色标记"
// The text dialog, its top-left at (x, y), twips from the main window's
// top-left; answers the text cell's text (see TextCellText), empty when the
// box is empty.
std::string ShowTextInputDialog(int x, int y);
// The volta dialog, modeless.
void ShowJumpDialog();
// The font dialog of the text dialog.
void ChooseTextFont();
