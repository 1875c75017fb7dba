// Interim: the settings files land with their own module. This one writes
// and reads the one record of "musj.ini" and the recent list, without the
// checks of the real readers.
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "mainwindow/main_window_texts.h"
#include "mainwindow/option_defaults.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings_files.h"
#include "platform/user_paths.h"
#include "platform/vb.h"

namespace {
// Builds one line of 39 comma-separated fields. Loadini knows a field only by its position, so any
// change of order or number here must be matched in kPlaces; the blank and zero fields hold their
// places.
void WriteIni(int running) {
  auto s = [](int i) { return vb::WriteSingle(Sz(i)); };
  std::string r = s(928) + "," + s(930) + "," + s(400) + "," + s(925) + "," + s(926) + "," + s(351) + "," +
                  s(923) + "," + s(924) + "," + std::to_string(BackgroundColour) + ",,\"" + StrSz(26) +
                  "\"," + s(1019) + "," + s(1020) + "," + s(1021) + "," + s(782) + "," + s(783) + "," +
                  s(1023) + ",," + s(1006) + "," + s(1007) + "," + s(1028) + "," + s(1030) + "," +
                  std::to_string(SeZiInstance().Value) + "," + std::to_string(running) + "," + s(1129) +
                  "," + s(1130) + "," + s(1136) + "," + std::to_string(BarNumberShow) + ",0," + s(1182) +
                  "," + s(1229) + "," + s(1130) + "," + s(1174) + "," + s(1136) + "," +
                  std::to_string(BarNumberShow) + ",0,0,0,0\r\n";
  QFile::remove(QString::fromStdString(UserFile("musj.ini")));
  QFile f(QString::fromStdString(UserFile("musj.ini")));
  if (f.open(QIODevice::WriteOnly)) f.write(r.data(), static_cast<qint64>(r.size()));
}

// Menu items count from 0 and the recent list from 1, so item 0 shows entry 1; entry 6 has no
// item.
void SetCaptions() {
  for (int k = 0; k <= 4; ++k)
    MainWindowTexts.MenuCaptions["KSLQM(" + std::to_string(k) + ")"] = RecentFiles(k + 1);
}
}  // namespace

// The two savers differ only in field 23, which Loadini puts in Sz(1127): 0 from here, 1 from
// Saveini1.
void Saveini() { WriteIni(0); }
void Saveini1() { WriteIni(1); }

// Without the file the settings keep the values they had, so the defaults must be set before this
// runs.
void Loadini() {
  QFile f(QString::fromStdString(UserFile("musj.ini")));
  if (!f.open(QIODevice::ReadOnly)) return;
  QStringList items = QString::fromUtf8(f.readAll()).trimmed().split(',');
  // Where each field goes: a positive number is an index of Sz, -1 skips the field, and the other
  // negative numbers pick a variable outside Sz. Places 1130, 1136 and -28 come twice; the later
  // field wins.
  static const int kPlaces[39] = {928, 930, 400, 925, 926, 351, 923, 924, -9, -1, -26, 1019, 1020,
                                  1021, 782, 783, 1023, -1, 1006, 1007, 1028, 1030, -23, 1127, 1129,
                                  1130, 1136, -28, -1, 1182, 1229, 1130, 1174, 1136, -28, -1, -1, -1, -1};
  for (int i = 0; i < 39 && i < items.size(); ++i) {
    QString t = items[i];
    int place = kPlaces[i];
    // Taken before the number check because this field is text; mid drops the quotation mark at
    // each end.
    if (place == -26) { StrSz(26) = t.mid(1, t.size() - 2).toStdString(); continue; }
    if (place == -1) continue;
    double v = 0;
    // A field that is no number ends the reading; the fields before it have already taken effect.
    if (!vb::ParseNumber(t.toStdString(), v)) return;
    if (place == -9) BackgroundColour = static_cast<int32_t>(v);
    else if (place == -23) SeZiInstance().Value = static_cast<int32_t>(v);
    else if (place == -28) BarNumberShow = static_cast<int16_t>(v);
    else Sz(place) = static_cast<Single>(v);
  }
}

// Reads the recent list, in spite of its name, and then refreshes the menu captions; without the
// file both stay as they are.
void Savefilelist() {
  QFile f(QString::fromStdString(UserFile("savefilew.ini")));
  if (!f.open(QIODevice::ReadOnly)) return;
  int k = 0;
  // An empty entry is stored as two quotation marks, so it survives SkipEmptyParts and keeps its
  // place; only truly blank pieces, such as the one after the last line break, are dropped.
  for (const QString& line : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts)) {
    if (++k > 6) return;
    RecentFiles(k) = line.mid(1, line.size() - 2).toStdString();
  }
  SetCaptions();
}

void Savefilechange(std::string& path) {
  // Closes the gap where path stood further down, so that it moves to the top: A B C D E with path
  // C becomes C A B D E. A new path F gives F A B C D, and E drops out.
  for (int i = 2; i <= 5; ++i)
    if (RecentFiles(i) == path)
      for (int j = i; j <= 5; ++j) RecentFiles(j) = RecentFiles(j + 1);
  // Runs from the end upwards, so that each entry is copied on before it is overwritten.
  for (int i = 5; i >= 2; --i) RecentFiles(i) = RecentFiles(i - 1);
  RecentFiles(1) = path;
  std::string text;
  for (int i = 1; i <= 5; ++i) text += "\"" + RecentFiles(i) + "\"\r\n";
  QFile::remove(QString::fromStdString(UserFile("savefilew.ini")));
  QFile f(QString::fromStdString(UserFile("savefilew.ini")));
  if (f.open(QIODevice::WriteOnly)) f.write(text.data(), static_cast<qint64>(text.size()));
  SetCaptions();
}
