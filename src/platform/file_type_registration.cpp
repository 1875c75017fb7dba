/*
 * Builds two texts in memory, a desktop entry and a MIME package that share one MIME type, and
 * writes them below the user's generic data folder. A marker file follows through UserFile, and
 * then the desktop's databases are refreshed. The path functions work out their result afresh at
 * each call, so writer and refresh agree on the folder.
 */
#include "platform/file_type_registration.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/file_replace.h"
#include "platform/user_paths.h"

namespace {

std::string GenericDataDir() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/.local/share";
  return QDir(dir).absolutePath().toStdString();
}

// The result of mkpath is not looked at: a folder that could not be made shows up as a failed
// write.
bool WriteText(const std::string& path, const std::string& text) {
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  return ReplaceFileContents(path, text, LinkQuestion::Quiet) == WriteFault::None;
}

// Lets the desktop know about the new files; nothing depends on the result.
void RefreshDesktopDatabases() {
  // In Qt's test mode no outside tool is started.
  if (QStandardPaths::isTestModeEnabled()) return;
  QString data = QString::fromStdString(GenericDataDir());
  QString mime = QStandardPaths::findExecutable("update-mime-database");
  // Started detached, so saving never waits for it; the tool takes the folder above "packages",
  // not the package file.
  if (!mime.isEmpty()) QProcess::startDetached(mime, {data + "/mime"});
  QString desktop = QStandardPaths::findExecutable("update-desktop-database");
  if (!desktop.isEmpty()) QProcess::startDetached(desktop, {data + "/applications"});
}

}  // namespace

std::string ScoreFileTypeMarkerPath() { return UserFile("Tvmark.mus"); }
std::string ScoreDesktopEntryPath() { return GenericDataDir() + "/applications/tonvale.desktop"; }
std::string ScoreMimePackagePath() { return GenericDataDir() + "/mime/packages/tonvale.xml"; }

// Works in two passes: the first escapes for the quoted argument, the second for the desktop
// file's strings. So a$b becomes a\$b, then "a\\$b" with its quotes, while 50% becomes 50%% and
// stays unquoted.
std::string DesktopExecArgument(const std::string& arg) {
  // An empty argument must still appear, as a pair of quotes.
  bool quote = arg.empty();
  std::string body;
  for (char ch : arg) {
    if (ch == '%') {
      body += "%%";
      continue;
    }
    if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') {
      body += '\\';
      quote = true;
    }
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\'' || ch == '>' || ch == '<' || ch == '~' ||
        ch == '|' || ch == '&' || ch == ';' || ch == '*' || ch == '?' || ch == '#' || ch == '(' ||
        ch == ')')
      quote = true;
    body += ch;
  }
  if (!quote) return body;
  // Inside quotes the desktop file's own string escaping doubles each backslash.
  std::string escaped;
  for (char ch : body) {
    if (ch == '\\') escaped += "\\\\";
    else escaped += ch;
  }
  return "\"" + escaped + "\"";
}

bool WriteScoreFileType(const std::string& executable, const std::string& iconPath) {
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Tonvale\n"
      "Comment=五线谱与简谱乐谱编辑\n"
      "Exec=" + DesktopExecArgument(executable) + " %f\n"
      "Icon=" + iconPath + "\n"
      "MimeType=" + std::string(kScoreMimeType) + ";\n"
      "Terminal=false\n"
      "Categories=AudioVideo;Audio;Music;\n";
  std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + std::string(kScoreMimeType) + "\">\n"
      "    <comment>Tonvale 乐谱文件</comment>\n"
      "    <glob pattern=\"*.mus\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  if (!WriteText(ScoreMimePackagePath(), mime)) return false;
  if (!WriteText(ScoreDesktopEntryPath(), entry)) return false;
  // The marker comes last, so a failure before it creates no marker; files already written stay.
  if (!WriteText(ScoreFileTypeMarkerPath(), "Tonvale\n")) return false;
  RefreshDesktopDatabases();
  return true;
}
