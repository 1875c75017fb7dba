// Pages made as a user makes them, from a seed: the editor as main starts it
// takes a new score through its wizard (a template, the heading filled in),
// then clicks, keys and dialogs put on it what a user puts on a page: notes
// and chords with every sign, seconds and clusters, dotted values, marks
// from the palettes and from the tools (on chords that move for their
// signs), octave lines above and below, hairpins, voltas, bar lines and
// repeats, slurs, ties and tuplet brackets (slurs over tied notes among
// them), rests between chords, texts, two verses (Chinese and Latin) typed
// into the lyric boxes, numbered notation clicked and typed, chords played
// on the MIDI keyboard, a key signature, A4 or 16K paper. Then the page is
// changed as users change what they wrote: symbols deleted with a double
// click, a note dragged to another row or column, columns inserted or
// deleted, steps undone and redone (each kind with dice of its own, after
// what made the page, so that a seed's page stays as it was made). Each page
// is then audited on the window and on every printed page: nothing is drawn
// over anything it does not belong to, and the window and the paper put
// every item in the same place.
// A failure names the seed, what was done, and where a picture of the page
// and the score were kept.
//
// make test runs the seeds of kSeeds; TONVALE_PAGE_SEEDS=n runs n seeds from
// TONVALE_PAGE_SEED_FIRST (make fuzz runs many), TONVALE_PAGE_SEED=s one;
// TONVALE_PAGE_STEPS prints what made each page, failed or not;
// TONVALE_PAGE_RESTS=0 leaves out the rests between chords (the pages made
// before rests were among them);
// TONVALE_PAGE_TEMPLATE=k puts every page on the wizard's template k;
// TONVALE_PAGE_CHANGES=0 leaves each page as it was made.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dialog_controls.h"
#include "drawn_ink.h"
#include "ink_collisions.h"
#include "dialogs/print_windows.h"
#include "editing/entry_cursor.h"
#include "engraving/redraw_score.h"
#include "mainwindow/input_modes.h"
#include "mainwindow/main_window.h"
#include "mainwindow/window_controls.h"
#include "editing/tool_state.h"
#include "midiin/midi_input.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/option_settings.h"
#include "model/page_coordinates.h"
#include "model/page_settings.h"
#include "model/page_table.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "page_input_fixture.h"
#include "platform/message_box.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"
#include "platform/user_paths.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"

namespace {

// The seeds make test runs (a few seconds in all). Seed 24 writes a cluster
// with signs two columns after a bar line; seeds 19, 24 and 33 Latin verses
// with wide letters; seed 43 two labelled staves joined by a bracket on 16K
// paper; seed 1061 a beamed chord on the first note column, right after the
// metre; seed 30 an octave line above a high chord whose top head has a
// sign; seed 53046 two verses under numbered notes alone over the next
// system, whose bar lines stand the staff's height though its staff lines
// are hidden.
const std::vector<uint32_t> kSeeds = {19, 24, 30, 33, 43, 165, 1061, 53046};

// A seeded choice that gives the same page from the same seed with every
// standard library.
class Dice {
 public:
  explicit Dice(uint32_t seed) : g_(seed) {}
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(g_() % static_cast<uint32_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Below(static_cast<int>(v.size())))]; }

 private:
  std::mt19937 g_;
};

// Column ranges already taken on one side of a line's staff (above or
// below): a user puts one thing there at a time.
class Taken {
 public:
  bool Free(int from, int to) const {
    for (const auto& [a, b] : spans_)
      if (from <= b && to >= a) return false;
    return true;
  }
  void Take(int from, int to) { spans_.emplace_back(from, to); }

 private:
  std::vector<std::pair<int, int>> spans_;
};

// What a line got: the columns of its chords (with their rows) and what
// stands over and under it.
struct LineMade {
  bool numbered = false;
  std::vector<int> columns;                  // chords or digits, left to right
  std::map<int, std::pair<int, int>> rows;   // column: top and bottom row of its chord
  Taken above, below;
};

// The rows on which a tie may join the chord of column c0 to that of
// column next on shown line p: the pitches both hold (the digits' row of
// numbered notes).
std::vector<int> SharedRows(const LineMade& line, int p, int c0, int next) {
  if (line.numbered) return {23};
  std::vector<int> shared;
  const auto [top, bottom] = line.rows.at(c0);
  for (int r = top; r <= bottom; ++r)
    if (Cells(c0, r, LineMap(p)).符号类别 == 5 && Cells(next, r, LineMap(p)).符号类别 == 5) shared.push_back(r);
  return shared;
}

const char* const kTitles[] = {"小星星", "茉莉花", "春天在哪里", "歌声与微笑"};
const char* const kComposers[] = {"王一", "李二", "张三丰", "赵四"};
const char* const kLyricists[] = {"刘五", "陈六", "周七", "吴八"};
const char* const kTexts[] = {"mp", "cresc.", "稍慢", "rit.", "a tempo", "f", "渐慢", "dolce", "mf"};
const std::string kHanzi = "一闪亮晶满天都是小星挂在上放光明好像许多眼睛春风吹绿江南岸";
const char* const kLatin[] = {"Twin", "kle", "twin", "kle", "lit", "tle", "star", "how", "I", "won", "der",
                              "what", "you", "are", "up", "a", "bove", "the", "world", "so", "high"};

