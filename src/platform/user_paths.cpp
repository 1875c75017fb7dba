#include "platform/user_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

std::string UserDataDir() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share/Tonvale";
  QDir().mkpath(dir);
  std::string s = QDir(dir).absolutePath().toStdString();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string UserFile(const std::string& name) { return UserDataDir() + name; }

std::string ProgramDir() {
  QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  std::string s = dir.toStdString();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

namespace {

// A standard folder of the user, or the home folder when it has none.
std::string StandardDir(QStandardPaths::StandardLocation location) {
  QString dir = QStandardPaths::writableLocation(location);
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
  std::string s = QDir(dir).absolutePath().toStdString();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string DocumentsDir() { return StandardDir(QStandardPaths::DocumentsLocation); }

std::string PicturesDir() { return StandardDir(QStandardPaths::PicturesLocation); }

void RemoveLeftoverTempFiles(const std::string& name) {
  const QDir dir(QString::fromStdString(UserDataDir()));
  const QString prefix = QString::fromStdString(name) + '.';
  for (const QString& entry : dir.entryList({prefix + "??????"}, QDir::Files | QDir::Hidden)) {
    bool tempName = true;
    for (QChar c : entry.mid(prefix.size())) tempName = tempName && c.isLetterOrNumber() && c.unicode() < 128;
    if (tempName) QFile::remove(dir.filePath(entry));
  }
}
