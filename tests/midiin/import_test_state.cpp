/*
 * Loads fixture files and builds track chunks from events given in absolute ticks.
 */
#include "import_test_state.h"

#include <algorithm>
#include <fstream>
#include <sstream>

std::string MidiFixturePath(const std::string& name) { return std::string(TONVALE_FIXTURES) + "/midi/" + name; }

std::string MidiFixture(const std::string& name) {
  std::ifstream in(MidiFixturePath(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

Bytes TrackOf(const std::vector<TimedEvent>& events) {
  std::vector<TimedEvent> sorted = events;
  // Stable, so events of one tick keep the order they were added in, and a note of length 0 keeps
  // its on before its off.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
  Bytes body;
  uint32_t now = 0;
  for (const TimedEvent& e : sorted) {
    uint32_t delta = e.tick - now;
    now = e.tick;
    Bytes v{static_cast<uint8_t>(delta & 0x7F)};
    // Higher groups of 7 bits go in front with the top bit set: 480 becomes 83 60.
    for (delta >>= 7; delta; delta >>= 7) v.insert(v.begin(), static_cast<uint8_t>(0x80 | (delta & 0x7F)));
    body = Cat({body, v, e.data});
  }
  return Track(body);
}

void AddNote(std::vector<TimedEvent>& events, uint32_t tick, uint32_t length, uint8_t key, uint8_t channel) {
  events.push_back({tick, {static_cast<uint8_t>(0x90 | channel), key, 80}});
  events.push_back({tick + length, {static_cast<uint8_t>(0x80 | channel), key, 64}});
}
