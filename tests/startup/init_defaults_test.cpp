/*
 * Runs the start-up initialisation and compares the global settings, tables, paths and player menu
 * it leaves with literal expected values. The tests share process-wide state and have no fixture
 * to reset it, so several first plant wrong values or clear a table, which ties a pass to the
 * InitDefaults call that follows. Two tests go further: one checks that NewScore leaves the tables
 * built at start-up as they are, the other records the MIDI messages sent when the keyboard
 * defaults are applied.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dialogs/song_player_state.h"
#include "model/help_page.h"
#include "editing/block_editor.h"
#include "model/option_defaults.h"
#include "midiin/keyboard_defaults.h"
#include "app/init_defaults.h"
#include "notation/palette_symbols.h"
#include "mainwindow/menu_state.h"
#include "mainwindow/window_controls.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/tip_texts.h"
#include "platform/midi_out.h"
#include "playback/midi_output.h"
#include "platform/user_paths.h"
#include "platform/vb.h"

namespace {

TEST(InitDefaults, ToolbarOfEveryButtonNumber) {
  InitDefaults();
  // Both ends are inclusive, so {11, 13, 1} checks 11, 12 and 13. Numbers 161 to 300 are in no
  // row, so this test says nothing about them.
  struct Range {
    int from, to, toolbar;
  } ranges[] = {
      {-30, -20, 32}, {-19, -10, 31}, {-9, 0, 30},   {1, 10, 0},    {11, 13, 1},   {14, 20, 0},
      {21, 23, 2},    {24, 24, 0},    {25, 37, 1},   {38, 38, 0},   {39, 42, 1},   {43, 44, 0},
      {45, 48, 1},    {49, 54, 2},    {55, 56, 0},   {57, 72, 2},   {73, 77, 0},   {78, 79, 1},
      {80, 82, 2},    {83, 83, 1},    {84, 85, 0},   {86, 87, 1},   {88, 98, 3},   {99, 100, 2},
      {101, 120, 3},  {121, 140, 4},  {141, 160, 5}, {301, 320, 13}, {321, 340, 14},
  };
  for (const Range& r : ranges)
    for (int n = r.from; n <= r.to; ++n) EXPECT_EQ(ButtonToolbarTable(n), r.toolbar) << "a" << n;
  EXPECT_EQ(ButtonToolbarTable(341), 0);  // beyond the buttons: untouched
}

TEST(InitDefaults, PaletteGlyphTables) {
  InitDefaults();
  // The zero rows probe indexes without a glyph: 72 and 121 lie one step outside 73 and 120, the
  // lowest and highest filled indexes listed, and 100 lies just below the filled 101.
  struct Case {
    int index, x, y, glyph;
  } cases[] = {{111, 6, 5, 75},  {77, -5, -5, 120}, {73, 6, 15, 93}, {120, 6, 15, 110},
               {101, 6, 15, 59}, {116, 6, 15, 83},  {100, 0, 0, 0},  {72, 0, 0, 0},
               {121, 0, 0, 0},   {0, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SymbolGlyphTables.OffsetX(c.index), c.x) << c.index;
    EXPECT_EQ(SymbolGlyphTables.OffsetY(c.index), c.y) << c.index;
    EXPECT_EQ(SymbolGlyphTables.Glyph(c.index), c.glyph) << c.index;
  }
}

TEST(InitDefaults, SettingsStartValues) {
  // Each planted value differs from the one expected below, such as 9 against 0.375 for Sz(926),
  // so a setting that InitDefaults skipped would fail.
  Sz(1204) = 8;
  Sz(1109) = 0;
  Sz(1136) = -1;
  Sz(926) = 9;
  StrSz(26) = "bg.bmp";
  BarNumberShow = 1;
  InitDefaults();
  struct Case {
    int index;
    // EXPECT_EQ compares exactly. 0.375 and 0.875 are exact in binary but 1.1 is not, so the
    // expected value must have the same single precision as the setting.
    float value;
  } cases[] = {{1204, 0},   {1180, 0},    {1220, 0},   {1182, 1},   {1238, 1},  {1105, 15},
               {6, 1},      {791, 5},     {793, 0},    {907, 1},    {998, 4},   {916, 2},
               {473, 1},    {795, 127},   {796, 72},   {797, 47},   {229, 0},   {62, 15},
               {299, 100},  {380, 0},     {412, 4},    {413, 4},    {451, 1},   {1109, 1},
               {1117, 2},   {1028, 500},  {1019, 1},   {1136, 0},   {926, 0.375f}, {782, 1.1f},
               {1030, 1},   {922, 1},     {930, 1},    {923, 7},    {924, 0.875f}, {400, 1},
               {320, 120},  {321, 100},   {322, 110},  {323, 90},   {940, 110}, {956, 110},
               {1070, 64},  {1085, 64},   {889, 127},  {890, 0},    {894, 107}, {898, 117},
               {901, 127},  {902, 107},   {903, 117},  {904, 97},   {1064, 64}, {13, 0}};
  for (const Case& c : cases) EXPECT_EQ(Sz(c.index), c.value) << "Sz(" << c.index << ")";
  // The option defaults run last: their beat strengths stand for beats 4..16.
  for (int k = 4; k <= 16; ++k) EXPECT_EQ(Sz(320 + k), 116) << k;
  EXPECT_EQ(StrSz(26), "");
  EXPECT_EQ(BarNumberShow, 0);
  EXPECT_EQ(BackgroundColour, 16777215);
  EXPECT_EQ(SeZiInstance().Value, 12632256);
  EXPECT_EQ(KeyboardFormColour, 12632256);
  EXPECT_EQ(StrSz(34), "");
}

TEST(InitDefaults, InitialChangeMarkIsBuiltBeforeTheOptionDefaults) {
  InitDefaults();
  const ChangeMark& m = ChangeMarkTable(0);
  EXPECT_EQ(m.Used, 1);
  EXPECT_EQ(m.MetreNum, 4);
  EXPECT_EQ(m.MetreDen, 4);
  EXPECT_EQ(m.Tempo, 100);
  EXPECT_EQ(m.BaseOctave, 0);
  const int beats[4] = {120, 100, 110, 90};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(m.BeatStrength[k], beats[k]);
  // Sz(324) to Sz(336) end at 116, yet the mark holds 120 for these beats: it was filled before
  // the option defaults replaced the settings. Built after them, it would hold 116.
  for (size_t k = 4; k <= 16; ++k) EXPECT_EQ(m.BeatStrength[k], 120) << k;
  for (size_t k = 0; k <= 16; ++k) EXPECT_EQ(m.Volume[k], 110) << k;
  // These last four entries are compared with the live settings, so they hold only while nothing
  // later in InitDefaults changes Sz(337) to Sz(340) or Sz(957) to Sz(960).
  for (size_t k = 17; k <= 20; ++k) {
    const int i = static_cast<int>(k);
    EXPECT_EQ(m.BeatStrength[k], vb::CLng(Sz(320 + i)));
    EXPECT_EQ(m.Volume[k], vb::CLng(Sz(940 + i)));
  }
  // Drum rows start at -3 while the array starts at 0, hence the shift: row -3 is index 0 and row
  // 44 is index 47. ASSERT stops at the first mismatch instead of reporting up to 1008.
  for (int v = 0; v <= 20; ++v)
    for (int row = -3; row <= 44; ++row)
      ASSERT_EQ(m.Drum[static_cast<size_t>(row + 3)][static_cast<size_t>(v)], DrumMap(v, row));
  // A literal value is needed as well, because the loop above would also pass if both tables were
  // empty.
  EXPECT_EQ(m.Drum[22 + 3][0], 38);
}

TEST(InitDefaults, TablesAndPaths) {
  // Two Chinese and three Latin characters make 5 characters but 9 bytes in UTF-8, so the count
  // below shows that characters are meant.
  TipTexts(0) = "欢迎abc";
  InitDefaults();
  EXPECT_EQ(Sz(1027), 5);  // characters of the current tip
  // The tip table outlives this test, so the planted text is taken out again.
  TipTexts(0).clear();

  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(RecentFiles(k), "空 白");
    EXPECT_EQ(RecentPianoFiles(k), "空 白");
  }
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(LineSlotOffsets(k), LineSlotTop + k * LineSpacing);
  EXPECT_EQ(ClefOffsets(-1), 0);
  EXPECT_EQ(ClefOffsets(1200), 0);
  EXPECT_EQ(StrSz(25), ProgramDir());
  EXPECT_EQ(AppHelpFile, ProgramDir() + kHelpPageName);  // the page is built beside the program
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(BlockEditor, nullptr);
  EXPECT_EQ(BlockEditor->CopyBz, 0);
  EXPECT_EQ(TextStyles.Entry[3].Name, "黑体");
  EXPECT_EQ(Zoom, 1.0f);
  EXPECT_EQ(ScoreWidth, 10375);
  EXPECT_EQ(NominalColumnWidth, 180);
}

TEST(InitDefaults, EveryPartsStateEntriesStartAtItsFirstLine) {
  // Earlier tests in the same process may have filled the table already; clearing it makes the
  // entries below the work of this call.
  PartStateTable.Clear();
  InitDefaults();
  struct Case {
    int kind, number, block, part, column, line;
  } cases[] = {
      {0, 0, 0, 1, FirstColumn, 0},  {8, 32, 2, 16, FirstColumn, 15}, {4, 10, 1, 7, FirstColumn, 6},
      {9, 0, 0, 1, 0, 0},            {0, 33, 0, 1, 0, 0},             {0, 0, 0, 0, 0, 0},
      {12, 66, 2, 16, 0, 0},
  };
  for (const Case& c : cases) {
    const PartStateEntry& e = PartStateTable(c.kind, c.number, c.block, c.part);
    EXPECT_EQ(e.Column, c.column) << c.kind << "," << c.number << "," << c.block << "," << c.part;
    EXPECT_EQ(e.Line, c.line) << c.kind << "," << c.number << "," << c.block << "," << c.part;
    EXPECT_EQ(e.Flag, 0);
    EXPECT_EQ(e.Row, 0);
  }
}

TEST(InitDefaults, SongPlayerListsTheMidiFilesOfTheCurrentFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The files are created out of name order, one has an upper-case extension, and the last two
  // must not be listed.
  for (const char* name : {"b.mid", "A.MID", "c.d.mid", "notes.txt", "e.midi"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  InitDefaults();
  // The current folder belongs to the whole process, so it is put back before any check can fail
  // and before the temporary folder is deleted.
  QDir::setCurrent(previous);

  // Both sides are made canonical because a temporary folder reached through a symbolic link can
  // have two spellings.
  const std::string folder = QDir(dir.path()).canonicalPath().toStdString();
  EXPECT_EQ(QDir(QString::fromStdString(StrSz(21))).canonicalPath().toStdString(), folder);
  EXPECT_FALSE(StrSz(20).empty());
  EXPECT_EQ(Form2::mnusounds[0].Caption, "A");
  EXPECT_EQ(Form2::mnusounds[1].Caption, "b");
  EXPECT_EQ(Form2::mnusounds[2].Caption, "c.d");  // only the extension goes
  EXPECT_EQ(Form2::SongFiles[2], "c.d.mid");
  EXPECT_EQ(Form2::mnusounds[3].Caption, "");
  EXPECT_EQ(Form2::mnusounds[2].Tag, "2");
  EXPECT_EQ(Form2::SongFolders[0], StrSz(21));
  EXPECT_FALSE(Form2::Loaded);  // unloaded again
  EXPECT_EQ(Sz(1109), 1);
}

TEST(InitDefaults, NewScoreLeavesTheOneTimeTablesAlone) {
  InitDefaults();
  const EditCopy* editor = BlockEditor.get();
  const std::string help = AppHelpFile;
  // Plain auto takes copies of the tables; references would compare each table with itself after
  // NewScore.
  const auto buttons = ButtonToolbarTable;
  const auto glyphs = SymbolGlyphTables.Glyph;
  NewScore();
  NewScore();
  EXPECT_EQ(BlockEditor.get(), editor);
  EXPECT_EQ(AppHelpFile, help);
  for (int n = -30; n <= 2000; ++n) ASSERT_EQ(ButtonToolbarTable(n), buttons(n)) << n;
  for (int i = 0; i <= 2000; ++i) ASSERT_EQ(SymbolGlyphTables.Glyph(i), glyphs(i)) << i;
}

}  // namespace

TEST(KeyboardDefaults, CentresThePanOfEveryChannel) {
  auto out = UseRecordingMidiOut();
  ASSERT_EQ(OpenMidiOut(), 0);
  // Drops whatever opening the port recorded, so the 16 messages counted below come from 预定 alone.
  out->messages.clear();
  预定();
  ASSERT_EQ(out->messages.size(), 16u);
  // 0xB0 + channel is a control change, controller 10 is pan and 64 its centre; channel 9 gives
  // 0xB9. The messages must also arrive in channel order.
  for (int channel = 0; channel < 16; ++channel)
    EXPECT_EQ(out->messages[static_cast<size_t>(channel)].message, MidiShortMessage(0xB0 + channel, 10, 64))
        << "channel " << channel;
  EXPECT_EQ(Sz(1064), 64);
  EXPECT_EQ(Sz(796), 72);
}
