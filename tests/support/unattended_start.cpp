#include "unattended_start.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/file_type_registration.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"

namespace {

class AnsweringPrompter : public Prompter {
 public:
  int Show(const std::string&, int style, const std::string&) override { return (style & 7) == 4 ? kYes : kOk; }
  bool AskText(const std::string&, const std::string&, std::string&) override { return false; }
};

}  // namespace

void UseHomeFolder(const QTemporaryDir& home) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qputenv("HOME", home.path().toUtf8());
}

void AnswerEveryQuestion() {
  QStandardPaths::setTestModeEnabled(true);  // the recording output, test folders
  QDir().mkpath(QFileInfo(QString::fromStdString(ScoreFileTypeMarkerPath())).path());
  QFile(QString::fromStdString(ScoreFileTypeMarkerPath())).open(QIODevice::WriteOnly);
  InstallPrompter(std::make_shared<AnsweringPrompter>());
  // A dialog (the new-score wizard of a fresh start, for one) closes as soon
  // as it is asked for, as if cancelled.
  InstallModalRunner([](QDialog& dialog) { dialog.reject(); });
}
