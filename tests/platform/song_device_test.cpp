// The song player's device: FluidSynth's MIDI file player on a synthesizer
// of its own, rendered offline.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include "platform/midi_file_player.h"
#include "platform/midi_out_fluidsynth.h"
#include "song_files.h"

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
  // The fixture's notes last half a second; give it ten seconds at 44.1 kHz.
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

using song_files::Control;
using song_files::NoteOff;
using song_files::NoteOn;
using song_files::kTicksPerSecond;

double Peak(const std::vector<float>& samples) {
  double peak = 0;
  for (float v : samples) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  return peak;
}

// An offline device and the songs of a scratch folder.
class SongEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    font = FindGeneralMidiSoundFont();
    if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont";
    ASSERT_TRUE(folder.isValid());
  }
  std::string Song(const char* name, const std::vector<song_files::SongEvent>& events, int endTick) {
    const std::string path = QDir(folder.path()).filePath(name).toStdString();
    EXPECT_TRUE(song_files::WriteSong(path, events, endTick));
    return path;
  }
  // Renders in blocks of `block` frames until the device stops playing or
  // `limitMs` have passed; the milliseconds rendered.
  static double RenderWhilePlaying(FluidSongDevice& device, int block, double limitMs) {
    std::vector<float> left, right;
    int64_t frames = 0;
    const double rate = device.SampleRate();
    while (device.Mode() == SongDeviceMode::Playing && frames * 1000.0 / rate < limitMs) {
      device.Render(block, left, right);
      frames += block;
    }
    return frames * 1000.0 / rate;
  }
  std::string font;
  QTemporaryDir folder;
};

// A song ends with its last event, whether that is a note's end or the End
// of Track after it, not when its last sounds have died away.
TEST_F(SongEnd, ASongEndsAtItsLastEvent) {
  struct Case {
    const char* name;
    int noteEnd, endOfTrack;  // ticks
  };
  for (const Case& c : {Case{"note.mid", 288, 288}, Case{"rest.mid", 288, 720}}) {
    SCOPED_TRACE(c.name);
    FluidSongDevice device(font, SongOutput::Offline);
    ASSERT_TRUE(device.Open(Song(c.name, {NoteOn(0, 0, 60), NoteOff(c.noteEnd, 0, 60)}, c.endOfTrack)));
    ASSERT_TRUE(device.Play());
    // Blocks of 64 frames, the synthesizer's own step (1.5 ms).
    const double ms = RenderWhilePlaying(device, 64, 5000);
    const double lastEventMs = c.endOfTrack * 1000.0 / kTicksPerSecond;
    EXPECT_EQ(device.Mode(), SongDeviceMode::Stopped);
    EXPECT_GE(ms, lastEventMs);
    EXPECT_LE(ms, lastEventMs + 5);
  }
}

// What a song still sounds at its end fades under the next song on the same
// device; a stop before the end silences the song at once.
TEST_F(SongEnd, TheLastSoundsFadeUnderTheNextSongAndAStopCutsThem) {
  const std::string held = Song("held.mid", {NoteOn(0, 0, 60), NoteOff(240, 0, 60)}, 240);
  // The next song starts with half a second of rest.
  const std::string next = Song("next.mid", {NoteOn(480, 0, 67), NoteOff(720, 0, 67)}, 720);
  FluidSongDevice device(font, SongOutput::Offline);
  std::vector<float> left, right;

  ASSERT_TRUE(device.Open(held));
  ASSERT_TRUE(device.Play());
  RenderWhilePlaying(device, 64, 5000);
  ASSERT_EQ(device.Mode(), SongDeviceMode::Stopped);
  device.Stop();
  ASSERT_TRUE(device.Open(next));
  ASSERT_TRUE(device.Play());
  device.Render(441, left, right);  // 10 ms of the next song's rest
  EXPECT_GT(device.SoundingVoices(), 0) << "the last song's release was cut";
  EXPECT_GT(Peak(left) + Peak(right), 0.001);

  // Stopped halfway through its note, the song falls silent (but for the
  // room's echo).
  ASSERT_TRUE(device.Open(held));
  ASSERT_TRUE(device.Play());
  device.Render(4410, left, right);
  ASSERT_GT(device.SoundingVoices(), 0);
  ASSERT_EQ(device.Mode(), SongDeviceMode::Playing);
  device.Stop();
  device.Render(441, left, right);
  EXPECT_EQ(device.SoundingVoices(), 0);
}

// The next song starts from the channels' start state: a volume the last
// song set does not carry over.
TEST_F(SongEnd, ASongsSettingsDoNotCarryOverToTheNext) {
  const std::string quiet = Song("quiet.mid", {Control(0, 0, 7, 0), NoteOn(0, 0, 60), NoteOff(96, 0, 60)}, 96);
  const std::string plain = Song("plain.mid", {NoteOn(0, 0, 60), NoteOff(480, 0, 60)}, 480);
  FluidSongDevice device(font, SongOutput::Offline);
  std::vector<float> left, right;
  ASSERT_TRUE(device.Open(quiet));
  ASSERT_TRUE(device.Play());
  RenderWhilePlaying(device, 64, 5000);
  ASSERT_TRUE(device.Open(plain));
  ASSERT_TRUE(device.Play());
  device.Render(8820, left, right);
  EXPECT_GT(Peak(left), 0.01);
}

TEST(SongDevice, RefusesAFileThatIsNoMidiFile) {
  FluidSongDevice device(FindGeneralMidiSoundFont(), SongOutput::Offline);
  EXPECT_FALSE(device.Open(std::string(TONVALE_FIXTURES) + "/empty.mus"));
  EXPECT_FALSE(device.Open("/no/such/song.mid"));
  EXPECT_FALSE(device.Play());
  EXPECT_EQ(device.Mode(), SongDeviceMode::NotReady);
}

}  // namespace
