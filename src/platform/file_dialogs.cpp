/*
 * Turns a request into one of Qt's static file dialogs and hands back the chosen path. Calls go
 * through a single shared slot, filled with the Qt dialogs on first use, whose content can be
 * swapped and later put back.
 */
#include "platform/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace {

// "music Files (*.mus)|*.mus|All (*.*)|*.*" -> "music Files (*.mus);;All (*.*)"
QStringList QtFilters(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  // Steps by description and pattern; a last part without a partner is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // Qt reads the patterns from the parentheses: "Scores|*.a;*.b" becomes "Scores (*.a *.b)". A
    // description with its own "(" stays as it is and its pattern part is ignored.
    if (!description.contains('(')) description += " (" + patterns + ")";
    out << description;
  }
  return out;
}

class QtFileDialogs : public FileDialogs {
 public:
  std::optional<std::string> Show(const FileDialogRequest& r) override {
    QStringList filters = QtFilters(r.Filter);
    // Counts from 1, so 2 picks filters[1]; an index out of range preselects none.
    QString selected = r.FilterIndex >= 1 && r.FilterIndex <= filters.size() ? filters[r.FilterIndex - 1]
                                                                              : QString();
    QString preset = QString::fromStdString(r.FileName);
    if (preset.contains('*')) preset.clear();  // a pattern preset only shows the filter
    QWidget* parent = QApplication::activeWindow();
    QString title = QString::fromStdString(r.Title);
    QString chosen = r.Save ? QFileDialog::getSaveFileName(parent, title, preset, filters.join(";;"), &selected)
                            : QFileDialog::getOpenFileName(parent, title, preset, filters.join(";;"), &selected);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
  }
};

std::shared_ptr<FileDialogs>& Installed() {
  static std::shared_ptr<FileDialogs> d = std::make_shared<QtFileDialogs>();
  return d;
}

}  // namespace

std::shared_ptr<FileDialogs> InstallFileDialogs(std::shared_ptr<FileDialogs> d) {
  if (!d) d = std::make_shared<QtFileDialogs>();
  std::shared_ptr<FileDialogs> old = Installed();
  // The replaced object outlives this assignment because old still shares it.
  Installed() = std::move(d);
  return old;
}

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) {
  return Installed()->Show(request);
}
