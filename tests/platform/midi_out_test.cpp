#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include "model/shared_routines.h"
#include "platform/midi_out.h"
#include "platform/midi_file_player.h"
#include "platform/midi_out_fluidsynth.h"
#include "bytes_read.h"
#include "fifo_watchdog.h"
#include <sys/stat.h>
#include <unistd.h>
#include "playback/midi_output.h"

namespace {

TEST(MidiOut, TestsGetTheRecordingBackend) {
  InstallMidiOutBackend(nullptr);
  EXPECT_NE(dynamic_cast<RecordingMidiOut*>(MidiOutBackend().get()), nullptr);
}

TEST(MidiOut, ShortMessagePacking) {
  EXPECT_EQ(MidiShortMessage(0x90, 60, 64), 0x00403C90u);
  EXPECT_EQ(MidiShortMessage(0xC9, 0, 0), 0x000000C9u);
  EXPECT_EQ(MidiShortMessage(0xB0, 10, 127), 0x007F0AB0u);
}

TEST(MidiOut, RecordingBackendKeepsMessagesWithTimes) {
  uint32_t now = 100;
  RecordingMidiOut out([&now] { return now; });
  EXPECT_EQ(out.ShortMsg(0x90), kMidiOutNotOpen);  // closed: refused, not kept
  EXPECT_EQ(out.Open(), kMidiOutOk);
  EXPECT_EQ(out.ShortMsg(MidiShortMessage(0x90, 60, 100)), kMidiOutOk);
  now = 350;
  EXPECT_EQ(out.ShortMsg(MidiShortMessage(0x80, 60, 0)), kMidiOutOk);
  EXPECT_EQ(out.Close(), kMidiOutOk);
  EXPECT_EQ(out.ShortMsg(MidiShortMessage(0x90, 62, 100)), kMidiOutNotOpen);
  EXPECT_EQ(out.messages, (std::vector<RecordingMidiOut::Entry>{{100, 0x00643C90u}, {350, 0x00003C80u}}));
  EXPECT_EQ(out.opens, 1);
  EXPECT_EQ(out.closes, 1);
}

TEST(MidiOut, OpenSendCloseThroughTheProgramsOutput) {
  auto rec = UseRecordingMidiOut();
  uint32_t now = 5;
  rec->SetClock([&now] { return now; });

  EXPECT_EQ(OpenMidiOut(), 0);
  EXPECT_EQ(MidiOutOpenFlag, 1);
  EXPECT_EQ(MidiOutHandle, rec);
  EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0xC0, 19, 0)), kMidiOutOk);
  now = 20;
  EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0x90, 67, 90)), kMidiOutOk);

  CloseMidiOut();
  EXPECT_EQ(MidiOutOpenFlag, 0);
  EXPECT_EQ(rec->closes, 1);
  EXPECT_EQ(MidiOutHandle, rec);  // the handle stays until the next open
  EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0x80, 67, 0)), kMidiOutNotOpen);
  EXPECT_EQ(rec->messages, (std::vector<RecordingMidiOut::Entry>{{5, 0x000013C0u}, {20, 0x005A4390u}}));

  // Silencing is closing and opening again.
  EXPECT_EQ(OpenMidiOut(), 0);
  EXPECT_EQ(MidiOutOpenFlag, 1);
  EXPECT_EQ(rec->opens, 2);
  CloseMidiOut();
}

TEST(MidiOut, FailedOpenReportsItsErrorAndStillCountsAsAnOpen) {
  auto rec = UseRecordingMidiOut();
  rec->openResult = kMidiOutNoSoundFont;
  EXPECT_EQ(OpenMidiOut(), kMidiOutNoSoundFont);
  EXPECT_EQ(MidiOutOpenFlag, 1);  // an open was made
  EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0x90, 60, 64)), kMidiOutNotOpen);
  EXPECT_TRUE(rec->messages.empty());
  CloseMidiOut();
  EXPECT_EQ(MidiOutOpenFlag, 0);
}

