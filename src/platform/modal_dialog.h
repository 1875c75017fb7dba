// Every modal dialog of the program runs through the one runner installed
// here: the dialog's own message loop in the program; in tests a runner that
// drives the dialog with events and closes it.
#pragma once

#include <functional>

class QDialog;
class QWidget;

using ModalRunner = std::function<void(QDialog&)>;

// Shows the dialog modally and returns when it has closed.
void RunModal(QDialog& dialog);
// Installs runner and returns the one it replaces (an empty runner restores
// the dialog's own message loop).
ModalRunner InstallModalRunner(ModalRunner runner);
// Centres a window on the screen it stands on.
void CentreOnScreen(QWidget& window);
