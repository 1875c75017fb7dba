// The song player's board, playlists, continuous play, slide show and hidden
// views, against devices that only record what they are asked to play.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "dialogs/song_player_state.h"
#include "model/message_texts.h"
#include "model/score_grid.h"
#include "platform/midi_file_player.h"
#include "platform/user_paths.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"
#include "fifo_watchdog.h"
#include "write_failure.h"

namespace {

class FakeDevice : public SongDevice {
 public:
  SongOpen Open(const std::string& path) override {
    file = path;
    open = QFile::exists(QString::fromStdString(path));
    if (open) opened.push_back(path.substr(path.rfind('/') + 1));
    playing = false;
    return open ? SongOpen::Opened : SongOpen::NotAMidiFile;
  }
  bool Play() override {
    playing = open;
    return open;
  }
  void Stop() override { playing = false; }
  void Close() override {
    open = false;
    playing = false;
  }
  SongDeviceMode Mode() override {
    if (!open) return SongDeviceMode::NotReady;
    return playing ? SongDeviceMode::Playing : SongDeviceMode::Stopped;
  }
  std::string FileName() const override { return file; }

  std::string file;
  bool open = false, playing = false;
  std::vector<std::string> opened;
};

std::string Name(int i) {
  char n[16];
  std::snprintf(n, sizeof n, "s%03d.mid", i);
  return n;
}

class SongPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    SetMessageTexts();
    InstallScriptedPrompter();
    InstallScriptedFileDialogs();
    Form2::MMControl1 = &control;
    Form2::MidiAlias = &alias;
    Form2::MainWindowState = nullptr;
    Sz(1109) = 1;
    Sz(300) = 0;
    Sz(232) = 0;
    Sz(231) = 0;
    Sz(917) = 0;
    Sz(920) = 0;
    Sz(996) = 0;
    Sz(792) = 0;
    Sz(791) = 5;
    Sz(786) = 0;
    Sz(787) = 0;
    StrSz(20).clear();
    StrSz(7).clear();
    Form2::Loaded = false;
    Form2::PictureFiles = {};
    Form2::PictureCount = 0;
    Form2::PicturePos = 1;
    Form2::SlideMode = 0;
    Form2::Picture1 = {};
    for (int n = 0; n < Form2::kPlaylists; ++n) QFile::remove(QString::fromStdString(Form2::PlaylistFile(n)));
  }
  void TearDown() override {
    Form2::Unload();
    Form2::MMControl1 = nullptr;
    Form2::MidiAlias = nullptr;
    for (int n = 0; n < Form2::kPlaylists; ++n) QFile::remove(QString::fromStdString(Form2::PlaylistFile(n)));
  }
  // A folder of count songs s000.mid.. (and a file that is no song).
  std::string Folder(int count, const std::string& sub = "songs") {
    QDir(dir.path()).mkpath(QString::fromStdString(sub));
    const std::string folder = dir.filePath(QString::fromStdString(sub)).toStdString();
    for (int i = 0; i < count; ++i) Touch(folder + "/" + Name(i));
    Touch(folder + "/notes.txt");
    return folder;
  }
  static void Touch(const std::string& path) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void ShowFolder(const std::string& folder) {
    Form2::Dir1Path = folder;
    Form2::Dir1_Change();
  }
  static int Filled() {
    int n = 0;
    for (const auto& b : Form2::mnusounds) n += b.Caption.empty() ? 0 : 1;
    return n;
  }
  static void WritePlaylist(int n, const std::string& text) {
    QFile f(QString::fromStdString(Form2::PlaylistFile(n)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  static std::string ReadPlaylist(int n) {
    QFile f(QString::fromStdString(Form2::PlaylistFile(n)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
  }
  static void ShowPlaylist(int n) {
    Form2::VScroll1Value = n;
    Form2::VScroll1_Change();
  }

  QTemporaryDir dir;
  FakeDevice control, alias;
};

// Next page: what the board shows and Sz(3) after each click, by how many
// songs the folder holds.
TEST_F(SongPlayerTest, NextPageWalksThePagesOfAFolder) {
  struct Case {
    int songs;
    int filledAfterFirst;   // buttons filled after one click
    std::string firstTag;   // tag of button 0 then
    float pageAfterFirst;   // Sz(3)
  } cases[] = {
      {50, 50, "0", -1},   // no song 50: the board stays, never empty
      {73, 23, "50", -1},  // songs 50..72 on buttons 0..22
      {120, 50, "50", 1},
      {3, 3, "0", -1},     // fewer than 50: the board stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.songs);
    ShowFolder(Folder(c.songs, "f" + std::to_string(c.songs)));
    EXPECT_EQ(Filled(), std::min(c.songs, 50)) << c.songs;
    Form2::SSCommand2_Click();
    EXPECT_EQ(Filled(), c.filledAfterFirst) << c.songs;
    if (c.filledAfterFirst > 0) {
      EXPECT_EQ(Form2::mnusounds[0].Tag, c.firstTag) << c.songs;
    }
    EXPECT_EQ(Sz(3), c.pageAfterFirst) << c.songs;
    if (c.pageAfterFirst == -1) {
      Form2::SSCommand2_Click();  // back to the first page
      EXPECT_EQ(Filled(), std::min(c.songs, 50)) << c.songs;
      EXPECT_EQ(Form2::mnusounds[0].Tag, "0");
      EXPECT_EQ(Form2::mnusounds[49 < c.songs ? 49 : c.songs - 1].Tag,
                std::to_string(49 < c.songs ? 49 : c.songs - 1));
      EXPECT_EQ(Sz(3), 0);
    }
  }
}

// A full last page is the last page: the click after it shows the first
// page, in continuous play too.
TEST_F(SongPlayerTest, AFullLastPageLeadsBackToTheFirstPage) {
  ShowFolder(Folder(100));
  Form2::SSCommand2_Click();
  EXPECT_EQ(Form2::mnusounds[0].Tag, "50");
  EXPECT_EQ(Form2::mnusounds[49].Tag, "99");
  EXPECT_EQ(Sz(3), -1);
  Form2::SSCommand2_Click();
  EXPECT_EQ(Form2::mnusounds[0].Tag, "0");
  EXPECT_EQ(Sz(3), 0);

  // Song 99 ends: play goes on with song 0, never an empty board.
  Form2::SSCommand2_Click();
  Sz(231) = 49;
  Form2::SSCommand5_Click();
  Form2::Timer1_Timer();
  EXPECT_EQ(alias.opened.back(), Name(99));
  alias.playing = false;
  Form2::Timer1_Timer();
  EXPECT_EQ(alias.opened.back(), Name(0));
  EXPECT_EQ(Filled(), 50);
}

TEST_F(SongPlayerTest, ShortPlaylistIgnoresNextPage) {
  const std::string folder = Folder(2);
  WritePlaylist(3, "\"" + folder + "\",\"" + Name(0) + "\"\r\n\"" + folder + "\",\"" + Name(1) + "\"\r\n");
  ShowPlaylist(3);
  EXPECT_EQ(Form2::SSPanel1Caption, "Disc 3");
  EXPECT_EQ(Filled(), 2);
  EXPECT_EQ(Sz(3), -2);
  Form2::SSCommand2_Click();
  EXPECT_EQ(Filled(), 2);
  EXPECT_EQ(Form2::mnusounds[1].Caption, "s001");
}

// A file name with a further dot shows up to its extension and plays under
// its real name; ".MID" in capitals is listed too.
TEST_F(SongPlayerTest, SongsWithDotsAndCapitalExtensionsPlay) {
  const std::string folder = Folder(0);
  Touch(folder + "/op.12 no.3.MID");
  ShowFolder(folder);
  ASSERT_EQ(Form2::mnusounds[0].Caption, "op.12 no.3");
  Form2::mnusounds_Click(0);
  EXPECT_EQ(control.FileName(), folder + "/op.12 no.3.MID");  // blanks are data too
  EXPECT_TRUE(control.playing);
  EXPECT_EQ(Form2::Caption, "快乐点歌台 - " + folder + "/op.12 no.3.MID");
  EXPECT_TRUE(Form2::mnusounds[0].Underline);
}

TEST_F(SongPlayerTest, PlaylistsAreWrittenAsQuotedLinesAndRemovalMovesSongsUp) {
  const std::string folder = Folder(4);
  ShowFolder(folder);
  Form2::PlaylistPath = Form2::PlaylistFile(1);
  for (int b : {0, 2, 3}) {
    ASSERT_TRUE(Form2::mnusounds_MouseDown(b, false));
    Form2::Image_DragDrop();
  }
  EXPECT_FALSE(Form2::mnusounds_MouseDown(0, true));  // the left button plays, it drags nothing
  EXPECT_EQ(Filled(), 5 - 1);                         // the folder is still shown
  const std::string line0 = "\"" + folder + "\",\"s000.mid\"\r\n";
  EXPECT_EQ(ReadPlaylist(1), line0 + "\"" + folder + "\",\"s002.mid\"\r\n\"" + folder + "\",\"s003.mid\"\r\n");

  ShowPlaylist(1);
  ASSERT_EQ(Filled(), 3);
  ASSERT_TRUE(Form2::mnusounds_MouseDown(1, false));  // s002, tag 1
  Form2::SSCommand4_DragDrop();
  EXPECT_EQ(ReadPlaylist(1), line0 + "\"" + folder + "\",\"s003.mid\"\r\n");
  EXPECT_EQ(Form2::mnusounds[1].Caption, "s003");
  EXPECT_EQ(Form2::mnusounds[2].Caption, "");
}

// A playlist the system refuses to write (a disk with no room left, or a
// file-size limit) keeps its old lines, and the box says what happened.
TEST_F(SongPlayerTest, AFailedPlaylistWriteKeepsTheOldListAndSaysWhy) {
  // The process as the program runs (its start keeps it alive at a file-size
  // limit), then the board as every test here starts it.
  RunEditorStart();
  SetUp();
  const std::string folder = Folder(2);
  ShowFolder(folder);
  const std::string oldList = "\"/a\",\"x.mid\"\r\n";
  for (const FailureKind kind : AvailableFailureKinds()) {
    SCOPED_TRACE(FailureKindName(kind));
    const std::string disk = dir.filePath("disk").toStdString();
    std::unique_ptr<SmallDisk> small;
    if (kind == FailureKind::FullDisk) {
      small = std::make_unique<SmallDisk>(disk);
      ASSERT_TRUE(small->Mounted());
    }
    QDir().mkpath(QString::fromStdString(disk));
    Form2::PlaylistPath = disk + "/midi1";
    {
      QFile f(QString::fromStdString(Form2::PlaylistPath));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(oldList.data(), static_cast<qint64>(oldList.size()));
    }
    if (small) small->Fill();
    Boxes().shown.clear();
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (kind == FailureKind::FileSizeLimit) limit = std::make_unique<FileSizeLimit>(oldList.size() + 4);
      ASSERT_TRUE(Form2::mnusounds_MouseDown(1, false));
      Form2::Image_DragDrop();
    }
    ASSERT_EQ(Boxes().shown.size(), 1u);
    EXPECT_EQ(Boxes().shown[0].prompt, "金盘文件无法写入：" + Form2::PlaylistPath + "\n" +
                                           (kind == FailureKind::FullDisk
                                                ? "磁盘已满，请腾出磁盘空间，或者保存到别的磁盘上。"
                                                : "文件太大，超出了本系统允许的文件大小，请放宽文件大小的限制（ulimit -f），或者保存到别的磁盘上。"));
    QFile f(QString::fromStdString(Form2::PlaylistPath));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), oldList);
  }
}

// A playlist write that was cut short (the program killed before its
// temporary file took the list's name) leaves that temporary file beside the
// list: showing the list removes it, and so does writing the list again.
// Files that only look alike stay.
TEST_F(SongPlayerTest, LeftoversOfACutShortPlaylistWriteGo) {
  const std::string folder = Folder(2);
  ShowFolder(folder);
  WritePlaylist(1, "\"/a\",\"x.mid\"\r\n");
  const std::string list = Form2::PlaylistFile(1);
  const std::string leftover = list + ".tonvale-save-Ab12Cd";
  const std::vector<std::string> alike = {list + ".tonvale-save-Ab12C", list + ".backup",
                                          Form2::PlaylistFile(2) + ".tonvale-save-Ab12Cd"};
  auto plant = [](const std::string& name, const char* bytes) {
    QFile f(QString::fromStdString(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  for (const std::string& name : alike) plant(name, "mine");
  struct Use {
    const char* name;
    std::function<void()> act;
  } uses[] = {
      {"shown", [&] { ShowPlaylist(1); }},
      {"written",
       [&] {
         ShowFolder(folder);
         Form2::PlaylistPath = list;
         ASSERT_TRUE(Form2::mnusounds_MouseDown(1, false));
         Form2::Image_DragDrop();
       }},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name);
    plant(leftover, "cut short");
    use.act();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(leftover)));
    for (const std::string& name : alike) {
      QFile f(QString::fromStdString(name));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
      EXPECT_EQ(f.readAll().toStdString(), "mine") << name;
    }
  }
  EXPECT_NE(ReadPlaylist(1).find("s001.mid"), std::string::npos);
  for (const std::string& name : alike) QFile::remove(QString::fromStdString(name));
}

TEST_F(SongPlayerTest, DamagedLinesAreSkippedAndAFullPlaylistSaysSo) {
  WritePlaylist(2, "\"/a\",\"x.mid\"\r\n\"/a\"\r\nnot a line\r\n\"/a\",\"\"\r\n\"/b\",\"y.mid\"\r\n");
  const auto songs = Form2::ReadPlaylistFile(Form2::PlaylistFile(2));
  ASSERT_EQ(songs.size(), 2u);
  EXPECT_EQ(songs[1].Folder, "/b");

  std::string full;
  for (int i = 0; i < 600; ++i) full += "\"/f\",\"" + Name(i) + "\"\r\n";
  WritePlaylist(0, full);
  ShowPlaylist(0);
  EXPECT_EQ(Form2::PlaylistTable[0][499].File, Name(499));
  EXPECT_TRUE(Form2::PlaylistTable[0][500].File.empty());

  const std::string folder = Folder(1);
  ShowFolder(folder);
  ASSERT_TRUE(Form2::mnusounds_MouseDown(0, false));
  Boxes().shown.clear();
  Form2::Image_DragDrop();
  ASSERT_EQ(Boxes().shown.size(), 1u);
  EXPECT_NE(Boxes().shown[0].prompt.find("500"), std::string::npos);
  EXPECT_EQ(ReadPlaylist(0), full);  // the file stays as it was
}

// Continuous play: the next song starts at the first poll after the one
// before has stopped; after the last song play goes on with the first page.
TEST_F(SongPlayerTest, ContinuousPlayGoesOnSongAfterSong) {
  ShowFolder(Folder(3));
  Form2::SSCommand5_Click();
  ASSERT_EQ(Sz(300), 1);
  EXPECT_TRUE(Form2::ContinuousPressed);
  std::vector<std::string> expected;
  for (int song : {0, 1, 2, 0, 1}) {
    Form2::Timer1_Timer();  // the poll after the end of the song before
    expected.push_back(Name(song));
    EXPECT_EQ(alias.opened, expected);
    EXPECT_TRUE(Form2::mnusounds[static_cast<size_t>(song)].Underline);
    Form2::Timer1_Timer();  // still playing: nothing new starts
    EXPECT_EQ(alias.opened.size(), expected.size());
    alias.playing = false;  // the song ends
  }
  // A click stops the song that plays; the next poll starts the clicked one.
  Form2::Timer1_Timer();
  ASSERT_TRUE(alias.playing);
  Form2::mnusounds_Click(0);
  EXPECT_FALSE(alias.open);
  Form2::Timer1_Timer();
  EXPECT_EQ(alias.opened.back(), Name(0));
  EXPECT_TRUE(alias.playing);

  Form2::SSCommand5_Click();  // off: the song stops
  EXPECT_EQ(Sz(300), 0);
  EXPECT_FALSE(alias.open);
  EXPECT_EQ(Sz(232), 0);
}

// The title names the song that plays, clicked or in continuous play, and
// none once it has ended or play was switched off.
TEST_F(SongPlayerTest, TitleNamesTheSongThatPlays) {
  const std::string folder = Folder(2);
  ShowFolder(folder);
  EXPECT_EQ(Form2::Caption, "快乐点歌台");
  Form2::mnusounds_Click(1);
  EXPECT_EQ(Form2::Caption, "快乐点歌台 - " + folder + "/" + Name(1));
  Form2::Timer1_Timer();
  EXPECT_EQ(Form2::Caption, "快乐点歌台 - " + folder + "/" + Name(1));
  control.playing = false;  // the song ends
  Form2::Timer1_Timer();
  EXPECT_EQ(Form2::Caption, "快乐点歌台");

  Form2::SSCommand5_Click();
  Sz(231) = 0;
  for (int song : {0, 1}) {
    Form2::Timer1_Timer();
    EXPECT_EQ(Form2::Caption, "快乐点歌台 - " + folder + "/" + Name(song));
    alias.playing = false;
  }
  Form2::Timer1_Timer();
  Form2::SSCommand5_Click();
  EXPECT_EQ(Form2::Caption, "快乐点歌台");
}

TEST_F(SongPlayerTest, ContinuousPlaySkipsASongThatCannotBeRead) {
  const std::string folder = Folder(2);
  ShowFolder(folder);
  QFile::remove(QString::fromStdString(folder + "/" + Name(0)));
  Form2::SSCommand5_Click();
  Form2::Timer1_Timer();
  EXPECT_TRUE(alias.opened.empty());
  Form2::Timer1_Timer();
  EXPECT_EQ(alias.opened, std::vector<std::string>{Name(1)});
}

// Closing the player stops its songs and hands back to the main window.
TEST_F(SongPlayerTest, ClosingStopsPlayAndReturnsToTheMainWindow) {
  std::vector<std::pair<bool, bool>> states;
  Form2::MainWindowState = [&](bool shown, bool enabled) { states.push_back({shown, enabled}); };
  ShowFolder(Folder(1));
  Form2::SSCommand5_Click();
  Form2::Timer1_Timer();
  ASSERT_TRUE(alias.playing);
  Form2::SSCommand1_Click();
  EXPECT_FALSE(Form2::Loaded);
  EXPECT_FALSE(alias.open);
  EXPECT_EQ(Sz(300), 0);
  EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

QImage Picture(int height, QRgb colour) {
  QImage p(40, height, QImage::Format_RGB32);
  p.fill(colour);
  return p;
}

// The slide show: with two pictures the newest passes twice, then the
// older, then the newest again.
TEST_F(SongPlayerTest, SlideShowShowsNewestNewestOlderNewestOlder) {
  const std::string older = dir.filePath("older.png").toStdString();
  const std::string newest = dir.filePath("newest.png").toStdString();
  ASSERT_TRUE(Picture(16, 0xff0000).save(QString::fromStdString(older)));
  ASSERT_TRUE(Picture(16, 0x00ff00).save(QString::fromStdString(newest)));
  Form2::Form_Load();
  Dialogs().answers = {older, newest};
  Form2::SSCommand4_MouseUp(true);
  Form2::SSCommand4_MouseUp(true);
  EXPECT_EQ(Form2::PictureCount, 2);
  EXPECT_EQ(Sz(792), 1);
  EXPECT_TRUE(Form2::SlideBoxesVisible);
  EXPECT_FALSE(Form2::Image1Visible);
  EXPECT_EQ(Dialogs().shown[0].Title, "调入美景");

  Sz(791) = 1;  // 80 steps a picture
  std::vector<std::string> shown;
  auto front = [] { return Form2::Picture1[static_cast<size_t>(Form2::SlideFront)].File; };
  Form2::Timer2_Timer();
  shown.push_back(front());
  for (int tick = 0; tick < 4 * 80 + 10 && shown.size() < 5; ++tick) {
    const std::string before = front();
    const int frontBefore = Form2::SlideFront;
    Form2::Timer2_Timer();
    if (Form2::SlideFront != frontBefore) shown.push_back(front());
    (void)before;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{newest, newest, older, newest, older}));

  // Any other button: held, hidden (discs shown), running again.
  Form2::SSCommand4_MouseUp(false);
  EXPECT_EQ(Sz(792), 2);
  const int32_t top = Form2::Picture1[0].Top;
  Form2::Timer2_Timer();
  EXPECT_EQ(Form2::Picture1[0].Top, top);
  Form2::SSCommand4_MouseUp(false);
  EXPECT_EQ(Sz(792), 3);
  EXPECT_TRUE(Form2::Image1Visible);
  EXPECT_FALSE(Form2::SlideBoxesVisible);
  Form2::SSCommand4_MouseUp(false);
  EXPECT_EQ(Sz(792), 1);
}

// A FIFO or a folder chosen as a slide-show picture: refused at once with a
// message (a FIFO's open would wait for ever), the pictures as they were.
TEST_F(SongPlayerTest, AFifoOrAFolderIsNoPicture) {
  const std::string fifo = dir.filePath("管道.bmp").toStdString(), folder = dir.filePath("夹.bmp").toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  for (const std::string& path : {fifo, folder}) {
    SCOPED_TRACE(path);
    Boxes().shown.clear();
    Dialogs().answers = {path};
    QElapsedTimer clock;
    clock.start();
    {
      FifoWatchdog watchdog(fifo);
      Form2::SSCommand4_MouseUp(true);
    }
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(Form2::PictureCount, 0);
    ASSERT_EQ(Boxes().shown.size(), 1u);
    EXPECT_EQ(Boxes().shown[0].prompt, "无法调入图片：这是一个文件夹或者特殊文件，不是普通的文件。\n" + path);
  }
}

TEST_F(SongPlayerTest, OnePictureStaysAtTheTopLeft) {
  const std::string only = dir.filePath("only.png").toStdString();
  ASSERT_TRUE(Picture(16, 0x0000ff).save(QString::fromStdString(only)));
  Dialogs().answers = {std::string(dir.filePath("missing.png").toStdString()), only};
  Form2::SSCommand4_MouseUp(true);  // a file that cannot be read changes nothing
  EXPECT_EQ(Form2::PictureCount, 0);
  EXPECT_EQ(Sz(792), 0);
  Form2::SSCommand4_MouseUp(true);
  for (int tick = 0; tick < 500; ++tick) Form2::Timer2_Timer();
  EXPECT_EQ(Form2::Picture1[0].Top, 0);
  EXPECT_EQ(Form2::Picture1[0].Left, 0);
  EXPECT_EQ(Form2::Picture1[0].File, only);
}

TEST_F(SongPlayerTest, SpeedZonesKeepTheDivisorWithinOneToTen) {
  for (int i = 0; i < 8; ++i) Form2::Label1_Click(0);
  EXPECT_EQ(Sz(791), 10);
  for (int i = 0; i < 12; ++i) Form2::Label1_Click(1);
  EXPECT_EQ(Sz(791), 1);
}

// The hidden key sequence switches the picture-only view only when entered
// exactly.
TEST_F(SongPlayerTest, HiddenKeySequenceSwitchesThePictureOnlyView) {
  const int a = Form2::kHiddenFirstKey, b = Form2::kHiddenSecondKey;
  struct Case {
    std::vector<int> keys;
    float view;
  } cases[] = {
      {{a, a, b}, 1},
      {{a, a, b, a, a, b}, 0},
      {{a, a, a, b}, 0},      // a third first digit overshoots
      {{a, 'X', a, b}, 0},    // another key in between clears the count
      {{b, a, a, b}, 1},
      {{a, a, b, b}, 1},      // a lone second digit only clears
  };
  for (const Case& c : cases) {
    Sz(786) = 0;
    Sz(787) = 0;
    for (int key : c.keys) Form2::Form_KeyDown(key);
    EXPECT_EQ(Sz(786), c.view) << c.keys.size();
    EXPECT_EQ(Form2::BoardVisible, c.view == 0);
    EXPECT_EQ(Form2::Maximised, c.view == 1);
  }
}

TEST_F(SongPlayerTest, PointerZonesRevealTheHiddenControls) {
  WritePlaylist(4, "\"/x\",\"a.mid\"\r\n");
  Form2::VScroll1Value = 4;
  struct Case {
    int x, y;
    bool folders, chooser, speed;
  } cases[] = {
      {100, 5300, true, false, false},  {1200, 5300, false, false, false},
      {7100, 6000, false, true, false}, {7020, 6000, false, false, false},
      {300, 100, false, false, true},   {6800, 100, false, false, true},
      {3000, 100, false, false, false}, {300, 200, false, false, false},
  };
  for (const Case& c : cases) {
    Form2::Form_MouseMove(c.x, c.y);
    EXPECT_EQ(Form2::Dir1Visible, c.folders) << c.x << "," << c.y;
    EXPECT_EQ(Form2::ChooserVisible, c.chooser) << c.x << "," << c.y;
    EXPECT_EQ(Form2::SpeedZonesVisible, c.speed) << c.x << "," << c.y;
  }
  // Pointing at the chooser showed its playlist.
  EXPECT_EQ(Sz(995), 1);
  EXPECT_EQ(Form2::mnusounds[0].Caption, "a");
}

}  // namespace
