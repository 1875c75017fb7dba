// Small Standard MIDI Files for the song player's tests: one track, 480
// ticks a quarter at 120 a minute, so that a tick lasts 1/960 s.
#pragma once

#include <QFile>
#include <cstdint>
#include <string>
#include <vector>

namespace song_files {

constexpr int kTicksPerSecond = 960;

// One event of the track: its tick and its bytes (status and data).
struct SongEvent {
  int Tick;
  std::vector<uint8_t> Bytes;
};

inline SongEvent NoteOn(int tick, int channel, int key, int velocity = 100) {
  return {tick, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)}};
}
inline SongEvent NoteOff(int tick, int channel, int key) {
  return {tick, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0}};
}
inline SongEvent Control(int tick, int channel, int controller, int value) {
  return {tick, {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller), static_cast<uint8_t>(value)}};
}

// Writes the events (in order of their ticks) as a song whose End of Track
// stands at endTick; false when the file cannot be written.
inline bool WriteSong(const std::string& path, const std::vector<SongEvent>& events, int endTick) {
  std::vector<uint8_t> track;
  auto delta = [&track](uint32_t d) {
    uint8_t bytes[4];
    int n = 0;
    bytes[n++] = d & 0x7F;
    while ((d >>= 7) != 0) bytes[n++] = static_cast<uint8_t>(0x80 | (d & 0x7F));
    while (n > 0) track.push_back(bytes[--n]);
  };
  delta(0);
  track.insert(track.end(), {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});  // 120 a minute
  int at = 0;
  for (const SongEvent& e : events) {
    delta(static_cast<uint32_t>(e.Tick - at));
    at = e.Tick;
    track.insert(track.end(), e.Bytes.begin(), e.Bytes.end());
  }
  delta(static_cast<uint32_t>(endTick - at));
  track.insert(track.end(), {0xFF, 0x2F, 0});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const auto size = static_cast<uint32_t>(track.size());
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(size >> shift));
  file.insert(file.end(), track.begin(), track.end());
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::WriteOnly) &&
         f.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size())) ==
             static_cast<qint64>(file.size());
}

}  // namespace song_files
