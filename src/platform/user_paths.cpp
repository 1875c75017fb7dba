/*
 * Builds folder paths from Qt's standard locations and ends each with a slash, so that a file name
 * can be appended directly. The data folder is created whenever it is asked for; the documents and
 * pictures folders are only looked up and give way to the home folder.
 */
#include "platform/user_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "platform/file_replace.h"

std::string UserDataDir() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share/Tonvale";
  QDir().mkpath(dir);
  std::string s = QDir(dir).absolutePath().toStdString();
  // absolutePath ends in a slash only for a root folder, which must not get a second one.
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string UserFile(const std::string& name) { return UserDataDir() + name; }

std::string ProgramDir() {
  // Qt needs an application object to find the executable's folder; without one the current folder
  // stands in.
  QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  std::string s = dir.toStdString();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

namespace {

// A standard folder of the user, or the home folder when it has none.
std::string StandardDir(QStandardPaths::StandardLocation location) {
  QString dir = QStandardPaths::writableLocation(location);
  // Qt may name a folder that is not on disk, so its existence is tested too.
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
  std::string s = QDir(dir).absolutePath().toStdString();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

std::string DocumentsDir() { return StandardDir(QStandardPaths::DocumentsLocation); }

std::string PicturesDir() { return StandardDir(QStandardPaths::PicturesLocation); }

void RemoveLeftoverTempFiles(const std::string& name) { RemoveLeftoverTempFilesOf(UserFile(name)); }
