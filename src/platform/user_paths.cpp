#include "platform/user_paths.h"

#include <QCoreApplication>
#include <QDir>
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
