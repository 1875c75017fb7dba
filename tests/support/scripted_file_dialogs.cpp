/*
 * Keeps the installed dialogs in a shared pointer, so tests can queue answers and read requests on
 * the same object the program calls.
 */
#include "scripted_file_dialogs.h"

namespace {
std::shared_ptr<ScriptedFileDialogs> g_dialogs;
}

std::optional<std::string> ScriptedFileDialogs::Show(const FileDialogRequest& request) {
  shown.push_back(request);
  // The request is already recorded, even when cancelled.
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> a = answers.front();
  answers.pop_front();
  return a;
}

std::shared_ptr<ScriptedFileDialogs> InstallScriptedFileDialogs() {
  g_dialogs = std::make_shared<ScriptedFileDialogs>();
  InstallFileDialogs(g_dialogs);
  return g_dialogs;
}

ScriptedFileDialogs& Dialogs() {
  if (!g_dialogs) InstallScriptedFileDialogs();
  return *g_dialogs;
}
