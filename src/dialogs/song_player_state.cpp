#include "dialogs/song_player_state.h"

#include <QDir>
#include <QFileInfo>

#include "model/score_grid.h"
#include "playback/midi_output.h"

namespace Form2 {

bool Loaded = false;
std::array<std::string, 50> SongCaptions;
std::array<std::string, 50> SongTags;
std::array<std::string, 50> SongFolders;

namespace {

void ListFolder() {
  const QString folder = QDir::currentPath();
  StrSz(20) = QDir::rootPath().toStdString();
  StrSz(21) = folder.toStdString();
  Sz(3) = 0;
  Sz(995) = 0;
  for (auto& c : SongCaptions) c.clear();

  QDir dir(folder);
  dir.setNameFilters({"*.mid"});
  dir.setFilter(QDir::Files | QDir::Readable);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  const QStringList names = dir.entryList();
  for (int b = 0; b < 50 && b < names.size(); ++b) {
    const std::string name = names[b].toStdString();
    const size_t dot = name.find('.');
    const size_t i = static_cast<size_t>(b);
    SongCaptions[i] = dot == std::string::npos ? name : name.substr(0, dot);
    SongTags[i] = std::to_string(b);
    SongFolders[i] = StrSz(21);
  }
}

}  // namespace

void Dir1_Change() {
  if (!Loaded) {
    Loaded = true;
    ListFolder();  // the window's own first listing
  }
  ListFolder();
}

void Unload() {
  if (!Loaded) return;
  Loaded = false;
  if (Sz(1109) == 0) return;
  Sz(232) = 0;  // no song plays any more
  OpenMidiOut();
  Sz(3) = 0;
  Sz(300) = 0;
}

}  // namespace Form2