// The real synthesizer with the General MIDI SoundFont. Without an audio
// device it still opens, takes every message and answers its own code; with
// one it answers 0. Closing silences it and never destroys it.
TEST(MidiOut, SynthesizerWithoutAudioPlaysSilentlyAndCountsAsOpen) {
  if (FindGeneralMidiSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  auto synth = std::make_shared<FluidSynthMidiOut>();
  auto old = InstallMidiOutBackend(synth);
  const int32_t result = OpenMidiOut();
  EXPECT_TRUE(result == kMidiOutOk || result == kMidiOutNoAudio) << result;
  EXPECT_EQ(MidiOutOpenFlag, 1);
  EXPECT_TRUE(synth->IsOpen());
  EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0xC0, 40, 0)), kMidiOutOk);
  EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0x90, 60, 100)), kMidiOutOk);
  if (result == kMidiOutNoAudio) {
    // Nothing renders a silent synthesizer: a long piece never uses up its
    // voices.
    for (int i = 0; i < 400; ++i) {
      EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0x90, 40 + i % 40, 90)), kMidiOutOk);
      EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0x90, 40 + i % 40, 0)), kMidiOutOk);
    }
    EXPECT_EQ(synth->ActiveVoices(), 0);
  }
  CloseMidiOut();
  EXPECT_FALSE(synth->IsOpen());
  EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0x80, 60, 0)), kMidiOutNotOpen);
  // Reopening reuses the same synthesizer and answers as the first open did.
  EXPECT_EQ(OpenMidiOut(), result);
  EXPECT_EQ(MidiOutShortMsg(MidiShortMessage(0x90, 64, 100)), kMidiOutOk);
  CloseMidiOut();
  InstallMidiOutBackend(old);
  MidiOutHandle = old;
}

// The SoundFont loads behind the window: what is sent meanwhile waits and
// reaches the synthesizer in order once it has loaded.
TEST(MidiOut, MessagesSentWhileTheSoundFontLoadsReachTheSynthesizer) {
  if (FindGeneralMidiSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  FluidSynthMidiOut synth;
  const int32_t result = synth.Open();
  ASSERT_TRUE(result == kMidiOutOk || result == kMidiOutNoAudio) << result;
  EXPECT_EQ(synth.ShortMsg(MidiShortMessage(0xC2, 40, 0)), kMidiOutOk);
  EXPECT_EQ(synth.ShortMsg(MidiShortMessage(0xC5, 10, 0)), kMidiOutOk);
  EXPECT_EQ(synth.ShortMsg(MidiShortMessage(0xC5, 73, 0)), kMidiOutOk);
  EXPECT_TRUE(synth.WaitForSoundFont());
  EXPECT_EQ(synth.ChannelProgram(2), 40);
  EXPECT_EQ(synth.ChannelProgram(5), 73);
  EXPECT_EQ(synth.ChannelProgram(3), 0);
  // After a close and a new open the channels start afresh.
  synth.Close();
  synth.Open();
  EXPECT_EQ(synth.ChannelProgram(2), 0);
  synth.Close();
}

// A file that is no SoundFont is found out when the synthesizer is opened,
// not later while it loads.
TEST(MidiOut, SoundFontThatIsNoneIsReportedAtOpen) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string bad = (dir.path() + "/bad.sf2").toStdString();
  {
    QFile f(QString::fromStdString(bad));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF\x10\x00\x00\x00WAVEfmt ");
  }
  const std::string saved = MidiOutSoundFont;
  MidiOutSoundFont = bad;
  {
    FluidSynthMidiOut synth;
    EXPECT_EQ(synth.Open(), kMidiOutNoSoundFont);
    EXPECT_FALSE(synth.IsOpen());
    EXPECT_EQ(synth.ShortMsg(MidiShortMessage(0x90, 60, 64)), kMidiOutNotOpen);
  }
  MidiOutSoundFont = saved;
}

// A SoundFont named by the setting that is a file of 2 GB, a FIFO or a link
// to an endless device is never read past its first bytes: the program's
// synthesizer and the song player's refuse it at once (the bytes read are
// counted, not the time); only a plain file is taken for the setting's.
TEST(MidiOut, ASoundFontThatIsAHugeFileAFifoOrADeviceIsRefusedUnread) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = (dir.path() + "/font.sf2").toStdString();
  const std::string saved = MidiOutSoundFont;
  MidiOutSoundFont = path;
  for (const int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind == 0 ? "a file of 2 GB" : kind == 1 ? "a FIFO" : "a link to /dev/zero");
    QFile::remove(QString::fromStdString(path));
    if (kind == 0) {
      QFile f(QString::fromStdString(path));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_TRUE(f.resize(qint64{2} << 30));
    } else if (kind == 1) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
    }
    FifoWatchdog watchdog(path);
    const uint64_t before = BytesReadSoFar();
    EXPECT_FALSE(LooksLikeSoundFont(path));
    if (kind == 0) {
      FluidSynthMidiOut synth;
      EXPECT_EQ(synth.Open(), kMidiOutNoSoundFont);
    } else {
      EXPECT_NE(FindGeneralMidiSoundFont(), path);
    }
    FluidSongDevice device(path, SongOutput::Offline);
    EXPECT_EQ(device.Open(std::string(TONVALE_FIXTURES) + "/two_notes.mid"), SongOpen::NotAMidiFile);
    EXPECT_LT(BytesReadSoFar() - before, uint64_t{1} << 20);
    EXPECT_FALSE(watchdog.FreedAReader()) << "a reader waited on the FIFO";
  }
  MidiOutSoundFont = saved;
}