class GeneratedPagesTest : public PageInputTest {
 protected:
  void BeforeStart() override {
    // The MIDI keyboard is a scripted one, the saved device.
    MidiInScript = &midiIn_;
    QFile ini(QString::fromStdString(UserFile("MidiPort.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("0,\"Scripted keyboard\"\r\n");
  }
  void TearDown() override {
    MidiInScript = nullptr;
    PageInputTest::TearDown();
  }

  // --- entry, as a user enters --------------------------------------------

  void Step(const std::string& what) { steps_.push_back(what); }

  void PressKey(const std::string& key) {
    QAction* action = w->ButtonAction(key);
    ASSERT_NE(action, nullptr) << key;
    ASSERT_TRUE(action->isEnabled()) << key;
    action->trigger();
  }
  void Menu(const std::string& name) {
    QAction* action = w->MenuAction(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  // Whether a click on the cell of the shown line p reaches that cell (a
  // user sees where the pointer's sprite stands): rows far under a line may
  // belong to the line below.
  bool Lands(int column, int row, int p) {
    const QPoint at = At(column, row, LineMap(p));
    const double x = at.x() * 15.0, y = at.y() * 15.0;
    const std::optional<int> shown = LineFromY(static_cast<int>(Sz(kFirstShown)), y);
    const std::optional<double> r = RowFromY(static_cast<int>(Sz(kFirstShown)), y);
    return shown && *shown == p && r && std::lround(*r) == row && ColumnFromX(x, LineMap(p)) == column;
  }
  // A click on the cell of the shown line p; false (and no click) where it
  // would reach another cell.
  bool ClickAt(int column, int row, int p) {
    if (!Lands(column, row, p)) return false;
    QTest::mouseClick(w->Page(), Qt::LeftButton, {}, At(column, row, LineMap(p)));
    return true;
  }
  static bool BarAt(int column, int p) { return Cells(column, 45, LineMap(p)).符号类别 != 0; }
  static double ColumnX(int column, int p) { return XFromColumn(column, LineMap(p)); }
  // Whether a bar line clicked at the column of the shown line p, which the
  // bar tool writes into every line of the system, meets nothing there.
  static bool BarFits(int column, int p) {
    const int staves = std::max(1, static_cast<int>(Sz(kVoices)));
    const int first = LineMap(p) / staves * staves;
    for (int l = first; l < first + staves; ++l)
      for (int c = column - 1; c <= column + 1; ++c)
        if (Cells(c, 46, l).符号类别 != 0) return false;
    return true;
  }

  // The top and bottom (twips) of what the window shows of the shown line p
  // between left and right (staff lines included, verses not): the room a
  // user sees there.
  static std::pair<double, double> InkOver(int p, double left, double right) {
    RecordingSurface look(15.0);
    Surface* const saved = MainSurface;
    const int32_t savedPage = CurrentPage;
    const PageRecord savedRecord = PageTable(0);
    MainSurface = &look;
    DrawShownPage(false);
    MainSurface = saved;
    CurrentPage = savedPage;
    PageTable(0) = savedRecord;
    double top = YFromRowLine(19, p), bottom = YFromRowLine(27, p);
    for (const Drawn& d : WhatWasDrawn(look)) {
      const InkKind k = d.tag.kind;
      if (d.tag.shown != p || d.white || d.ink.isEmpty() || k == InkKind::kEditing || k == InkKind::kLyric ||
          k == InkKind::kLabel || d.ink.right() < left || d.ink.left() > right)
        continue;
      top = std::min(top, d.ink.top());
      bottom = std::max(bottom, d.ink.bottom());
    }
    return {top, bottom};
  }
  // The row of the shown line p at which an item reaching `half` twips up
  // and down from its row's place stands clear above (or below) what the
  // window shows between left and right.
  static int ClearRow(int p, double left, double right, bool up, double half) {
    const auto [top, bottom] = InkOver(p, left, right);
    const double y0 = YFromRowLine(0, p), margin = 45;
    return up ? static_cast<int>(std::floor((top - half - margin - y0) / RowSpacing))
              : static_cast<int>(std::ceil((bottom + half + margin - y0) / RowSpacing));
  }

  // A new score through the wizard: a template, the style, the heading.
  void NewScoreFromWizard(Dice& d) {
    if (Sz(kScoreModified) != 0) Boxes().answers.push_back(kNo);
    int templ = d.Chance(70) ? 0 : d.Pick(std::vector<int>{1, 2, 3});
    // TONVALE_PAGE_TEMPLATE=k makes every page on the wizard's template k
    // (1: the piano's two staves), the dice drawn as before.
    if (const char* forced = std::getenv("TONVALE_PAGE_TEMPLATE")) templ = std::atoi(forced);
    const bool style2 = d.Chance(25);
    // The bar lines the wizard lays (none, or three, four or six bars a line).
    const int rule = d.Pick(std::vector<int>{0, 0, 1, 2, 3});
    const std::string title = kTitles[d.Below(4)], composer = kComposers[d.Below(4)], lyricist = kLyricists[d.Below(4)];
    QueueDialogScript([=](QDialog& wizard) {
      ::Click(wizard, QString("Option1(%1)").arg(templ));
      if (style2) ::Click(wizard, "Option4");
      for (const auto& [box, text] : {std::pair<const char*, std::string>{"Text4", title}, {"Text1", composer},
                                      {"Text2", lyricist}}) {
        auto* edit = Child<QLineEdit>(wizard, box);
        if (!edit) continue;
        edit->setFocus();
        edit->end(false);
        TypeKeys(edit, QString::fromStdString(text));
      }
      // The rule chosen with the keyboard in its list.
      if (auto* rules = Child<QComboBox>(wizard, "Combo1")) {
        rules->setFocus();
        QTest::keyClick(rules, rule == 0 ? Qt::Key_Up : Qt::Key_Down);
        for (int guard = 0; rules->currentIndex() != rule && guard < 8; ++guard)
          QTest::keyClick(rules, rules->currentIndex() < rule ? Qt::Key_Down : Qt::Key_Up);
      }
      ::Click(wizard, "OKButton");
    });
    Menu("opennew");
    Step("new score: template " + std::to_string(templ) + (style2 ? ", style 2" : "") + ", bar rule " +
         std::to_string(rule) + ", title " + title +
         ", music by " + composer + ", words by " + lyricist);
  }

  void ChoosePaper(Dice& d) {
    if (!d.Chance(40)) return;
    Menu("dysz");
    QDialog* setup = PageSetupWindow();
    ASSERT_NE(setup, nullptr);
    ::Click(*setup, "Option1(1)");
    setup->close();
    ASSERT_EQ(Sz(kPaper16K), 1);
    Step("16K paper in the page setup");
  }

  // Part labels typed into their dialog for a score of more than one part,
  // short ones and long ones. They are chosen by dice of their own, so that
  // a seed's notes stay what they were before labels were typed.
  void LabelParts(uint32_t seed) {
    const int parts = static_cast<int>(Sz(kVoices));
    Dice d(seed * 2654435761u + 97);
    if (parts < 2 || !d.Chance(50)) return;
    static const std::vector<std::string> names = {"旋律", "打击乐", "Violin I", "小提琴二", "钢琴", "Bass", "二胡"};
    std::vector<std::string> labels;
    for (int part = 0; part < parts && part < 4; ++part) labels.push_back(d.Pick(names));
    QueueDialogScript([labels](QDialog& dialog) {
      for (size_t part = 0; part < labels.size(); ++part)
        TypeKeys(Child<QLineEdit>(dialog, QString("Text1(%1)").arg(part)), QString::fromStdString(labels[part]));
      ::Click(dialog, "Command1");
    });
    Menu("szysbj");
    std::string said;
    for (const std::string& l : labels) said += (said.empty() ? "" : ", ") + l;
    Step("part labels: " + said);
  }

  // A key signature from its tool: the dialog's list, then a click on the
  // start of the first line (every later line takes it too).
  void ChooseKey(Dice& d) {
    if (!d.Chance(35)) return;
    const int item = d.Between(1, 14);
    QueueDialogScript([this, item](QDialog& dialog) { ClickItem(dialog, "List1", item); });
    PressKey("a42");
    ClickAt(FirstColumn + 1, 23, 0);
    Step("key signature, item " + std::to_string(item) + " of the key dialog");
  }

  // Chords played on the MIDI keyboard from the entry cursor (the start of
  // the first line): black keys bring signs.
  void PlayChords(Dice& d, LineMade& line) {
    if (!d.Chance(35)) return;
    PressKey("a84");
    if (Sz(kMidiKeyInput) != 1) return;
    const int chords = d.Between(1, 3);
    std::string what = "MIDI keyboard:";
    for (int k = 0; k < chords; ++k) {
      const int column = CursorColumn;
      std::vector<int> keys;
      const int n = d.Between(1, 3);
      int key = d.Between(60, 76);
      for (int i = 0; i < n; ++i) {
        keys.push_back(key);
        key += d.Between(1, 4);
      }
      clock_ += 1000;
      for (int key : keys) Send({0x90, static_cast<unsigned char>(key), 90});
      clock_ += 500;
      for (int key : keys) Send({0x80, static_cast<unsigned char>(key), 0});
      now = clock_ + 1000;
      QApplication::processEvents();
      what += " [";
      for (int key : keys) what += " " + std::to_string(key);
      what += " ] at column " + std::to_string(column);
      Remember(line, column, 0);
    }
    PressKey("a84");
    Step(what);
  }
  void Send(std::initializer_list<unsigned char> bytes) {
    now = clock_;
    std::vector<unsigned char> b(bytes);
    MidiInReceived(b.data(), b.size());
  }
  // The chord the grid holds at the column of the line, in the line's record.
  void Remember(LineMade& line, int column, int p) {
    int top = 99, bottom = -99;
    for (int row = -3; row <= 44; ++row)
      if (Cells(column, row, LineMap(p)).符号类别 != 0 && Cells(column, row, LineMap(p)).符号类别 < 50) {
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
    if (top > bottom) return;
    if (std::find(line.columns.begin(), line.columns.end(), column) == line.columns.end()) line.columns.push_back(column);
    line.rows[column] = {top, bottom};
  }

  // A chord clicked at the column, with signs, a dot and marks; the columns
  // the next chord keeps away.
  int ClickChord(Dice& d, LineMade& line, int p, int column) {
    static const char* const values[] = {"a-2", "a-3", "a-3", "a-4", "a-4", "a-5"};
    const char* value = values[d.Below(6)];
    PressKey(value);
    const int heads = d.Pick(std::vector<int>{1, 1, 1, 2, 2, 3, 3, 4});
    std::vector<int> rows;
    // From the lowest head up, seconds, thirds and wider, at most five
    // ledger lines over or under the staff.
    // Right before a bar line a user leaves out what would stand right of
    // the stem: a second, a dot.
    const bool barNext = BarAt(column + 1, p);
    int row = d.Between(13, 35);
    for (int i = 0; i < heads && row >= 9; ++i) {
      rows.push_back(row);
      row -= barNext ? d.Pick(std::vector<int>{2, 2, 3, 4}) : d.Pick(std::vector<int>{1, 1, 2, 2, 2, 3, 4});
    }
    std::string what = std::string("chord ") + value + " at column " + std::to_string(column) + ", rows";
    const int l = LineMap(p);
    std::vector<int> placed;
    for (int r : rows) {
      if (ClickAt(column, r, p) && Cells(column, r, l).符号类别 == 5) placed.push_back(r);
      what += " " + std::to_string(r);
    }
    if (placed.empty()) {
      Step(what + " (nothing placed)");
      return 1;
    }
    // Signs on some of its heads.
    static const char* const signs[] = {"a45", "a46", "a71", "a69", "a70"};
    int signCount = 0;
    for (int r : placed) {
      if (!d.Chance(40)) continue;
      const char* sign = signs[d.Pick(std::vector<int>{0, 0, 1, 1, 2, 3, 4})];
      PressKey(sign);
      ClickAt(column, r, p);
      what += std::string(", ") + sign + " on " + std::to_string(r);
      ++signCount;
    }
    // A dot, clicked right of the lowest head (or on it, where a bar line
    // stands right of it and no note left of it).
    bool dotted = false;
    if (!barNext && d.Chance(20)) {
      const int r = placed.front();
      const int at = !BarAt(column + 1, p) ? column + 1 : Cells(column - 1, r, l).符号类别 != 5 ? column : -1;
      if (at > 0) {
        PressKey("a15");
        ClickAt(at, r, p);
        what += ", dotted";
        dotted = true;
      }
    }
    Remember(line, column, p);
    Step(what);
    bool second = false;
    for (size_t i = 1; i < placed.size(); ++i) second = second || placed[i - 1] - placed[i] == 1;
    return 2 + (signCount > 0) + (signCount >= 3) + second + dotted + d.Below(2);
  }

  // Marks of the tools and the palettes over or under chords, where the
  // side is free.
  void Marks(Dice& d, LineMade& line, int p) {
    static const char* const tools[] = {"a14", "a16", "a17", "a38"};
    // The palette buttons a user sees when their category is open.
    static const std::vector<std::pair<const char*, std::pair<int, int>>> palettes = {
        {"a100", {101, 140}}, {"a99", {161, 180}}, {"a98", {201, 240}}, {"a97", {261, 300}}, {"a96", {301, 320}}};
    for (int column : line.columns) {
      if (!d.Chance(30)) continue;
      const bool up = d.Chance(50);
      Taken& side = up ? line.above : line.below;
      if (!side.Free(column - 1, column + 1)) continue;
      const double x = ColumnX(column, p);
      const int row = ClearRow(p, x - 150, x + 150, up, 100) + (up ? -d.Below(2) : d.Below(2));
      std::string what;
      if (d.Chance(60)) {
        what = tools[d.Below(4)];
        PressKey(what);
      } else {
        const auto& [category, range] = d.Pick(palettes);
        if (Sz(kPaletteCategoryOpen + (100 - std::atoi(category + 1))) != 1) PressKey(category);
        what = "a" + std::to_string(d.Between(range.first, range.second));
        PressKey(what);
      }
      if (!ClickAt(column, row, p)) continue;
      side.Take(column - 1, column + 1);
      Step("mark " + what + " at column " + std::to_string(column) + ", row " + std::to_string(row));
    }
  }

  // Two-click spans and texts over or under the line's chords.
  void Spans(Dice& d, LineMade& line, int p) {
    if (line.columns.size() < 3) return;
    auto span = [&](int& from, int& to) {
      const size_t a = static_cast<size_t>(d.Below(static_cast<int>(line.columns.size()) - 1));
      const size_t b = std::min(line.columns.size() - 1, a + 1 + static_cast<size_t>(d.Below(3)));
      from = line.columns[a];
      to = line.columns[b];
    };
    int from = 0, to = 0;
    // An octave line above (its sign and end go to row 16) or below (row 30).
    for (const bool up : {true, false}) {
      if (!d.Chance(20)) continue;
      span(from, to);
      Taken& side = up ? line.above : line.below;
      if (!side.Free(from - 1, to + 1) || !Lands(from, up ? 10 : 34, p) || !Lands(to, up ? 10 : 34, p)) continue;
      PressKey(up ? "a43" : "a44");
      ClickAt(from, up ? 10 : 34, p);
      PressKey(up ? "a44" : "a43");
      ClickAt(to, up ? 10 : 34, p);
      side.Take(from - 1, to + 1);
      Step(std::string("octave line ") + (up ? "above" : "below") + " from column " + std::to_string(from) + " to " +
           std::to_string(to));
    }
    if (d.Chance(30)) {
      span(from, to);
      const int row = ClearRow(p, ColumnX(from, p) - 100, ColumnX(to, p) + 100, false, 90);
      if (line.below.Free(from - 1, to + 1) && Lands(from, row, p) && Lands(to, row, p)) {
        PressKey("a73");
        ClickAt(from, row, p);
        ClickAt(to, row, p);
        line.below.Take(from - 1, to + 1);
        Step("hairpin from column " + std::to_string(from) + " to " + std::to_string(to) + ", row " +
             std::to_string(row));
      }
    }
    if (d.Chance(20)) {
      span(from, to);
      if (line.above.Free(from - 1, to + 1) && Lands(from, 14, p) && Lands(to, 14, p)) {
        const int ending = d.Between(1, 2);
        PressKey("a74");
        ChooseVoltaEnding(ending);
        if (HasFatalFailure()) return;
        ClickAt(from, 14, p);
        ClickAt(to, 14, p);
        line.above.Take(from - 1, to + 1);
        Step("volta " + std::to_string(ending) + ". from column " + std::to_string(from) + " to " +
             std::to_string(to));
      }
    }
    // A text, over or under the line, where nothing else stands: centred on
    // its cell, clear of the ink the window shows there.
    if (d.Chance(35)) {
      const bool up = d.Chance(50);
      const int column = d.Pick(line.columns);
      const std::string text = kTexts[d.Below(9)];
      RecordingSurface measure(15.0);
      measure.FontName = "宋体";
      measure.FontSize = 12;
      const double half = measure.TextWidth(text) / 2 + 45;
      const double x = ColumnX(column, p), step = ColumnX(column + 1, p) - x;
      const int from = column - static_cast<int>(std::ceil(half / step)), to = column + static_cast<int>(std::ceil(half / step));
      Taken& side = up ? line.above : line.below;
      if (side.Free(from, to)) {
        const int row = ClearRow(p, x - half, x + half, up, measure.TextHeight(text) / 2);
        if (Lands(column, row, p)) {
          PressKey("a76");
          // The text window keeps the last text typed: it is selected and
          // typed over.
          QueueDialogScript([text](QDialog& window) {
            auto* box = window.findChild<QPlainTextEdit*>("Text1");
            ASSERT_NE(box, nullptr);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
            TypeKeys(box, QString::fromStdString(text));
            QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);
          });
          ClickAt(column, row, p);
          side.Take(from, to);
          Step("text \"" + text + "\" at column " + std::to_string(column) + ", row " + std::to_string(row));
        }
      }
    }
  }

  // A line of staff notes: chords clicked from the first free column on,
  // with bar lines and repeats between them.
  void StaffLine(Dice& d, LineMade& line, int p, int start) {
    int column = start;
    int lastBar = -10;
    while (column <= ColumnsPerRow - 3) {
      if (column - lastBar > 6 && !line.columns.empty() && d.Chance(12) && BarFits(column, p)) {
        static const char* const bars[] = {"a13", "a13", "a13", "a61", "a62", "a78"};
        const char* bar = bars[d.Below(6)];
        PressKey(bar);
        ClickAt(column, 23, p);
        lastBar = column;
        Step(std::string("bar ") + bar + " at column " + std::to_string(column));
        column += 2;
        continue;
      }
      // Two columns after a bar line, as keyboard entry leaves them.
      if (BarAt(column, p)) {
        column += 2;
        continue;
      }
      column += ClickChord(d, line, p, column);
    }
    Marks(d, line, p);
    Spans(d, line, p);
  }

  // A line of numbered notation: digits clicked with octave marks and
  // duration lines.
  void NumberedLine(Dice& d, LineMade& line, int p, int start) {
    static const char* const degrees[] = {"a31", "a32", "a33", "a34", "a35", "a36", "a30", "a37"};
    int column = start;
    int lastBar = -10;
    while (column <= ColumnsPerRow - 3) {
      if (column - lastBar > 6 && !line.columns.empty() && d.Chance(12) && BarFits(column, p)) {
        PressKey("a13");
        ClickAt(column, 23, p);
        lastBar = column;
        Step("bar at column " + std::to_string(column));
        column += 2;
        continue;
      }
      // Two columns after a bar line, as keyboard entry leaves them.
      if (BarAt(column, p)) {
        column += 2;
        continue;
      }
      const char* degree = degrees[d.Below(8)];
      const char* octave = d.Chance(25) ? d.Pick(std::vector<const char*>{"a7", "a9", "a8", "a10"}) : nullptr;
      const char* lines = d.Chance(30) ? d.Pick(std::vector<const char*>{"a21", "a22", "a82"}) : nullptr;
      PressKey(degree);
      if (octave) PressKey(octave);
      if (lines) PressKey(lines);
      ClickAt(column, 23, p);
      if (octave) PressKey(octave);
      if (lines) PressKey(lines);
      Remember(line, column, p);
      Step(std::string("digit ") + degree + (octave ? std::string(" ") + octave : "") +
           (lines ? std::string(" ") + lines : "") + " at column " + std::to_string(column));
      // As far on as keyboard entry would go: a dash a half note, one or
      // two underlines an eighth or a sixteenth.
      const std::string l = lines ? lines : "";
      column += l == "a82" ? d.Between(6, 8) : l == "a22" ? d.Between(1, 2) : l == "a21" ? 2 : d.Between(3, 4);
    }
    Marks(d, line, p);
    Spans(d, line, p);
  }

  // Numbered notation typed in the numbered input mode, from the start of
  // the first line: degrees with octave and duration keys.
  void TypeDigits(Dice& d, LineMade& line) {
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) return;
    // The pointer crosses the page on its way to the keyboard, as a user's
    // does.
    QTest::mouseMove(w->Page(), At(FirstNoteColumn + 1, 23, LineMap(0)));
    QTest::keyClick(w, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    if (JianpuInputMode != 1) return;
    static const Qt::Key degrees[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7,
                                      Qt::Key_K};
    static const Qt::Key modifiers[] = {Qt::Key_W, Qt::Key_R, Qt::Key_X, Qt::Key_Z, Qt::Key_V};
    std::string what = "typed digits:";
    const int n = d.Between(2, 6);
    for (int i = 0; i < n; ++i) {
      const int column = CursorColumn;
      QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == w
                            ? QApplication::focusWidget()
                            : w;
      if (d.Chance(40)) {
        const Qt::Key m = modifiers[d.Below(5)];
        QTest::keyClick(target, m);
        what += " " + QKeySequence(m).toString().toStdString();
      }
      const Qt::Key k = degrees[d.Below(8)];
      QTest::keyClick(target, k);
      what += QKeySequence(k).toString().toStdString();
      Remember(line, column, 0);
    }
    QTest::keyClick(w, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    Step(what);
  }

  // The verses of the shown lines, typed into their lyric boxes: a Chinese
  // one, a character under each chord, and a Latin one under it.
  void Verses(Dice& d, const std::vector<LineMade>& lines) {
    std::vector<std::pair<std::string, std::string>> verses(lines.size());
    bool any = false;
    for (size_t p = 0; p < lines.size(); ++p) {
      if (lines[p].columns.empty() || !d.Chance(70)) continue;
      std::vector<int> columns = lines[p].columns;
      std::sort(columns.begin(), columns.end());
      // The first verse: a character (a whole column) under each chord,
      // full-width spaces between.
      std::string first;
      double at = FirstNoteColumn;
      size_t k = static_cast<size_t>(d.Below(10));
      for (int c : columns) {
        if (c < at) continue;
        while (at + 1 <= c) {
          first += "\u3000";
          at += 1;
        }
        first += kHanzi.substr((k++ % 30) * 3, 3);
        at += 1;
      }
      // The second: Latin syllables, each letter half a column, from the
      // chord it belongs to on, where the last one has ended.
      std::string second;
      if (d.Chance(50)) {
        at = FirstNoteColumn;
        size_t s = static_cast<size_t>(d.Below(10));
        for (int c : columns) {
          if (c < at + 0.5 && !second.empty()) continue;
          while (at + 0.5 <= c) {
            second += " ";
            at += 0.5;
          }
          const std::string word = kLatin[s++ % 21];
          second += word;
          at += 0.5 * static_cast<double>(word.size());
        }
      }
      verses[p] = {first, second};
      any = true;
    }
    if (!any) return;
    PressKey("a59");
    for (size_t p = 0; p < lines.size(); ++p) {
      if (verses[p].first.empty()) continue;
      QPlainTextEdit* box = w->LyricBox(static_cast<int>(p));
      box->setFocus();
      TypeKeys(box, QString::fromStdString(verses[p].first));
      if (!verses[p].second.empty()) {
        QTest::keyClick(box, Qt::Key_Return);
        TypeKeys(box, QString::fromStdString(verses[p].second));
      }
      Step("verses of shown line " + std::to_string(p) + ": \"" + verses[p].first + "\" / \"" + verses[p].second +
           "\"");
    }
    PressKey("a59");
  }

  // Marks clicked right at a chord's outer head, on the row above its top
  // head or below its bottom one, where that side of the chord is free: the
  // layout moves them off the notes itself. A palette fermata over the first
  // line's last chord.
  void AtTheNotes(Dice& d, std::vector<LineMade>& lines) {
    static const char* const marks[] = {"a16", "a17", "a38", "a14", "a121"};
    auto place = [&](const char* mark, LineMade& line, int p, int column, bool up) {
      Taken& side = up ? line.above : line.below;
      const auto [top, bottom] = line.rows.at(column);
      const int row = up ? top - 1 : bottom + 1;
      if (!side.Free(column - 1, column + 1) || !Lands(column, row, p)) return;
      // The palette's marks show when their category is open.
      if (std::string(mark) == "a121" && Sz(kPaletteCategoryOpen) != 1) PressKey("a100");
      PressKey(mark);
      ClickAt(column, row, p);
      side.Take(column - 1, column + 1);
      Step(std::string("mark ") + mark + " at the notes of column " + std::to_string(column) + ", row " +
           std::to_string(row));
    };
    for (size_t p = 0; p < lines.size(); ++p) {
      LineMade& line = lines[p];
      if (line.numbered) continue;
      for (int column : line.columns) {
        if (!d.Chance(35)) continue;
        const bool up = d.Chance(50);
        place(marks[d.Below(5)], line, static_cast<int>(p), column, up);
      }
    }
    if (!lines.empty() && !lines[0].numbered && !lines[0].columns.empty() && d.Chance(40))
      place("a121", lines[0], 0, *std::max_element(lines[0].columns.begin(), lines[0].columns.end()), true);
  }

  // An octave line above a line's highest chord where it reaches the top
  // line or over it, drawn with its two tools around the chord, and a sign
  // clicked on the chord's top head.
  void OctaveOverHighNotes(Dice& d, std::vector<LineMade>& lines) {
    static const char* const signs[] = {"a45", "a46", "a71", "a69", "a70"};
    for (size_t i = 0; i < lines.size(); ++i) {
      LineMade& line = lines[i];
      const int p = static_cast<int>(i);
      if (line.numbered || line.columns.empty() || !d.Chance(70)) continue;
      int column = line.columns.front();
      for (int c : line.columns)
        if (line.rows.at(c).first < line.rows.at(column).first) column = c;
      const int top = line.rows.at(column).first;
      if (top > 19 || !line.above.Free(column - 2, column + 2) || !Lands(column - 1, 10, p) ||
          !Lands(column + 1, 10, p) || BarAt(column - 1, p) || BarAt(column + 1, p))
        continue;
      PressKey("a43");
      ClickAt(column - 1, 10, p);
      PressKey("a44");
      ClickAt(column + 1, 10, p);
      line.above.Take(column - 2, column + 2);
      std::string what = "octave line above the highest chord, column " + std::to_string(column);
      if (d.Chance(75)) {
        const char* sign = signs[d.Below(5)];
        PressKey(sign);
        ClickAt(column, top, p);
        what += std::string(", ") + sign + " on its top head, row " + std::to_string(top);
      }
      Step(what);
    }
  }

  // An arc drawn with its tool from (c0, r0) to (c1, r1) of the shown line
  // p, where no arc of the tool starts (or ends) on that cell already; true
  // when drawn.
  bool DrawArc(const std::string& tool, int p, int c0, int r0, int c1, int r1, const std::string& what) {
    auto used = [](const std::vector<std::tuple<int, int, int>>& v, int c, int r, int p) {
      return std::find(v.begin(), v.end(), std::make_tuple(c, r, p)) != v.end();
    };
    if (used(arcStarts_[tool], c0, r0, p) || used(arcEnds_[tool], c1, r1, p) || !Lands(c0, r0, p) ||
        !Lands(c1, r1, p))
      return false;
    PressKey(tool);
    ClickAt(c0, r0, p);
    // The slur tool opens the curve dialog on its second click; its close
    // command keeps the shape it offers.
    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        for (QAction* a : dialog->findChildren<QAction*>())
          if (a->objectName() == "gbck") a->trigger();
    });
    ClickAt(c1, r1, p);
    QApplication::processEvents();
    PressKey("a-3");
    arcStarts_[tool].emplace_back(c0, r0, p);
    arcEnds_[tool].emplace_back(c1, r1, p);
    Step(what + " from column " + std::to_string(c0) + " row " + std::to_string(r0) + " to column " +
         std::to_string(c1) + " row " + std::to_string(r1));
    return true;
  }

  // Slurs, ties and tuplet brackets as a user draws them: the tool's button,
  // a click on a head of the first chord (or digit), a click on the last
  // one, the curve dialog closed where a slur spans columns. Over the top
  // heads or under the bottom ones, from chord to chord up to three chords
  // on, across bar lines and beside whatever the line holds; a tie where two
  // neighbouring chords share a pitch.
  void Arcs(Dice& d, std::vector<LineMade>& lines) {
    auto draw = [&](const std::string& tool, int p, int c0, int r0, int c1, int r1, const std::string& what) {
      DrawArc(tool, p, c0, r0, c1, r1, what);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
      const LineMade& line = lines[i];
      const int p = static_cast<int>(i);
      std::vector<int> columns = line.columns;
      std::sort(columns.begin(), columns.end());
      if (columns.size() < 2 || !d.Chance(35)) continue;
      const int arcs = d.Between(1, 3);
      for (int k = 0; k < arcs; ++k) {
        const size_t a = static_cast<size_t>(d.Below(static_cast<int>(columns.size()) - 1));
        const size_t b = std::min(columns.size() - 1, a + 1 + static_cast<size_t>(d.Below(3)));
        const int c0 = columns[a], c1 = columns[b];
        const auto [top0, bottom0] = line.rows.at(c0);
        const auto [top1, bottom1] = line.rows.at(c1);
        const bool up = d.Chance(50);
        const int kind = d.Below(4);
        if (kind == 0 || kind == 1) {
          draw("a11", p, c0, up ? top0 : bottom0, c1, up ? top1 : bottom1, std::string("slur ") + (up ? "over" : "under"));
        } else if (kind == 2) {
          // A tie to the next chord, on a pitch both hold.
          const int next = columns[a + 1];
          const std::vector<int> shared = SharedRows(line, p, c0, next);
          if (shared.empty()) continue;
          const int r = d.Pick(shared);
          draw("a39", p, c0, r, next, r, "tie");
        } else {
          // The tool keeps to the row of its first click.
          draw("a12", p, c0, top0, c1, top0, "tuplet");
        }
      }
    }
  }

  // A slur over tied notes: a tie where two neighbouring chords share a
  // pitch, and a slur from the first chord to the second or the one after,
  // over the top heads or under the bottom ones, drawn over the tie's notes.
  void SlursOverTies(Dice& d, std::vector<LineMade>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const LineMade& line = lines[i];
      const int p = static_cast<int>(i);
      std::vector<int> columns = line.columns;
      std::sort(columns.begin(), columns.end());
      if (columns.size() < 2 || !d.Chance(40)) continue;
      const size_t a = static_cast<size_t>(d.Below(static_cast<int>(columns.size()) - 1));
      const size_t b = std::min(columns.size() - 1, a + 1 + static_cast<size_t>(d.Below(2)));
      const int c0 = columns[a], next = columns[a + 1], c1 = columns[b];
      const auto [top0, bottom0] = line.rows.at(c0);
      const auto [top1, bottom1] = line.rows.at(c1);
      const std::vector<int> shared = SharedRows(line, p, c0, next);
      if (shared.empty()) continue;
      const int r = d.Pick(shared);
      const bool up = d.Chance(50);
      if (!DrawArc("a39", p, c0, r, next, r, "tie under a slur")) continue;
      DrawArc("a11", p, c0, up ? top0 : bottom0, c1, up ? top1 : bottom1,
              std::string("slur over the tie, ") + (up ? "over" : "under"));
    }
  }

  // Rests clicked with the rest head between chords far enough apart and
  // no tie joins, on the middle of the staff or a space or line off it, of a
  // value from the half to the sixteenth.
  void Rests(Dice& d, std::vector<LineMade>& lines) {
    auto tied = [this](int from, int to, int p) {
      for (size_t k = 0; k < arcStarts_["a39"].size(); ++k) {
        const auto [c0, r0, p0] = arcStarts_["a39"][k];
        const int c1 = std::get<0>(arcEnds_["a39"][k]);
        if (p0 == p && c0 < to && c1 > from) return true;
      }
      return false;
    };
    static const char* const values[] = {"a-2", "a-3", "a-4", "a-5"};
    for (size_t i = 0; i < lines.size(); ++i) {
      const LineMade& line = lines[i];
      const int p = static_cast<int>(i);
      if (line.numbered) continue;
      std::vector<int> columns = line.columns;
      std::sort(columns.begin(), columns.end());
      for (size_t k = 0; k + 1 < columns.size(); ++k) {
        const int column = columns[k] + 2;
        if (columns[k + 1] - columns[k] < 5 || !d.Chance(30)) continue;
        bool bar = false;
        for (int c = columns[k] + 1; c < columns[k + 1]; ++c) bar = bar || BarAt(c, p);
        const char* value = values[d.Below(4)];
        const int row = d.Between(21, 25);
        if (bar || tied(columns[k], columns[k + 1], p) || !Lands(column, row, p)) continue;
        QTest::mouseClick(w->NoteHeadToolbar()->widgetForAction(w->NoteHeadAction(2)), Qt::LeftButton);
        PressKey(value);
        ClickAt(column, row, p);
        QTest::mouseClick(w->NoteHeadToolbar()->widgetForAction(w->NoteHeadAction(1)), Qt::LeftButton);
        Step(std::string("rest ") + value + " at column " + std::to_string(column) + ", row " + std::to_string(row));
      }
    }
  }

  // --- changes, as a user changes a page after writing it ---------------

  // The stored symbols of the shown lines a pointer may reach (rows of
  // pitches, marks and texts), with the shown line each stands on.
  struct Placed {
    int column, row, p, code;
  };
  std::vector<Placed> PlacedSymbols(int shown) {
    std::vector<Placed> found;
    for (int p = 0; p < shown; ++p)
      for (const auto& at : std::as_const(Cells).Occupied(LineMap(p), LineMap(p), FirstNoteColumn, ColumnsPerRow,
                                                          kTopPitchRow, kBottomPitchRow))
        if (at.Cell.符号类别 != 0 && Lands(at.Column, at.Row, p))
          found.push_back({at.Column, at.Row, p, at.Cell.符号类别});
    return found;
  }
  static std::string CellName(const Placed& s) {
    return "column " + std::to_string(s.column) + ", row " + std::to_string(s.row) + " of shown line " +
           std::to_string(s.p) + " (symbol " + std::to_string(s.code) + ")";
  }

  // Symbols deleted with a double click, notes and other symbols alike; the
  // first click of the two is that of a tool that writes nothing (the
  // arc-removing tool), so that the double click takes away what was there.
  void DeleteSome(Dice& d, int shown) {
    const int count = d.Between(1, 3);
    for (int k = 0; k < count; ++k) {
      const std::vector<Placed> there = PlacedSymbols(shown);
      if (there.empty()) return;
      const Placed& s = there[static_cast<size_t>(d.Below(static_cast<int>(there.size())))];
      PressKey("a18");
      const QPoint at = At(s.column, s.row, LineMap(s.p));
      QTest::mouseClick(w->Page(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(w->Page(), Qt::LeftButton, {}, at);
      Step("double click on " + CellName(s));
    }
  }

  // A few steps taken back through the edit menu, and some of them again.
  void UndoRedo(Dice& d) {
    const int back = d.Between(1, 3), again = d.Between(0, back);
    int undone = 0, redone = 0;
    for (int k = 0; k < back && w->MenuAction("undofh")->isEnabled(); ++k, ++undone) Menu("undofh");
    for (int k = 0; k < again && w->MenuAction("redofh")->isEnabled(); ++k, ++redone) Menu("redofh");
    Step("undo " + std::to_string(undone) + " steps, redo " + std::to_string(redone));
  }

  // A note dragged to another row of its column or to a free column of its
  // row, with the window's drag button.
  void DragSome(Dice& d, int shown) {
    std::vector<Placed> notes;
    for (const Placed& s : PlacedSymbols(shown))
      if (s.code == 5) notes.push_back(s);
    if (notes.empty()) return;
    const Placed s = d.Pick(notes);
    const int l = LineMap(s.p);
    const bool row = d.Chance(50);
    const int step = d.Pick(std::vector<int>{-3, -2, -1, 1, 2, 3});
    const int c = row ? s.column : s.column + step, r = row ? s.row + step : s.row;
    if (c < FirstNoteColumn || c > ColumnsPerRow - 3 || r < kTopPitchRow || r > kBottomPitchRow ||
        Cells(c, r, l).符号类别 != 0 || !Lands(c, r, s.p))
      return;
    // Into another column only where it and the columns beside it are
    // empty, as a user spaces the chords clicked.
    if (!row)
      for (int k = kTopPitchRow; k <= kBottomPitchRow; ++k)
        if (Cells(c - 1, k, l).符号类别 != 0 || Cells(c, k, l).符号类别 != 0 || Cells(c + 1, k, l).符号类别 != 0)
          return;
    if (!row && (BarAt(c - 1, s.p) || BarAt(c, s.p) || BarAt(c + 1, s.p))) return;
    PressKey("a85");
    QTest::mousePress(w->Page(), Qt::LeftButton, {}, At(s.column, s.row, l));
    QTest::mouseMove(w->Page(), At(c, r, l));
    QTest::mouseRelease(w->Page(), Qt::LeftButton, {}, At(c, r, l));
    Step("drag of the note at " + CellName(s) + " to column " + std::to_string(c) + ", row " + std::to_string(r));
  }

  // Columns inserted or deleted at a chord of a shown line, in all voices
  // or within the bar of its voice.
  void ShiftColumns(Dice& d, const std::vector<LineMade>& lines) {
    std::vector<std::pair<int, int>> at;
    for (size_t p = 0; p < lines.size(); ++p)
      for (int c : lines[p].columns) at.emplace_back(static_cast<int>(p), c);
    if (at.empty()) return;
    const auto [p, column] = d.Pick(at);
    static const char* const keys[] = {"a27", "a51", "a28", "a52"};
    const char* key = keys[d.Below(4)];
    PressKey(key);
    if (!ClickAt(column, 23, p)) return;
    Step(std::string(key) + " (" + (key[2] == '7' || key[2] == '8' ? "insert" : "delete") +
         (key[2] == '7' || key[2] == '1' ? " in all voices" : " in the bar") + ") at column " + std::to_string(column) +
         " of shown line " + std::to_string(p));
  }

  // What a user changes on the page made: each kind with dice of its own.
  void Changes(uint32_t seed, const std::vector<LineMade>& lines) {
    const int shown = static_cast<int>(lines.size());
    Dice deletes(seed * 2654435761u + 71), drags(seed * 2246822507u + 83), shifts(seed * 3266489909u + 97),
        undos(seed * 668265261u + 101);
    if (deletes.Chance(50)) DeleteSome(deletes, shown);
    if (HasFatalFailure()) return;
    if (drags.Chance(40)) DragSome(drags, shown);
    if (HasFatalFailure()) return;
    if (shifts.Chance(25)) ShiftColumns(shifts, lines);
    if (HasFatalFailure()) return;
    if (undos.Chance(40)) UndoRedo(undos);
  }

  // The page of a seed.
  void MakePage(uint32_t seed) {
    steps_.clear();
    arcStarts_.clear();
    arcEnds_.clear();
    // The pointer starts off the page: a move to where a page before left it
    // would reach nothing (the window sees no move), and the page of a seed
    // would hang on the one made before.
    QTest::mouseMove(w, QPoint(1, 1));
    Dice d(seed);
    NewScoreFromWizard(d);
    ChoosePaper(d);
    LabelParts(seed);
    ChooseKey(d);
    const bool plain = d.Chance(12);
    if (plain) {
      Menu("CCYF");
      Step("plain notes (numbered notation without staff lines)");
    }
    const int shown = std::min(4, static_cast<int>(ScreenLineCount));
    std::vector<LineMade> lines(static_cast<size_t>(shown));
    for (int p = 0; p < shown; ++p) lines[static_cast<size_t>(p)].numbered = plain || d.Chance(15);
    int start0 = FirstNoteColumn;
    if (lines[0].numbered) {
      if (d.Chance(50)) TypeDigits(d, lines[0]);
    } else {
      PlayChords(d, lines[0]);
    }
    if (!lines[0].columns.empty()) start0 = std::max(start0, *std::max_element(lines[0].columns.begin(), lines[0].columns.end()) + 3);
    for (int p = 0; p < shown; ++p) {
      LineMade& line = lines[static_cast<size_t>(p)];
      const int start = p == 0 ? start0 : FirstNoteColumn + d.Below(2);
      if (line.numbered) NumberedLine(d, line, p, start);
      else StaffLine(d, line, p, start);
    }
    Verses(d, lines);
    // Dice of their own, so that what a seed made before stays.
    Dice atNotes(seed * 2246822519u + 13);
    AtTheNotes(atNotes, lines);
    OctaveOverHighNotes(atNotes, lines);
    // Each with dice of its own, after what was made before.
    Dice arcs(seed * 3266489917u + 29);
    Arcs(arcs, lines);
    Dice slursOverTies(seed * 374761393u + 53);
    SlursOverTies(slursOverTies, lines);
    // Rests between chords, in the columns the chords keep for their signs
    // and dots (TONVALE_PAGE_RESTS=0 leaves them out).
    if (const char* rests = std::getenv("TONVALE_PAGE_RESTS"); !rests || std::string(rests) != "0") {
      Dice restDice(seed * 668265263u + 41);
      Rests(restDice, lines);
    }
    // What a user changes after writing the page; TONVALE_PAGE_CHANGES=0
    // leaves the page as it was made.
    const char* changes = std::getenv("TONVALE_PAGE_CHANGES");
    if (!changes || std::string(changes) != "0") Changes(seed, lines);
  }

  // --- the audit ----------------------------------------------------------

  // What is wrong with the page made: the collisions on the window, on each
  // printed page, and the items the window and the paper place apart.
  std::string Audit() {
    std::string found;
    RecordingSurface window(15.0), paper(1440.0 / 600, true, 600), shownPrinted(1440.0 / 600, true, 600);
    DrawShownOnWindowAndPaper(window, shownPrinted);
    auto describe = [&](const std::string& where, const std::vector<InkCollision>& c) {
      if (!c.empty()) found += where + ": " + std::to_string(c.size()) + " collisions\n" + DescribeInkCollisions(c, 12);
    };
    describe("window", FindInkCollisions(window));
    const std::vector<size_t> starts = PrintEveryPage(paper);
    for (size_t k = 0; k + 1 < starts.size(); ++k)
      describe(std::string(Sz(kPaper16K) == 1 ? "16K" : "A4") + " page " + std::to_string(k + 1),
               FindInkCollisions(paper, starts[k], starts[k + 1] - 1));
    found += PlacedApart(window, shownPrinted);
    RedrawWholePage();
    return found;
  }

  // Items that the window and the paper place more than a window pixel apart.
  static std::string PlacedApart(const RecordingSurface& window, const RecordingSurface& paper) {
    auto placed = [](const RecordingSurface& s) {
      std::map<std::string, std::vector<QRectF>> at;
      for (const Drawn& d : WhatWasDrawn(s)) {
        if (d.white || d.ink.isEmpty() || d.tag.kind == InkKind::kEditing) continue;
        at[InkItemName(d)].push_back(d.ink);
      }
      return at;
    };
    const auto onWindow = placed(window), onPaper = placed(paper);
    std::string text;
    int n = 0;
    for (const auto& [name, wins] : onWindow) {
      auto p = onPaper.find(name);
      if (p == onPaper.end() || p->second.size() != wins.size()) continue;
      for (size_t i = 0; i < wins.size(); ++i) {
        const QPointF a = wins[i].center(), b = p->second[i].center();
        if (std::abs(a.x() - b.x()) <= 15 && std::abs(a.y() - b.y()) <= 15) continue;
        if (n++ < 12)
          text += "  \"" + name + "\" window (" + std::to_string(std::lround(a.x())) + "," +
                  std::to_string(std::lround(a.y())) + ") paper (" + std::to_string(std::lround(b.x())) + "," +
                  std::to_string(std::lround(b.y())) + ")\n";
      }
    }
    return n == 0 ? "" : "window and paper: " + std::to_string(n) + " items apart\n" + text;
  }

  // The page saved through "save as" and opened again through "open": the
  // file reads back to the bytes it was saved from, and the paper shows
  // every item where it stood before.
  static std::string Where(const std::pair<std::string, QRectF>& item) {
    return "\"" + item.first + "\" at (" + std::to_string(std::lround(item.second.center().x())) + "," +
           std::to_string(std::lround(item.second.center().y())) + ")";
  }
  std::string ReopenedAsSaved() {
    auto printed = [] {
      RecordingSurface paper(1440.0 / 600, true, 600);
      PrintEveryPage(paper);
      std::vector<std::pair<std::string, QRectF>> items;
      for (const Drawn& d : WhatWasDrawn(paper))
        if (!d.white && !d.ink.isEmpty() && d.tag.kind != InkKind::kEditing) items.emplace_back(InkItemName(d), d.ink);
      return items;
    };
    const auto before = printed();
    const std::string saved = ScoreFileBytes();
    QTemporaryDir folder;
    const std::string path = folder.filePath("page.mus").toStdString();
    Dialogs().answers = {path};
    Menu("CXWJ");
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "save as: no file written at " + path + "\n";
    const QByteArray written = file.readAll();
    file.close();
    std::string found;
    if (written.toStdString() != saved) found += "save as: the file differs from the score's bytes\n";
    Dialogs().answers = {path};
    Menu("m12");
    if (CurrentPath != path) return found + "open: the saved page was not opened again\n";
    if (ScoreFileBytes() != saved) found += "open: the score reads back to other bytes than it was saved from\n";
    const auto after = printed();
    int n = 0;
    std::string text;
    for (size_t k = 0; k < std::max(before.size(), after.size()); ++k) {
      const bool same = k < before.size() && k < after.size() && before[k].first == after[k].first &&
                        std::abs(before[k].second.center().x() - after[k].second.center().x()) <= 1 &&
                        std::abs(before[k].second.center().y() - after[k].second.center().y()) <= 1;
      if (same) continue;
      if (n++ < 8)
        text += "  item " + std::to_string(k) + ": " + (k < before.size() ? Where(before[k]) : "-") + " / " +
                (k < after.size() ? Where(after[k]) : "-") + "\n";
    }
    if (n > 0)
      found += "opened again, the paper differs (" + std::to_string(before.size()) + " items before, " +
               std::to_string(after.size()) + " after), " + std::to_string(n) + " items\n" + text;
    return found;
  }

  // Keeps the window's picture and the score of a failed page, and says
  // where.
  std::string Keep(uint32_t seed) {
    const QString folder = QDir::temp().filePath("tonvale-pages");
    QDir().mkpath(folder);
    const QString base = folder + "/seed-" + QString::number(seed);
    MainWindowPicture().save(base + ".png");
    QFile score(base + ".mus");
    const std::string bytes = ScoreFileBytes();
    if (score.open(QIODevice::WriteOnly)) score.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return "the window's page: " + (base + ".png").toStdString() + ", the score: " + (base + ".mus").toStdString();
  }

  void MakeAndAudit(uint32_t seed) {
    MakePage(seed);
    if (HasFatalFailure()) return;
    std::string found = Audit();
    if (found.empty()) found = ReopenedAsSaved();
    // The display option goes back, for the next page.
    if (Sz(kPlainNotes) == 1) Menu("CCYF");
    std::string made;
    for (const std::string& s : steps_) made += "    " + s + "\n";
    if (std::getenv("TONVALE_PAGE_STEPS")) std::cout << "seed " << seed << " was made by:\n" << made;
    if (found.empty()) return;
    ADD_FAILURE() << "seed " << seed << ": " << Keep(seed) << "\n  the page was made by:\n" << made << found;
  }

  static std::vector<uint32_t> Seeds() {
    if (const char* one = std::getenv("TONVALE_PAGE_SEED")) return {static_cast<uint32_t>(std::strtoul(one, nullptr, 10))};
    const char* count = std::getenv("TONVALE_PAGE_SEEDS");
    if (!count) return kSeeds;
    const char* first = std::getenv("TONVALE_PAGE_SEED_FIRST");
    const uint32_t from = first ? static_cast<uint32_t>(std::strtoul(first, nullptr, 10)) : 1000;
    std::vector<uint32_t> seeds;
    for (uint32_t k = 0; k < std::strtoul(count, nullptr, 10); ++k) seeds.push_back(from + k);
    return seeds;
  }

  ScriptedMidiInput midiIn_;
  uint32_t clock_ = 10000;
  std::vector<std::string> steps_;
  // The cells that hold an arc's start or end, by tool: another start (or
  // end) of the same kind there is refused.
  std::map<std::string, std::vector<std::tuple<int, int, int>>> arcStarts_, arcEnds_;
};

TEST_F(GeneratedPagesTest, PagesMadeAsAUserMakesThemHoldNoCollision) {
  for (const uint32_t seed : Seeds()) {
    MakeAndAudit(seed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
