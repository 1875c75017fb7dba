// Interim: the score file lands with its own module. This one keeps the tag,
// the title and one cell, enough for the file commands to run.
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include "mainwindow/message_texts.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/message_box.h"

bool SaveScoreFile(std::string& path) {
  QSaveFile f(QString::fromStdString(path));
  if (f.open(QIODevice::WriteOnly)) {
    std::string text = "\"raroriZod#5.1\"\r\n\"" + ScoreTitle + "\"\r\n" +
                       std::to_string(Cells(3, 23, 0).符号类别) + "\r\n";
    f.write(text.data(), static_cast<qint64>(text.size()));
    if (f.commit()) return true;
  }
  MsgBox(MessageTexts(43));
  return false;
}

bool LoadScoreFile(std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return false;
  QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
  if (lines.size() < 3 || (lines[0] != "\"raroriZod#5.1\"" && lines[0] != "\"raroriZod#5.0\"")) return false;
  QString title = lines[1];
  ScoreTitle = title.mid(1, title.size() - 2).toStdString();
  Cells(3, 23, 0).符号类别 = static_cast<int16_t>(lines[2].toInt());
  return true;
}

int IsOldScoreFile(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return f.readLine().trimmed().startsWith("\"rez#2.5\"") ? 1 : 0;
}
