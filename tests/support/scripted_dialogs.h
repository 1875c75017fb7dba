// Modal dialogs in tests: each one is shown, handed to the next queued
// script, which drives it with events, and closed by its close box when the
// script left it open. Without a script it is closed at once.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

void InstallScriptedDialogs();
void QueueDialogScript(std::function<void(QDialog&)> script);
// The object names of the modal dialogs run so far.
std::vector<std::string>& DialogsRun();
