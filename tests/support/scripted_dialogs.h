// Modal dialogs in tests: each one is shown, handed to the next queued
// script, which drives it with events, and closed by its close box when the
// script left it open. Without a script it is closed at once.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

void InstallScriptedDialogs();
void QueueDialogScript(std::function<void(QDialog&)> script);
// Types the text into the control as the keyboard does: each character as
// a key press and release (characters beyond the keyboard's as an input
// method hands them over).
void TypeKeys(QWidget* box, const QString& text);
// A script for the text window ("请输入文本"): types the lines into its box,
// each after the first on a new line as Return gives it, and presses
// "确  定".
std::function<void(QDialog&)> TypeIntoTextWindow(std::vector<std::string> lines);
// The object names of the modal dialogs run so far.
std::vector<std::string>& DialogsRun();
