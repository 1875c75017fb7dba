// A MIDI file as the user's own tool, midicsv, reads it: the notes of each
// track with their onsets and lengths in ticks.
#pragma once

#include <QProcess>
#include <QString>
#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// One note as midicsv shows it: key, onset and length in ticks.
struct CsvNote {
  int64_t onset, length;
  int key;
  auto operator<=>(const CsvNote&) const = default;
};
// The tracks of a file that hold notes other than percussion (channel 10),
// with those notes and their programs.
struct CsvTrack {
  std::vector<CsvNote> notes;
  std::vector<int> programs;
};
struct CsvFile {
  int64_t division = 0;
  std::vector<CsvTrack> tracks;
};

// The file as midicsv reads it; no value when midicsv cannot.
inline std::optional<CsvFile> ReadWithMidicsv(const std::string& path) {
  QProcess p;
  p.start("midicsv", {QString::fromStdString(path)});
  if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  std::istringstream in(p.readAllStandardOutput().toStdString());
  CsvFile file;
  std::map<int, CsvTrack> tracks;
  std::map<std::pair<int, int>, std::vector<int64_t>> sounding;  // (channel, key): onsets
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, ',');) f.push_back(x.substr(x.find_first_not_of(' ')));
    if (f.size() < 3) continue;
    const int track = std::stoi(f[0]);
    const int64_t time = std::stoll(f[1]);
    const std::string& type = f[2];
    if (type == "Header") file.division = std::stoll(f[5]);
    if (type == "Program_c") tracks[track].programs.push_back(std::stoi(f[4]));
    if (type != "Note_on_c" && type != "Note_off_c") continue;
    const int channel = std::stoi(f[3]), key = std::stoi(f[4]), velocity = std::stoi(f[5]);
    std::vector<int64_t>& onsets = sounding[{channel, key}];
    if (type == "Note_on_c" && velocity > 0) {
      onsets.push_back(time);
    } else if (!onsets.empty()) {
      // A release ends the key's earliest sounding note.
      if (channel != 9) tracks[track].notes.push_back({onsets.front(), time - onsets.front(), key});
      onsets.erase(onsets.begin());
    }
  }
  for (auto& [number, track] : tracks) {
    if (track.notes.empty()) continue;
    std::sort(track.notes.begin(), track.notes.end());
    file.tracks.push_back(track);
  }
  return file;
}
