// File dialogs for tests: each dialog takes the next scripted answer (a path,
// or nothing for a cancelled dialog; an empty queue cancels), and every
// request is recorded.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"

class ScriptedFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> Show(const FileDialogRequest& request) override;

  std::deque<std::optional<std::string>> answers;
  std::vector<FileDialogRequest> shown;
};

// Installs a fresh scripted implementation and returns it.
std::shared_ptr<ScriptedFileDialogs> InstallScriptedFileDialogs();
// The scripted implementation installed now (installs one when needed).
ScriptedFileDialogs& Dialogs();
