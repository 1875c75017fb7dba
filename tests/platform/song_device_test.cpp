// The song player's device: FluidSynth's MIDI file player on a synthesizer
// of its own, rendered offline.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi_file_player.h"
#include "platform/midi_out_fluidsynth.h"

namespace {

const std::string kFixture = std::string(TONVALE_FIXTURES) + "/two_notes.mid";

TEST(SongDevice, PlaysAMidiFileToItsEndThenStops) {
  const std::string font = FindGeneralMidiSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont";
  FluidSongDevice device(font, SongOutput::Offline);
  EXPECT_EQ(device.Mode(), SongDeviceMode::NotReady);
  ASSERT_TRUE(device.Open(kFixture));
  EXPECT_EQ(device.FileName(), kFixture);
  ASSERT_TRUE(device.Play());
  EXPECT_EQ(device.Mode(), SongDeviceMode::Playing);

  std::vector<float> left, right;
  double peak = 0;
  int blocks = 0;
  // The fixture's notes last half a second, and the player lets them ring
  // out before it stops; give it ten seconds at 44.1 kHz.
  for (; blocks < 10 * 44100 / 512 && device.Mode() == SongDeviceMode::Playing; ++blocks) {
    device.Render(512, left, right);
    for (float v : left) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  }
  EXPECT_GT(peak, 0.001);
  EXPECT_EQ(device.Mode(), SongDeviceMode::Stopped);
  EXPECT_GT(blocks, 30);  // it did not stop at once
  device.Close();
  EXPECT_EQ(device.Mode(), SongDeviceMode::NotReady);
}

// Without an audio output nothing renders the synthesizer: the song keeps
// the clock's time and ends as when heard, and a stop ends it early.
TEST(SongDevice, WithoutAudioASongEndsByTheClock) {
  const std::string font = FindGeneralMidiSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont";
  FluidSongDevice device(font, SongOutput::Silent);
  ASSERT_TRUE(device.Open(kFixture));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(device.Play());
  while (device.Mode() == SongDeviceMode::Playing && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(device.Mode(), SongDeviceMode::Stopped);
  EXPECT_GE(took, std::chrono::milliseconds(300));  // the notes' half second, not at once
  EXPECT_LT(took, std::chrono::seconds(20));

  ASSERT_TRUE(device.Open(kFixture));
  ASSERT_TRUE(device.Play());
  device.Stop();
  EXPECT_EQ(device.Mode(), SongDeviceMode::Stopped);
  device.Close();
  EXPECT_EQ(device.Mode(), SongDeviceMode::NotReady);
}

TEST(SongDevice, RefusesAFileThatIsNoMidiFile) {
  FluidSongDevice device(FindGeneralMidiSoundFont(), SongOutput::Offline);
  EXPECT_FALSE(device.Open(std::string(TONVALE_FIXTURES) + "/empty.mus"));
  EXPECT_FALSE(device.Open("/no/such/song.mid"));
  EXPECT_FALSE(device.Play());
  EXPECT_EQ(device.Mode(), SongDeviceMode::NotReady);
}

}  // namespace
