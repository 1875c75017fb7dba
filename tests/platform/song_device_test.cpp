// The song player's device: FluidSynth's MIDI file player on a synthesizer
// of its own, rendered offline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/midi_file_player.h"
#include "platform/midi_out_fluidsynth.h"

namespace {

const std::string kFixture = std::string(TONVALE_FIXTURES) + "/two_notes.mid";

TEST(SongDevice, PlaysAMidiFileToItsEndThenStops) {
  const std::string font = FindGeneralMidiSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont";
  FluidSongDevice device(font, false);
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

TEST(SongDevice, RefusesAFileThatIsNoMidiFile) {
  FluidSongDevice device(FindGeneralMidiSoundFont(), false);
  EXPECT_FALSE(device.Open(std::string(TONVALE_FIXTURES) + "/empty.mus"));
  EXPECT_FALSE(device.Open("/no/such/song.mid"));
  EXPECT_FALSE(device.Play());
  EXPECT_EQ(device.Mode(), SongDeviceMode::NotReady);
}

}  // namespace
