// The song player's device: FluidSynth's MIDI file player on a synthesizer
// of its own, rendered offline.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/midi_file_player.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/plain_file.h"
#include "fifo_watchdog.h"
#include "song_files.h"
#include <sys/stat.h>

namespace {

const std::string kFixture = std::string(TONVALE_FIXTURES) + "/two_notes.mid";

TEST(SongDevice, PlaysAMidiFileToItsEndThenStops) {
  const std::string font = FindGeneralMidiSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont";
  FluidSongDevice device(font, SongOutput::Offline);
  EXPECT_EQ(device.Mode(), SongDeviceMode::NotReady);
  ASSERT_EQ(device.Open(kFixture), SongOpen::Opened);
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
  ASSERT_EQ(device.Open(kFixture), SongOpen::Opened);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(device.Play());
  while (device.Mode() == SongDeviceMode::Playing && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(device.Mode(), SongDeviceMode::Stopped);
  EXPECT_GE(took, std::chrono::milliseconds(300));  // the notes' half second, not at once
  EXPECT_LT(took, std::chrono::seconds(20));

  ASSERT_EQ(device.Open(kFixture), SongOpen::Opened);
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
    ASSERT_EQ(device.Open(Song(c.name, {NoteOn(0, 0, 60), NoteOff(c.noteEnd, 0, 60)}, c.endOfTrack)), SongOpen::Opened);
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

  ASSERT_EQ(device.Open(held), SongOpen::Opened);
  ASSERT_TRUE(device.Play());
  RenderWhilePlaying(device, 64, 5000);
  ASSERT_EQ(device.Mode(), SongDeviceMode::Stopped);
  device.Stop();
  ASSERT_EQ(device.Open(next), SongOpen::Opened);
  ASSERT_TRUE(device.Play());
  device.Render(441, left, right);  // 10 ms of the next song's rest
  EXPECT_GT(device.SoundingVoices(), 0) << "the last song's release was cut";
  EXPECT_GT(Peak(left) + Peak(right), 0.001);

  // Stopped halfway through its note, the song falls silent (but for the
  // room's echo).
  ASSERT_EQ(device.Open(held), SongOpen::Opened);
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
  ASSERT_EQ(device.Open(quiet), SongOpen::Opened);
  ASSERT_TRUE(device.Play());
  RenderWhilePlaying(device, 64, 5000);
  ASSERT_EQ(device.Open(plain), SongOpen::Opened);
  ASSERT_TRUE(device.Play());
  device.Render(8820, left, right);
  EXPECT_GT(Peak(left), 0.01);
}

// A song of count notes, one a tick, written with running status: about
// three bytes a note.
std::string LongSong(const std::string& path, int count) {
  std::string track;
  track += std::string("\x00\x90", 2);
  for (int i = 0; i < count; ++i) {
    track += '\x01';
    track += static_cast<char>(48 + i % 24);
    track += static_cast<char>(i % 2 == 0 ? 80 : 0);
  }
  track += std::string("\x00\xFF\x2F\x00", 4);
  std::string file("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk", 18);
  const auto size = static_cast<uint32_t>(track.size());
  for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>(size >> shift);
  file += track;
  QFile f(QString::fromStdString(path));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(file.data(), static_cast<qint64>(file.size()));
  return path;
}

// A long song is read into the player's events away from the caller and the
// rendering: a stop while it loads, its closing, and the opening and playing
// of the next song come back at once, where the load of the long song takes
// its time (the next song sounds only after it). The times are measured
// against each other, not against a clock's figure.
TEST_F(SongEnd, ALongSongLoadsWithoutHoldingItsCaller) {
  const std::string longSong = LongSong(QDir(folder.path()).filePath("long.mid").toStdString(), 400000);
  const std::string next = Song("next.mid", {NoteOn(0, 0, 60), NoteOff(960, 0, 60)}, 960);
  FluidSongDevice device(font, SongOutput::Silent);
  using Clock = std::chrono::steady_clock;
  const auto opened = Clock::now();
  ASSERT_EQ(device.Open(longSong), SongOpen::Opened);
  ASSERT_TRUE(device.Play());
  // The device's own rendering has begun meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto stopping = Clock::now();
  device.Stop();
  device.Close();
  ASSERT_EQ(device.Open(next), SongOpen::Opened);
  ASSERT_TRUE(device.Play());
  const auto answered = Clock::now();
  while (device.SoundingVoices() == 0 && Clock::now() - opened < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto sounded = Clock::now();
  ASSERT_GT(device.SoundingVoices(), 0);
  EXPECT_EQ(device.FileName(), next);
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("the calls took %.1f ms; the next song sounded %.0f ms after the long one was opened\n",
              ms(answered - stopping), ms(sounded - opened));
  EXPECT_LT(ms(answered - stopping) * 10, ms(sounded - opened));
}

// A file larger than any song is refused from its size, before a byte of it
// is read; one of the largest size a song may have is opened.
TEST(SongDevice, AFileLargerThanAnySongIsRefusedUnread) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string font = FindGeneralMidiSoundFont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont";
  FluidSongDevice device(font, SongOutput::Offline);
  for (const off_t size : {static_cast<off_t>(kLargestMidiFileBytes) + 1, off_t{2} << 30}) {
    const std::string path = (dir.path() + "/huge.mid").toStdString();
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("MThd", 4);
    ASSERT_TRUE(f.resize(size));
    f.close();
    EXPECT_EQ(device.Open(path), SongOpen::TooLarge) << size;
    EXPECT_EQ(device.Mode(), SongDeviceMode::NotReady);
  }
}

TEST(SongDevice, RefusesAFileThatIsNoMidiFile) {
  FluidSongDevice device(FindGeneralMidiSoundFont(), SongOutput::Offline);
  EXPECT_EQ(device.Open(std::string(TONVALE_FIXTURES) + "/empty.mus"), SongOpen::NotAMidiFile);
  EXPECT_EQ(device.Open("/no/such/song.mid"), SongOpen::NotAMidiFile);
  // A FIFO (a song list may name one) would keep the reader waiting for ever.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string fifo = (dir.path() + "/fifo.mid").toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    FifoWatchdog watchdog(fifo);
    EXPECT_EQ(device.Open(fifo), SongOpen::NotAMidiFile);
    EXPECT_FALSE(watchdog.FreedAReader());
  }
  EXPECT_EQ(device.Open("/dev/zero"), SongOpen::NotAMidiFile);
  EXPECT_FALSE(device.Play());
  EXPECT_EQ(device.Mode(), SongDeviceMode::NotReady);
}

}  // namespace
