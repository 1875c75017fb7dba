// Open and save dialogs. Every file dialog of the program goes through the
// one implementation installed here: Qt's dialogs in the program, a scripted
// one in tests. A cancelled dialog is an answer without a path.
#pragma once

#include <memory>
#include <optional>
#include <string>

struct FileDialogRequest {
  bool Save = false;        // save dialog (else open)
  std::string Title;
  std::string FileName;     // the preset name
  std::string Filter;       // "description|pattern" pairs, as "music Files (*.mus)|*.mus"
  int FilterIndex = 1;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> Show(const FileDialogRequest& request) = 0;
};

// Installs d and returns the one it replaces (nullptr restores the Qt one).
std::shared_ptr<FileDialogs> InstallFileDialogs(std::shared_ptr<FileDialogs> d);
// Shows a dialog through the installed implementation.
std::optional<std::string> ShowFileDialog(const FileDialogRequest& request);