TEST(MidiOut, SoundFontSettingIsPreferredWhenTheFileExists) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string mine = (dir.path() + "/mine.sf2").toStdString();
  {
    QFile f(QString::fromStdString(mine));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
  }
  const std::string saved = MidiOutSoundFont;
  MidiOutSoundFont = mine;
  EXPECT_EQ(FindGeneralMidiSoundFont(), mine);
  MidiOutSoundFont = (dir.path() + "/missing.sf2").toStdString();
  const std::string fallback = FindGeneralMidiSoundFont();
  EXPECT_NE(fallback, MidiOutSoundFont);
  if (!fallback.empty()) {
    EXPECT_NE(fallback.find("/usr/share/"), std::string::npos);
  }
  MidiOutSoundFont = saved;
}

// A channel that had no program change takes, at its first note, the preset
// a reset of the synthesizer would give it: the piano on channel 0, the drum
// kit on channel 9. The checks run in a process of their own whose home
// folder names a silent audio device, so that the synthesizer has an output
// and starts its voices. Its own thread starts and ends them: the checks
// wait for them as long as a loaded machine may take.
bool VoicesSoundWithin(FluidSynthMidiOut& synth, int atLeast) {
  for (int i = 0; i < 1000 && synth.ActiveVoices() < atLeast; ++i) QThread::msleep(10);
  return synth.ActiveVoices() >= atLeast;
}

TEST(MidiOut, FirstNoteOfAChannelSoundsWithoutAProgramChange) {
  if (FindGeneralMidiSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  if (qEnvironmentVariableIsSet("TONVALE_SILENT_AUDIO_CHILD")) {
    FluidSynthMidiOut synth;
    ASSERT_EQ(synth.Open(), kMidiOutOk);
    ASSERT_TRUE(synth.WaitForSoundFont());
    EXPECT_EQ(synth.ActiveVoices(), 0);
    EXPECT_EQ(synth.ShortMsg(MidiShortMessage(0x90, 60, 100)), kMidiOutOk);
    EXPECT_TRUE(VoicesSoundWithin(synth, 1)) << "piano note on channel 0";
    // All sound off, then the drum channel alone.
    EXPECT_EQ(synth.ShortMsg(MidiShortMessage(0xB0, 120, 0)), kMidiOutOk);
    for (int i = 0; i < 1000 && synth.ActiveVoices() > 0; ++i) QThread::msleep(10);
    ASSERT_EQ(synth.ActiveVoices(), 0);
    EXPECT_EQ(synth.ShortMsg(MidiShortMessage(0x99, 38, 100)), kMidiOutOk);
    EXPECT_TRUE(VoicesSoundWithin(synth, 1)) << "snare on the drum channel";
    EXPECT_EQ(synth.ChannelProgram(0), 0);
    synth.Close();
    return;
  }
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  {
    QFile asound(home.path() + "/.asoundrc");
    ASSERT_TRUE(asound.open(QIODevice::WriteOnly));
    asound.write("pcm.!default {\n  type null\n}\n");
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("TONVALE_SILENT_AUDIO_CHILD", "1");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QFileInfo("/proc/self/exe").symLinkTarget(),
              {"--gtest_filter=MidiOut.FirstNoteOfAChannelSoundsWithoutAProgramChange"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST(MidiOut, SynthesizerRefusesMessagesBeforeItIsOpened) {
  FluidSynthMidiOut synth;  // never opened: no audio is started
  EXPECT_FALSE(synth.IsOpen());
  EXPECT_EQ(synth.ShortMsg(MidiShortMessage(0x90, 60, 64)), kMidiOutNotOpen);
  EXPECT_EQ(synth.Close(), kMidiOutNotOpen);
}

}  // namespace
