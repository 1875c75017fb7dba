// Engraving on pages entered through the editor's window as a user enters
// them (clicks with the tools, the palettes, the keyboard), each page drawn
// on the window and printed on A4 and on 16K paper chosen in the page
// set-up: what stands near the bar lines, the metre, the part labels, the
// octave lines and the heading keeps clear of it.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QLineF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dialog_controls.h"
#include "dialogs/line_dialogs.h"
#include "editing/cell_popup_menu.h"
#include "dialogs/print_windows.h"
#include "engraving/text_marks.h"
#include "drawn_ink.h"
#include "editing/entry_cursor.h"
#include "engraving/header_room.h"
#include "engraving/redraw_score.h"
#include "mainwindow/window_controls.h"
#include "mainwindow/input_modes.h"
#include "ink_collisions.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/option_settings.h"
#include "model/page_coordinates.h"
#include "model/page_settings.h"
#include "model/page_table.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/score_tables.h"
#include "notation/bar_lines.h"
#include "notation/chord_signs.h"
#include "notation/digit_shift.h"
#include "scripted_dialogs.h"
#include "scripted_prompter.h"
#include "page_input_fixture.h"
#include "platform/message_box.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"

namespace {

class EngravingWindowTest : public PageInputTest {
 protected:
  void SetUp() override {
    PageInputTest::SetUp();
    Sz(kHideLineLabels) = 1;
  }

  // A chord clicked in column c of shown line `line` with the note tool
  // `value`: its heads in turn, then the sign of each head that has one,
  // clicked with the sign's tool left of the head (the note tool taken up
  // again after each).
  void EnterChord(int c, int line, const char* value, const std::vector<std::pair<int, const char*>>& rows) {
    Press(value);
    for (const auto& [row, sign] : rows) Click(c, row, line);
    for (const auto& [row, sign] : rows) {
      ASSERT_EQ(Cell(c, row, line).符号类别, 5) << row;
      if (sign == nullptr) continue;
      Press(sign);
      Click(c - 1, row, line);
      Press(value);
      ASSERT_NE(Cell(c, row, line).升降记号, 0) << row;
    }
  }

  // On the window and on A4 and 16K paper nothing meets anything.
  void ExpectNothingMeetsOnAnyPage() {
    for (const Page& p : Pages())
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }

  // A page as drawn: on the window, or the first printed page of a print
  // run on the paper of the page set-up.
  struct Page {
    std::string name;
    std::vector<Drawn> items;
    std::vector<InkCollision> collisions;
  };

  void ChoosePaper(bool sixteenK) {
    QAction* setup = w->MenuAction("dysz");
    ASSERT_NE(setup, nullptr);
    setup->trigger();
    QDialog* d = PageSetupWindow();
    ASSERT_NE(d, nullptr);
    // On the button's round mark, as a user clicks it.
    auto* option = Child<QAbstractButton>(*d, sixteenK ? "Option1(1)" : "Option1(0)");
    ASSERT_NE(option, nullptr);
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    d->close();
    ASSERT_EQ(PageMarginX, sixteenK ? -200 : 0);
  }

  std::vector<Page> Pages() {
    std::vector<Page> pages;
    RecordingSurface window(15.0);
    Surface* const savedMain = MainSurface;
    MainSurface = &window;
    RedrawWholePage();
    MainSurface = savedMain;
    pages.push_back({"window", WhatWasDrawn(window), FindInkCollisions(window)});
    for (const bool sixteenK : {false, true}) {
      ChoosePaper(sixteenK);
      RecordingSurface paper(1440.0 / 600, true, 600);
      const std::vector<size_t> starts = PrintEveryPage(paper);
      std::vector<Drawn> items;
      for (Drawn& d : WhatWasDrawn(paper))
        if (d.op >= starts[0] && d.op < starts[1]) items.push_back(std::move(d));
      pages.push_back({sixteenK ? "16K" : "A4", std::move(items), FindInkCollisions(paper, starts[0], starts[1] - 1)});
    }
    ChoosePaper(false);
    RedrawWholePage();
    return pages;
  }

  // The shown page drawn on the window and printed as it is shown, each
  // in its own coordinates of the page (as a user compares the screen with
  // the sheet); the window then shows the page again.
  void DrawShownOnWindowAndPaper(RecordingSurface& window, RecordingSurface& paper) {
    ::DrawShownOnWindowAndPaper(window, paper);
    RedrawWholePage();
  }

  // The ink of the marks of the shown line 0 by column, on the window and on
  // the printed page that holds the lines the window shows.
  struct MarksPlaced {
    std::map<int, QRectF> window, paper;
  };
  MarksPlaced MarksOnWindowAndPaper() {
    RecordingSurface window(15.0), paper(1440.0 / 600, true, 600);
    DrawShownOnWindowAndPaper(window, paper);
    MarksPlaced placed;
    for (const auto& [surface, marks] : {std::pair{&window, &placed.window}, std::pair{&paper, &placed.paper}})
      for (const Drawn& d : WhatWasDrawn(*surface))
        if (d.tag.kind == InkKind::kMark && d.tag.shown == 0 && !d.ink.isEmpty()) (*marks)[d.tag.column] |= d.ink;
    return placed;
  }

  // The mark tool clicked at each case's column and mark row (the cell then
  // holds `code`): each mark stands within a window pixel of the window's
  // place on paper.
  template <class Case, class ColumnOf>
  void MarksAlikeOnWindowAndPaper(const std::vector<Case>& cases, ColumnOf columnOf, const char* tool, int code) {
    Press(tool);
    for (size_t i = 0; i < cases.size(); ++i) {
      Click(columnOf(i), cases[i].markRow, 0);
      ASSERT_EQ(Cell(columnOf(i), cases[i].markRow, 0).符号类别, code) << cases[i].what;
    }
    const MarksPlaced placed = MarksOnWindowAndPaper();
    for (size_t i = 0; i < cases.size(); ++i) {
      const int c = columnOf(i);
      ASSERT_TRUE(placed.window.count(c) && placed.paper.count(c)) << cases[i].what;
      const QPointF a = placed.window.at(c).center(), b = placed.paper.at(c).center();
      EXPECT_NEAR(a.x(), b.x(), 15) << cases[i].what;
      EXPECT_NEAR(a.y(), b.y(), 15) << cases[i].what;
    }
  }

  // A volta bracket drawn with its tool over columns from..to of a line,
  // the ending chosen in its dialog.
  void Volta(int ending, int from, int to, int line) {
    Press("a74");
    ChooseVoltaEnding(ending);
    if (HasFatalFailure()) return;
    Click(from, 14, line);
    Click(to, 14, line);
  }

  void Undo(int steps) {
    for (int k = 0; k < steps; ++k) QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  }

  // A new score of the wizard's template (a piano system of two staves for
  // 1), the score before it left unsaved.
  void OpenTemplate(int templ) {
    if (Sz(kScoreModified) != 0) Boxes().answers.push_back(kNo);
    QueueDialogScript([templ](QDialog& wizard) {
      ::Click(wizard, QString("Option1(%1)").arg(templ));
      ::Click(wizard, "OKButton");
    });
    w->MenuAction("opennew")->trigger();
  }

  // A new score of the wizard's first template, in its compact second
  // style where asked, the score before it left unsaved.
  void NewScoreOfStyle(bool compact) {
    if (Sz(kScoreModified) != 0) Boxes().answers.push_back(kNo);
    QueueDialogScript([compact](QDialog& wizard) {
      ::Click(wizard, "Option1(0)");
      if (compact) ::Click(wizard, "Option4");
      ::Click(wizard, "OKButton");
    });
    w->MenuAction("opennew")->trigger();
  }

  // A bar line of the bar tool at the column of the line of a piano system,
  // where none stands yet: it joins the line's staff to the other staff.
  void JoinedBar(const char* tool, int column, int line) {
    if (Cell(column, kBarRow, line).符号类别 != 0) return;
    Press(tool);
    Click(column, 23, line);
    ASSERT_NE(Cell(column, kBarRow, line).符号类别, 0);
    ASSERT_NE(Cell(column, kBarRow, line ^ 1).符号类别, 0);
  }

  // A text typed with the text tool in 12-point 宋体 and clicked at the
  // cell.
  void TypedText(const std::string& text, int column, int row, int line) {
    // The text window keeps the font chosen for an earlier text.
    Form10::FontName = "宋体";
    Form10::FontSize = 12;
    Form10::Text1.clear();
    Press("a76");
    QueueDialogScript(TypeIntoTextWindow({text}));
    Click(column, row, line);
    ASSERT_EQ(Cell(column, row, line).符号类别, 90);
    ASSERT_EQ(FreeTextShown(Cell(column, row, line).文本串), text);
  }

  // The page the window's own redraws left, against a whole redraw of it.
  void ExpectPageAsAWholeRedrawDrawsIt() {
    const QImage left = MainPicture.Image().copy();
    RedrawWholePage();
    EXPECT_TRUE(left == MainPicture.Image()) << "the redraws left the page otherwise than a whole redraw draws it";
  }
  // The ink of the author lines on a page, and that of a kind of item of
  // the first shown line's column.
  static QRectF AuthorLinesOn(const Page& p) {
    QRectF authors;
    for (const Drawn& d : p.items)
      if (!d.ink.isEmpty() && d.tag.kind == InkKind::kHeading && (d.text == MusicBy || d.text == WordsBy))
        authors |= d.ink;
    return authors;
  }
  static QRectF FirstLineInkOn(const Page& p, InkKind kind, int column) {
    QRectF ink;
    for (const Drawn& d : p.items)
      if (!d.ink.isEmpty() && d.tag.kind == kind && d.tag.shown == 0 && d.tag.column == column) ink |= d.ink;
    return ink;
  }

  // A volta bracket or an octave line over first..last after a chord at
  // chordColumn with signs: on each case's line a bar line right before
  // the chord leaves its signs no room there, so it moves right for them,
  // and two notes stand in the span. On the window and on both papers the
  // chord's heads and ledger lines reach on right of the span's start, and
  // nothing meets anything.
  struct SpanAfterChord {
    std::string what;
    int line;
    const char* span;  // a74 a volta bracket, a43 an octave line above, a44 one below
    std::vector<std::pair<int, const char*>> chord;  // its heads and their signs
  };
  void ExpectSpansClearOfTheChordsBeforeThem(const std::vector<SpanAfterChord>& cases, int chordColumn, int first,
                                             int last, int rowAbove, int rowBelow) {
    for (const SpanAfterChord& k : cases) {
      SCOPED_TRACE(k.what);
      Press("a13");
      Click(chordColumn - 1, 23, k.line);
      ASSERT_NE(Cell(chordColumn - 1, kBarRow, k.line).符号类别, 0);
      ASSERT_NO_FATAL_FAILURE(EnterChord(chordColumn, k.line, "a-4", k.chord));
      Press("a-3");
      for (const int c : {first + 1, last}) {
        Click(c, 23, k.line);
        ASSERT_EQ(Cell(c, 23, k.line).符号类别, 5);
      }
      const std::string span = k.span;
      if (span == "a74") {
        Volta(1, first, last, k.line);
      } else {
        const int row = span == "a43" ? rowAbove : rowBelow;
        Press(span);
        Click(first, row, k.line);
        Press(span == "a43" ? "a44" : "a43");
        Click(last, row, k.line);
      }
      if (HasFatalFailure()) return;
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (const SpanAfterChord& k : cases) {
        const int shown = LineMapInverse(k.line);
        QRectF chord, span;
        for (const Drawn& d : p.items) {
          if (d.ink.isEmpty() || d.tag.shown != shown) continue;
          if ((d.tag.kind == InkKind::kLedger || d.tag.kind == InkKind::kHead) && d.tag.column == chordColumn)
            chord |= d.ink;
          const InkKind spanKind = std::string(k.span) == "a74" ? InkKind::kArc : InkKind::kText;
          if (d.tag.kind == spanKind && d.tag.column == first) span |= d.ink;
        }
        ASSERT_FALSE(chord.isEmpty() || span.isEmpty()) << p.name << ": " << k.what;
        EXPECT_GT(chord.right(), span.left()) << p.name << ": " << k.what;
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }


  // A slur (a11) or a tuplet bracket (a12) drawn with its tool from the note
  // at (from, fromRow) to the one at (to, toRow) of the line; the slur's
  // second click opens the curve dialog, closed to keep the shape it offers.
  // Types two verses into the lyric box of each of the shown lines, as a
  // user does: the boxes opened with their button, the first verse, Return,
  // the second verse, the boxes closed again.
  void TypeTwoVerses(std::initializer_list<int> lines, const QString& first, const QString& second) {
    Press("a59");
    for (const int line : lines) {
      QPlainTextEdit* box = w->LyricBox(line);
      ASSERT_NE(box, nullptr);
      box->setFocus();
      TypeKeys(box, first);
      QTest::keyClick(box, Qt::Key_Return);
      TypeKeys(box, second);
    }
    Press("a59");
  }

  // Types the heading into 设置作词作曲曲名 as a user does, each box's text
  // selected and typed over: (box, text) pairs, "Text3" the title, "Text1"
  // the composer's line, "Text2" the lyricist's.
  void TypeHeading(const std::vector<std::pair<QString, std::string>>& texts) {
    QueueDialogScript([texts](QDialog& d) {
      for (const auto& [name, text] : texts) {
        auto* box = Child<QLineEdit>(d, name);
        ASSERT_NE(box, nullptr) << name.toStdString();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        Type(box, QString::fromStdString(text));
      }
      ::Click(d, "Command1");
    });
    w->MenuAction("SZZCZQ")->trigger();
  }

  // With `bentDown`, the dialog's 曲线向下 bends the slur under the notes
  // first; with `bentUp`, its 曲线向上 over them.
  void ArcWithTool(const std::string& tool, int from, int fromRow, int to, int toRow, int line,
                   bool bentDown = false, bool bentUp = false) {
    Press(tool);
    Click(from, fromRow, line);
    QTimer::singleShot(0, [bentDown, bentUp] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        const QList<QAction*> actions = dialog->findChildren<QAction*>();
        for (QAction* a : actions)
          if ((bentDown && a->objectName() == "qxxx") || (bentUp && a->objectName() == "qxxs")) a->trigger();
        for (QAction* a : actions)
          if (a->objectName() == "gbck") a->trigger();
      }
    });
    Click(to, toRow, line);
    QApplication::processEvents();
    Press("a-3");
    // The end's label: a tuplet's on the row of its first click.
    ASSERT_NE(Cell(to, fromRow == toRow || tool == "a12" ? fromRow : toRow, line).文本串.find('~'), std::string::npos);
  }

  // The ink (what names it) meets no bar line of the page.
  static void ExpectClearOfTheBarLines(const Page& page, const QRectF& ink, const std::string& what) {
    for (const Drawn& d : page.items) {
      if (d.tag.kind != InkKind::kBarLine || d.ink.isEmpty()) continue;
      EXPECT_FALSE(d.ink.intersects(ink)) << what << " across " << ink.left() << ".." << ink.right()
                                          << " on the bar line across " << d.ink.left() << ".." << d.ink.right();
    }
  }

  // The shown lines of the system of the grid line, top to bottom.
  static std::vector<int> ShownSystemOf(int line) {
    const int staves = static_cast<int>(Sz(kVoices));
    std::vector<int> system;
    for (int l = line / staves * staves; l < (line / staves + 1) * staves; ++l) system.push_back(LineMapInverse(l));
    return system;
  }

  // What a whole redraw of the window draws.
  std::vector<Drawn> WindowItems() {
    RecordingSurface window(15.0);
    Surface* const savedMain = MainSurface;
    MainSurface = &window;
    RedrawWholePage();
    MainSurface = savedMain;
    RedrawWholePage();
    return WhatWasDrawn(window);
  }
};

// The least distance across (twips) from the right edge of the bar lines of
// the shown line to the accidentals after them, on a page.
double SignGapAfterBar(const std::vector<Drawn>& items, int shown) {
  double gap = std::numeric_limits<double>::infinity();
  for (const Drawn& bar : items) {
    if (bar.tag.kind != InkKind::kBarLine || bar.tag.shown != shown || bar.ink.isEmpty()) continue;
    for (const Drawn& d : items)
      if (d.tag.kind == InkKind::kSign && d.tag.shown == shown && d.ink.center().x() > bar.ink.center().x())
        gap = std::min(gap, d.ink.left() - bar.ink.right());
  }
  return gap;
}

// A chord whose signs stack in three columns (D sharp, E flat and F natural
// over the top line, seconds among them) two columns after a bar line, and
// a single sharp right after one: its signs stand right of the bar line on
// the window and on both papers, and nothing meets anything.
TEST_F(EngravingWindowTest, SignsOfAChordStayRightOfTheBarLineBeforeIt) {
  struct Case {
    std::string what;
    int bar, after;
    std::vector<std::pair<int, const char*>> notes;  // row, sign tool
  };
  // Both on one page, each after its own bar line, printed once.
  const std::vector<Case> cases = {
      {"D sharp, E flat, F natural two columns after", FirstNoteColumn + 8, 2, {{21, "a45"}, {20, "a46"}, {19, "a71"}}},
      {"a sharp right after", FirstNoteColumn + 13, 1, {{22, "a45"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a13");
    Click(k.bar, 23, 0);
    ASSERT_EQ(Cell(k.bar, kBarRow, 0).符号类别, 4);
    Press("a-3");
    const int c = k.bar + k.after;
    for (const auto& [row, tool] : k.notes) Click(c, row, 0);
    for (const auto& [row, tool] : k.notes) {
      Press(tool);
      Click(c - 1, row, 0);
      Press("a-3");
      ASSERT_NE(Cell(c, row, 0).升降记号, 0) << row;
    }
  }
  for (const Page& p : Pages()) {
    EXPECT_GE(SignGapAfterBar(p.items, 0), 0) << p.name;
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Where the ink of the notes of a column of the shown line (heads, stems,
// flags, ledger lines, dots and signs) meets the ink of a bar line of the
// bar's column on a page: each meeting, named; empty where none does.
std::string ChordInkOnBarLine(const std::vector<Drawn>& items, int shown, int chord, int bar) {
  static const InkKind kinds[] = {InkKind::kHead, InkKind::kStem,  InkKind::kFlag,
                                  InkKind::kLedger, InkKind::kDot, InkKind::kSign};
  std::string met;
  for (const Drawn& b : items) {
    if (b.tag.kind != InkKind::kBarLine || b.tag.column != bar || b.ink.isEmpty()) continue;
    for (const Drawn& d : items)
      if (d.tag.shown == shown && d.tag.column == chord && !d.ink.isEmpty() &&
          std::find(std::begin(kinds), std::end(kinds), d.tag.kind) != std::end(kinds) && d.ink.intersects(b.ink))
        met += std::string(" ") + InkKindName(d.tag.kind) + " [" + std::to_string(std::lround(d.ink.left())) + ", " +
               std::to_string(std::lround(d.ink.right())) + "] on the bar line [" +
               std::to_string(std::lround(b.ink.left())) + ", " + std::to_string(std::lround(b.ink.right())) + "];";
  }
  return met;
}

// The left edge (twips) of the ink of the bar lines of a column, on each
// of the shown lines they are drawn for.
std::map<int, double> BarLeftByLine(const std::vector<Drawn>& items, int bar, const std::vector<int>& shown) {
  std::map<int, double> left;
  for (const Drawn& b : items)
    if (b.tag.kind == InkKind::kBarLine && b.tag.column == bar && IsVertical(b) &&
        std::find(shown.begin(), shown.end(), b.tag.shown) != shown.end()) {
      auto [at, fresh] = left.emplace(b.tag.shown, b.ink.left());
      if (!fresh) at->second = std::min(at->second, b.ink.left());
    }
  return left;
}

// Where the ink of the bar lines of a column and of the column after it,
// on the shown lines of a system, meets or touches: each
// pair named; empty where none does.
std::string BarLinesMeeting(const std::vector<Drawn>& items, int bar, const std::vector<int>& shown) {
  std::string met;
  for (const Drawn& a : items)
    for (const Drawn& b : items)
      if (a.tag.kind == InkKind::kBarLine && b.tag.kind == InkKind::kBarLine && a.tag.column == bar &&
          b.tag.column == bar + 1 && !a.ink.isEmpty() && !b.ink.isEmpty() && a.tag.shown == b.tag.shown &&
          std::find(shown.begin(), shown.end(), a.tag.shown) != shown.end() && b.ink.left() <= a.ink.right())
        met += " shown line " + std::to_string(a.tag.shown) + ": [" + std::to_string(std::lround(a.ink.left())) +
               ", " + std::to_string(std::lround(a.ink.right())) + "] and [" +
               std::to_string(std::lround(b.ink.left())) + ", " + std::to_string(std::lround(b.ink.right())) + "];";
  return met;
}

// Chords clicked right before a bar line and just after one, of every kind
// the bar tools put, where the heads set aside for a second, a flag, a dot,
// a stem pointing down or ledger lines reach it: on one staff, across the
// two staves of a piano system whose bar lines are joined, and on a system
// of a staff and a numbered line whose bar lines are each their own. On the
// window and on A4 and 16K paper nothing of a chord meets a bar line beside
// it, a bar line moved for a chord on one line stands alike on every line of
// its system, the staff lines end at the closing bar line, and the clicks
// leave the window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, NothingOfAChordMeetsTheBarLinesBesideIt) {
  struct Case {
    std::string what;
    const char* bar;           // the bar tool
    int line, at;              // the bar's line (every line of its system takes it) and column
    int chord;                 // columns from the bar to the chord
    const char* value;         // the note tool
    std::vector<int> rows;     // the chord's heads, clicked in turn
    const char* extra = nullptr;  // a15: a dot clicked right of the first head; a45: a sharp on it
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  const int a = FirstNoteColumn + 8, b = FirstNoteColumn + 20, end = ColumnsPerRow - 2;
  const std::vector<Score> scores = {
      {0,
       {{"a second, stem up, right before a bar line", "a13", 0, a, -1, "a-2", {26, 25}},
        {"an eighth's flag right before a double bar line", "a78", 0, b, -1, "a-3", {25}},
        {"a dotted note right before an end repeat", "a62", 1, a, -1, "a-2", {24}, "a15"},
        {"a second of eighths right before a start repeat", "a61", 1, b, -1, "a-3", {26, 25}},
        {"a second right before a repeat both ways", "a79", 2, a, -1, "a-2", {25, 24}},
        {"a second, stem down, two columns after a start repeat", "a61", 2, b, 2, "a-2", {20, 21}},
        {"a stem down right after a start repeat", "a61", 3, a, 1, "a-2", {20}},
        {"a second, stem down, two columns after a repeat both ways", "a79", 3, b, 2, "a-2", {21, 22}},
        {"a second before the closing bar line", "a81", 4, end, -1, "a-2", {26, 25}},
        // Entered last: the bar line moves for the chord before it, and
        // the chord after it, whose sharp stands close to the bar, moves
        // on for it.
        {"a chord with a sharp two columns after a bar line", "a13", 5, a, 2, "a-2", {22}, "a45"},
        {"a second right before that bar line", "a13", 5, a, -1, "a-2", {26, 25}}}},
      {1,
       {{"a second under the upper staff right before a joined bar line", "a13", 0, a, -1, "a-2", {31, 30}},
        {"a second over the lower staff two columns after that bar line", "a13", 1, a, 2, "a-2", {15, 16}}}},
      {3,
       {{"a second on the staff right before the bar line of a staff and a numbered line", "a13", 0, a, -1, "a-2",
         {26, 25}}}},
  };
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) {
      OpenTemplate(score.templ);
      ASSERT_EQ(Sz(kVoices), 2);
    }
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      if (Cell(k.at, kBarRow, k.line).符号类别 == 0) {
        Press(k.bar);
        Click(k.at, 23, k.line);
        ASSERT_NE(Cell(k.at, kBarRow, k.line).符号类别, 0);
      }
      Press(k.value);
      const int c = k.at + k.chord;
      for (int row : k.rows) Click(c, row, k.line);
      for (int row : k.rows) ASSERT_EQ(Cell(c, row, k.line).符号类别, 5) << row;
      if (k.extra != nullptr) {
        Press(k.extra);
        Click(std::string(k.extra) == "a15" ? c + 1 : c - 1, k.rows.front(), k.line);
        Press(k.value);
      }
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (const Case& k : score.cases) {
        SCOPED_TRACE(k.what);
        const int shown = LineMapInverse(k.line);
        ASSERT_TRUE(std::any_of(p.items.begin(), p.items.end(), [&](const Drawn& d) {
          return d.tag.kind == InkKind::kHead && d.tag.shown == shown && d.tag.column == k.at + k.chord;
        })) << p.name;
        EXPECT_EQ(ChordInkOnBarLine(p.items, shown, k.at + k.chord, k.at), "") << p.name;
        const std::map<int, double> lefts = BarLeftByLine(p.items, k.at, ShownSystemOf(k.line));
        ASSERT_FALSE(lefts.empty()) << p.name;
        for (const auto& [line, left] : lefts)
          EXPECT_EQ(left, lefts.begin()->second) << p.name << ": the bar line of shown line " << line;
        if (k.at == end) {
          for (const StaffLineEnd& e : BottomStaffEnds(p.items, shown))
            EXPECT_NEAR(e.staffRight, e.barRight, 15) << p.name << ": the staff line at y " << e.y;
        }
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}


// The right edge of the heads of a column of the shown line, and the left
// edge of the heads of another, on a page (NaN where it has none).
std::pair<double, double> HeadsRightAndLeft(const std::vector<Drawn>& items, int shown, int column, int next) {
  double right = std::numeric_limits<double>::quiet_NaN(), left = right;
  for (const Drawn& d : items) {
    if (d.tag.kind != InkKind::kHead || d.tag.shown != shown || d.ink.isEmpty()) continue;
    if (d.tag.column == column) right = std::isnan(right) ? d.ink.right() : std::max(right, d.ink.right());
    if (d.tag.column == next) left = std::isnan(left) ? d.ink.left() : std::min(left, d.ink.left());
  }
  return {right, left};
}

// A bar line squeezed between two chords that reach it: the chord right
// before it sets a head aside right (a second, stem up) or carries a flag
// or a dot, so that the bar line moves right; the chord right after it
// reaches back to it (a second set aside left of its stem, or signs), so
// that it moves on for the bar line; a note stands the column after that.
// The chord after the bar line never stands on that note: the note moves on
// for it, and so do the notes after it, as far as they must. On one staff
// and across the joined bar lines of a piano system (upper staff before,
// lower after, and the other way round), on the first system and a later
// one, after thin, double, repeat bar lines. On the window and on A4 and
// 16K paper the heads of each chord end left of those of the chord after
// it, nothing meets anything, and the clicks leave the window's page as a
// whole redraw draws it.
TEST_F(EngravingWindowTest, ChordsBesideASqueezedBarLineStayOffTheChordsAfterThem) {
  struct Chord {
    int column;                                     // from the bar line
    int line;                                       // from the case's first line
    const char* value;                              // the note tool
    std::vector<std::pair<int, const char*>> rows;  // the heads, clicked in turn, and their sign tools
    bool dotted = false;                            // a dot clicked on its first head
  };
  struct Case {
    std::string what;
    const char* bar;
    int line;                   // the case's first line
    int slot;                   // the bar line stands at FirstNoteColumn + 8 + 10 * slot
    std::vector<Chord> chords;  // clicked in turn
    bool barLast = false;       // the bar line clicked after the chords
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  // Seconds right before the bar line, stem up, and right after it, stem
  // down; a note after them.
  const Chord upBelowUpper{-1, 0, "a-3", {{31, nullptr}, {30, nullptr}}};
  const Chord downAboveLower{1, 1, "a-3", {{16, nullptr}, {15, nullptr}}};
  const Chord upOnStaff{-1, 0, "a-3", {{26, nullptr}, {25, nullptr}}};
  const Chord downOnStaff{1, 0, "a-3", {{20, nullptr}, {21, nullptr}}};
  const std::vector<Score> scores = {
      {0,
       {{"one staff, seconds on the staff either side of a bar line", "a13", 0, 0,
         {upOnStaff, downOnStaff, {2, 0, "a-3", {{24, nullptr}}}}},
        {"one staff, the same after a repeat both ways, two notes after the second", "a79", 1, 0,
         {upOnStaff, downOnStaff, {2, 0, "a-3", {{25, nullptr}}}, {3, 0, "a-3", {{23, nullptr}}}}},
        {"one staff, a later system, the notes clicked from the last back, the bar line last", "a13", 2, 0,
         {{2, 0, "a-3", {{24, nullptr}}}, downOnStaff, upOnStaff}, true}}},
      {1,
       {{"a second under the upper staff before a joined bar line, a second over the lower staff after it",
         "a13", 0, 0, {upBelowUpper, downAboveLower, {2, 1, "a-3", {{20, nullptr}}}}},
        {"a second on the lower staff before an end repeat, a second on the upper staff after it",
         "a62", 0, 3, {{-1, 1, "a-3", {{26, nullptr}, {25, nullptr}}}, {1, 0, "a-3", {{20, nullptr}, {21, nullptr}}},
                       {2, 0, "a-3", {{24, nullptr}}}}},
        {"a dotted note under the upper staff before a repeat both ways, a second over the lower staff after it",
         "a79", 0, 2, {{-1, 0, "a-3", {{31, nullptr}}, true}, downAboveLower, {2, 1, "a-3", {{20, nullptr}}}}},
        {"the same seconds after a double bar line on a later system, two notes after the second",
         "a78", 2, 0, {upBelowUpper, downAboveLower, {2, 1, "a-3", {{19, nullptr}}}, {3, 1, "a-3", {{22, nullptr}}}}},
        {"an eighth's flag before a start repeat, a chord with a flat and a sharp over the lower staff after it",
         "a61", 2, 3, {{-1, 0, "a-4", {{30, nullptr}}}, {1, 1, "a-3", {{17, "a46"}, {15, "a45"}}},
                       {2, 1, "a-3", {{21, nullptr}}}}}}},
  };
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      const int at = FirstNoteColumn + 8 + 10 * k.slot;
      auto barLine = [&] {
        Press(k.bar);
        Click(at, 23, k.line);
        ASSERT_NE(Cell(at, kBarRow, k.line).符号类别, 0);
      };
      if (!k.barLast) barLine();
      for (const Chord& chord : k.chords) {
        const int c = at + chord.column, l = k.line + chord.line;
        ASSERT_NO_FATAL_FAILURE(EnterChord(c, l, chord.value, chord.rows));
        if (chord.dotted) {
          // On the head, where the bar line stands right of it.
          Press("a15");
          Click(c, chord.rows.front().first, l);
          ASSERT_NE(Cell(c, chord.rows.front().first, l).附点音符, 0);
          Press(chord.value);
        }
      }
      if (k.barLast) barLine();
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (const Case& k : score.cases) {
        SCOPED_TRACE(k.what);
        const int at = FirstNoteColumn + 8 + 10 * k.slot;
        for (const Chord& chord : k.chords) {
          if (chord.column <= 0) continue;
          const int shown = LineMapInverse(k.line + chord.line);
          for (const Chord& next : k.chords)
            if (next.line == chord.line && next.column > chord.column) {
              const auto [right, left] = HeadsRightAndLeft(p.items, shown, at + chord.column, at + next.column);
              ASSERT_FALSE(std::isnan(right) || std::isnan(left)) << p.name;
              EXPECT_LT(right, left) << p.name << ": the heads of column " << chord.column << " and of column "
                                     << next.column << " of the bar line";
            }
        }
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// A chord whose signs stand in three columns, two columns after a quarter
// (it moves right for them, past the room the note right after it leaves
// it), and notes after it under or over the staff, whose rows its heads do
// not share: the notes move on for it as far as its heads need, one after
// another, so that no chord stands over or under the heads of the next. On
// one staff, on the first system and a later one, and on both staves of a
// piano system. On the window and on A4 and 16K paper the heads of each
// chord end left of those of the chord after it, nothing meets anything,
// and the clicks leave the window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, AChordPushedOnForItsSignsStandsOffTheHeadsOfTheNotesAfterIt) {
  struct Case {
    std::string what;
    int line;
    std::vector<int> after;  // the rows of the notes right after the chord, one a column
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  const std::vector<Score> scores = {
      {0,
       {{"one staff, a note under the staff", 0, {30}},
        {"one staff, a later system, two notes under the staff", 2, {32, 28}}}},
      {1,
       {{"the lower staff of a piano system, a note under it", 1, {29}},
        {"the upper staff of a later piano system, two notes under it", 2, {34, 30}}}},
  };
  const int at = FirstNoteColumn + 8;
  const std::vector<std::pair<int, const char*>> three = {{21, "a45"}, {20, "a46"}, {19, "a71"}};
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      Press("a-3");
      Click(at, 26, k.line);
      for (const auto& [row, sign] : three) Click(at + 2, row, k.line);
      for (const auto& [row, sign] : three) {
        Press(sign);
        Click(at + 1, row, k.line);
        Press("a-3");
        ASSERT_NE(Cell(at + 2, row, k.line).升降记号, 0) << row;
      }
      for (size_t i = 0; i < k.after.size(); ++i) {
        const int c = at + 3 + static_cast<int>(i);
        Click(c, k.after[i], k.line);
        ASSERT_EQ(Cell(c, k.after[i], k.line).符号类别, 5) << c;
      }
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (const Case& k : score.cases) {
        SCOPED_TRACE(k.what);
        for (int c = at + 2; c < at + 2 + static_cast<int>(k.after.size()); ++c) {
          const auto [right, left] = HeadsRightAndLeft(p.items, LineMapInverse(k.line), c, c + 1);
          ASSERT_FALSE(std::isnan(right) || std::isnan(left)) << p.name;
          EXPECT_LT(right, left) << p.name << ": the heads of columns " << c << " and " << c + 1;
        }
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// A dotted chord moved right for its signs, a rest two columns after it,
// and a chord whose signs stand in three columns after the rest: the signs
// reach back past the rest to the dot, and the chord moves right off it as
// it does where no rest stands between them. On one staff, on the first system and a later one,
// and on a piano system's lower staff. On the window and on A4 and 16K paper
// nothing meets anything, and the clicks leave the window's page as a whole
// redraw draws it.
TEST_F(EngravingWindowTest, AChordWithSignsKeepsOffTheDotOfTheChordBeforeARest) {
  struct Case {
    std::string what;
    int line;
    std::vector<std::pair<int, const char*>> dotted;  // the dotted chord's heads (its dot on the first) and signs
    int rest;  // the rest's column, from the dotted chord
    const char* restValue;
    int signs;                                      // the column of the chord with signs
    std::vector<std::pair<int, const char*>> rows;  // its heads and their sign tools
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  // The dotted chord moves right for its own signs, and its dot with it.
  const std::vector<std::pair<int, const char*>> dotted = {{16, "a70"}, {20, "a70"}, {22, nullptr}, {23, "a71"}};
  const std::vector<std::pair<int, const char*>> three = {{16, "a70"}, {15, "a46"}, {12, "a69"}};
  const std::vector<Score> scores = {
      {0,
       {{"one staff, a quarter rest", 0, dotted, 2, "a-3", 6, three},
        {"one staff, a later system, a sixteenth rest", 2, dotted, 2, "a-5", 6, three}}},
      {1, {{"the lower staff of a piano system", 1, dotted, 2, "a-4", 6, three}}},
  };
  const int at = FirstNoteColumn + 8;
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      auto chord = [&](int c, const char* value, const std::vector<std::pair<int, const char*>>& rows) {
        ASSERT_NO_FATAL_FAILURE(EnterChord(c, k.line, value, rows));
      };
      chord(at - 2, "a-3", {{14, nullptr}, {12, nullptr}});
      chord(at, "a-4", k.dotted);
      Press("a15");
      Click(at + 1, k.dotted.front().first, k.line);
      ASSERT_NE(Cell(at, k.dotted.front().first, k.line).附点音符, 0);
      chord(at + k.signs, "a-3", k.rows);
      Press("a15");
      Click(at + k.signs + 1, k.rows.front().first, k.line);
      // The rest last, between chords already written.
      QTest::mouseClick(w->NoteHeadToolbar()->widgetForAction(w->NoteHeadAction(2)), Qt::LeftButton);
      Press(k.restValue);
      Click(at + k.rest, 23, k.line);
      QTest::mouseClick(w->NoteHeadToolbar()->widgetForAction(w->NoteHeadAction(1)), Qt::LeftButton);
      ASSERT_EQ(Cell(at + k.rest, 23, k.line).符号类别, 5);
      ASSERT_EQ(Cell(at + k.rest, 23, k.line).音符头, 2);
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    ExpectNothingMeetsOnAnyPage();
  }
}

// Chords crowded by their signs beside a bar line, as pages users make hold
// them: a chord whose signs stack in three columns between a flagged chord
// and a bar line with empty columns after it, or a chord after it that can
// move on, marks and all (the bar line moves on past half a column, so the
// chord may move clear of the flag), and one whose
// signs reach back over low notes to the bar line before those (the signs
// stay right of the bar line). On the window and on A4 and 16K paper
// nothing meets anything, and the clicks leave the window's page as a whole
// redraw draws it.
TEST_F(EngravingWindowTest, ChordsCrowdedByTheirSignsBesideABarLineMeetNothing) {
  struct Chord {
    int column;                                     // from the bar line
    const char* value;                              // the note tool
    std::vector<std::pair<int, const char*>> rows;  // the heads and their sign tools
    int line = 0;                                   // from the first line of the case's system
    std::vector<std::pair<int, const char*>> marks = {};  // rows clicked with mark tools
    bool dotted = false;  // a dot clicked right of its first head
  };
  struct Case {
    std::string what;
    const char* bar;
    std::vector<Chord> chords;  // clicked in turn
    int signs;                  // the column (from the bar line) of the chord with the signs
    std::pair<int, const char*> next = {};  // a bar line after it (its column from it, its tool)
    std::pair<int, int> volta = {};         // a volta bracket's columns (from the bar line), ending 1
  };
  struct Score {
    int templ;                // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;  // each on its own system
  };
  const Chord eighths{-3, "a-4", {{27, nullptr}, {25, nullptr}, {23, nullptr}}};
  // A second with a flat and a natural on the lower staff between the piano
  // template's bar line five columns after the bar line and a start repeat, which moves on into the columns after it for it,
  // after three signs of a chord hanging under the upper staff.
  const Chord under{4, "a-4", {{34, "a46"}, {30, "a69"}, {28, "a71"}}};
  const Chord second{6, "a-4", {{19, "a70"}, {18, "a71"}}, 1};
  const Chord crowded{-1, "a-2", {{22, "a45"}, {20, "a46"}, {18, "a45"}}};
  const std::vector<Score> scores = {
      {0,
       {{"sharp, flat, sharp between an eighth chord and a bar line", "a13", {eighths, crowded}, -1},
        // The marks of the chord after the bar line go with it.
        {"the same, a chord with a staccato and a tenuto two columns after the bar line",
         "a13",
         {eighths, crowded, {2, "a-3", {{24, nullptr}}, 0, {{25, "a17"}, {23, "a38"}}}},
         -1},
        {"double flats and a sharp over low notes four columns after a bar line",
         "a13",
         {{1, "a-5", {{34, nullptr}, {32, nullptr}, {31, nullptr}}},
          {4, "a-3", {{20, "a70"}, {19, "a70"}, {17, "a45"}}}},
         4},
        {"the same three columns after a double bar line",
         "a78",
         {{1, "a-5", {{34, nullptr}, {32, nullptr}, {31, nullptr}}},
          {3, "a-3", {{20, "a70"}, {19, "a70"}, {17, "a45"}}}},
         3}}},
      // The bar line joins the staves: the chord after it on the lower staff
      // moves on for it.
      {1,
       {{"the crowded chord on the upper staff, a chord two columns after the bar line on the lower",
         "a13",
         {eighths, crowded, {2, "a-3", {{21, nullptr}, {19, nullptr}}, 1}},
         -1},
        {"the same, the chord on the lower staff with an accent under it",
         "a13",
         {eighths, crowded, {2, "a-3", {{21, nullptr}, {19, nullptr}}, 1, {{22, "a16"}}}},
         -1},
        // The chord after the bar line needs more than six rows for its own
        // signs before it makes room for the bar line.
        {"a dotted chord with two sharps on the lower staff before an end repeat, flats after it on the upper",
         "a62",
         {{-4, "a-2", {{29, nullptr}}, 1},
          {-2, "a-4", {{28, nullptr}, {24, "a45"}, {22, "a45"}, {21, nullptr}}, 1, {}, true},
          {1, "a-4", {{26, nullptr}, {25, "a69"}, {22, nullptr}, {18, "a69"}}, 0}},
         -2}}},
      {1,
       {// Two columns after the start repeat, a chord whose palette mark
        // between the staves reaches left of its head: the chord moves on
        // for the start repeat, mark and all.
        {"a second between a bar line and a start repeat, a chord with a palette mark after the repeat",
         "a13",
         {{10, "a-4", {{26, nullptr}}, 0, {{30, "a214"}}}, under, second},
         6,
         {8, "a61"}},
        // The end of a volta bracket over the chord after the start repeat
        // stands above the bar lines: the chord moves on for it as before.
        {"the same, a volta ending over the chord after the repeat",
         "a13",
         {{10, "a-4", {{26, nullptr}}, 0}, under, second},
         6,
         {8, "a61"},
         {-3, 10}}}},
  };
  const int at = FirstNoteColumn + 12;
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    const int staves = static_cast<int>(Sz(kVoices));
    for (size_t i = 0; i < score.cases.size(); ++i) {
      const Case& k = score.cases[i];
      SCOPED_TRACE(k.what);
      const int line = static_cast<int>(i) * staves;
      Press(k.bar);
      Click(at, 23, line);
      ASSERT_NE(Cell(at, kBarRow, line).符号类别, 0);
      if (k.next.second != nullptr) {
        Press(k.next.second);
        Click(at + k.next.first, 23, line);
        ASSERT_NE(Cell(at + k.next.first, kBarRow, line).符号类别, 0);
      }
      if (k.volta.second != 0) {
        Volta(1, at + k.volta.first, at + k.volta.second, line);
        ASSERT_NE(Cell(at + k.volta.second, 16, line).符号类别, 0);
      }
      for (const Chord& chord : k.chords) {
        const int c = at + chord.column, l = line + chord.line;
        ASSERT_NO_FATAL_FAILURE(EnterChord(c, l, chord.value, chord.rows));
        for (const auto& [row, mark] : chord.marks) {
          Press(mark);
          Click(c, row, l);
          ASSERT_NE(Cell(c, row, l).符号类别, 0) << mark;
        }
        if (chord.dotted) {
          Press("a15");
          Click(c + 1, chord.rows.front().first, l);
          ASSERT_NE(Cell(c, chord.rows.front().first, l).附点音符, 0);
        }
        Press(chord.value);
      }
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (size_t i = 0; i < score.cases.size(); ++i) {
        const Case& k = score.cases[i];
        SCOPED_TRACE(k.what);
        int line = static_cast<int>(i) * staves;
        for (const Chord& chord : k.chords)
          if (chord.column == k.signs) line += chord.line;
        EXPECT_EQ(ChordInkOnBarLine(p.items, LineMapInverse(line), at + k.signs, at), "") << p.name;
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// A chord of three seconds with double flats and a flat, whose signs stand
// in three columns, two columns after a chord with ledger lines and a flag
// (right after a bar line, as users write them): it moves right past six
// rows into the empty columns after it, as far as its signs need, on one
// staff and on the lower staff of a piano system, on the first system and a
// later one. On the window and on A4 and 16K paper nothing meets anything,
// and the clicks leave the window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, AChordMovesAsFarAsItsSignsNeedWhereTheColumnsAfterItAreEmpty) {
  struct Case {
    std::string what;
    int templ;  // the wizard's template, 0 the editor's first score
    int line;   // the line of the chords
  };
  const std::vector<Case> cases = {
      {"one staff, first system", 0, 0},
      {"the lower staff of a piano system, second system", 1, 3},
  };
  // An end repeat two columns into a measure of the score, the crowded
  // chord far from the measure's end.
  const int at = FirstNoteColumn + 19;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.templ != 0) OpenTemplate(k.templ);
    Press("a62");
    Click(at, 23, k.line);
    ASSERT_NE(Cell(at, kBarRow, k.line).符号类别, 0);
    Press("a-4");
    for (int row : {18, 14, 12, 10}) Click(at + 2, row, k.line);
    Press("a-5");
    const std::vector<std::pair<int, const char*>> crowded = {{20, "a70"}, {19, "a69"}, {18, "a70"}};
    for (const auto& [row, sign] : crowded) Click(at + 4, row, k.line);
    for (const auto& [row, sign] : crowded) {
      Press(sign);
      Click(at + 3, row, k.line);
      ASSERT_NE(Cell(at + 4, row, k.line).升降记号, 0) << row;
    }
    Press("a-5");
    ExpectPageAsAWholeRedrawDrawsIt();
    ExpectNothingMeetsOnAnyPage();
  }
}

// A second clicked right before a bar line moves it; undone, the bar line
// goes back to its place on every staff of its system, on one staff and
// across the joined bar lines of a piano system. The window's own redraws
// leave the page as a whole redraw draws it after each step.
TEST_F(EngravingWindowTest, ABarLineGoesBackWhenTheChordThatMovedItIsUndone) {
  struct Case {
    std::string what;
    int templ;              // the wizard's template, 0 the editor's first score
    std::vector<int> rows;  // the second's heads on line 0, clicked in turn
  };
  const std::vector<Case> cases = {
      {"a second on a staff", 0, {26, 25}},
      {"a second under the upper staff of a piano system", 1, {31, 30}},
  };
  const int at = FirstNoteColumn + 8;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.templ != 0) OpenTemplate(k.templ);
    const int staves = static_cast<int>(Sz(kVoices));
    std::vector<int> system;
    for (int l = 0; l < staves; ++l) system.push_back(LineMapInverse(l));
    Press("a13");
    Click(at, 23, 0);
    ASSERT_EQ(Cell(at, kBarRow, 0).符号类别, 4);
    const std::map<int, double> before = BarLeftByLine(WindowItems(), at, system);
    ASSERT_FALSE(before.empty());  // a joined bar line is drawn once down its staves

    Press("a-2");
    for (int row : k.rows) Click(at - 1, row, 0);
    for (int row : k.rows) ASSERT_EQ(Cell(at - 1, row, 0).符号类别, 5) << row;
    ExpectPageAsAWholeRedrawDrawsIt();
    const std::map<int, double> moved = BarLeftByLine(WindowItems(), at, system);
    ASSERT_EQ(moved.size(), before.size());
    for (const auto& [shown, left] : moved) EXPECT_GT(left, before.at(shown)) << "shown line " << shown;

    Undo(static_cast<int>(k.rows.size()));
    for (int row : k.rows) ASSERT_EQ(Cell(at - 1, row, 0).符号类别, 0) << row;
    ExpectPageAsAWholeRedrawDrawsIt();
    EXPECT_EQ(BarLeftByLine(WindowItems(), at, system), before);
  }
}

// A chord of four notes whose signs stand in four columns, two columns after
// a double bar line and two before the next bar line, a flagged second four
// columns before the double bar line: the chord has not the room its signs
// need between the two bar lines, and the double bar line moves left into
// the empty columns before it, on every staff of its system alike; with a
// two columns more after the chord it has the room, and the bar line stays. On
// one staff before the closing bar line and before a bar line further in
// (two quarters right after it, so that it cannot move on),
// on the lower staff of a piano system and the upper staff of a later one,
// the next bar line entered first or last: on the window and on A4 and 16K
// paper nothing meets anything, and the clicks leave the window's page as a
// whole redraw draws it.
TEST_F(EngravingWindowTest, AChordShortOfRoomBetweenTwoBarLinesMovesTheBarLineBeforeItLeft) {
  struct Case {
    std::string what;
    int line;
    int at;                  // the double bar line's column
    int after;               // columns from it to the next bar line
    const char* next;        // the next bar line's tool
    bool nextLast = false;   // the next bar line entered after the chords
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  const int end = ColumnsPerRow - 2, in = FirstNoteColumn + 20;
  const std::vector<Score> scores = {
      {0,
       {{"one staff, before the closing bar line", 0, end - 4, 4, "a81"},
        {"one staff, before a bar line further in, entered last", 1, in, 4, "a13", true},
        {"one staff, two columns more after the chord", 2, in, 6, "a13"}}},
      {1,
       {{"the lower staff of a piano system", 1, in, 4, "a13"},
        {"the upper staff of a later piano system, the next bar line entered last", 2, in, 4, "a13", true}}},
  };
  const std::vector<std::pair<int, const char*>> crowded = {{30, "a70"}, {28, "a70"}, {26, "a69"}, {25, "a45"}};
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    std::vector<std::map<int, double>> unmoved;
    std::vector<std::vector<int>> systems;
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      const std::vector<int> system = ShownSystemOf(k.line);
      systems.push_back(system);
      auto nextBar = [&] {
        Press(k.next);
        Click(k.at + k.after, 23, k.line);
        ASSERT_NE(Cell(k.at + k.after, kBarRow, k.line).符号类别, 0);
      };
      Press("a78");
      Click(k.at, 23, k.line);
      ASSERT_NE(Cell(k.at, kBarRow, k.line).符号类别, 0);
      if (!k.nextLast) nextBar();
      unmoved.push_back(BarLeftByLine(WindowItems(), k.at, system));
      ASSERT_FALSE(unmoved.back().empty());
      Press("a-5");
      for (int row : {30, 29}) Click(k.at - 4, row, k.line);
      Press("a46");
      Click(k.at - 5, 30, k.line);
      Press("a-5");
      ASSERT_NE(Cell(k.at - 4, 30, k.line).升降记号, 0);
      for (const auto& [row, sign] : crowded) Click(k.at + 2, row, k.line);
      for (const auto& [row, sign] : crowded) {
        Press(sign);
        Click(k.at + 1, row, k.line);
        ASSERT_NE(Cell(k.at + 2, row, k.line).升降记号, 0) << row;
      }
      // Within a line, two quarters right after the next bar line leave
      // it no room to move on.
      Press("a-3");
      for (int c = k.at + k.after + 1; c <= k.at + k.after + 2 && k.at + k.after < end; ++c) {
        Click(c, 24, k.line);
        ASSERT_EQ(Cell(c, 24, k.line).符号类别, 5);
      }
      if (k.nextLast) nextBar();
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    const std::vector<Drawn> window = WindowItems();
    for (size_t i = 0; i < score.cases.size(); ++i) {
      const Case& k = score.cases[i];
      SCOPED_TRACE(k.what);
      const std::map<int, double> now = BarLeftByLine(window, k.at, systems[i]);
      ASSERT_EQ(now.size(), unmoved[i].size());
      for (const auto& [shown, left] : now) {
        if (k.after > 4)
          EXPECT_EQ(left, unmoved[i].at(shown)) << "shown line " << shown;
        else
          EXPECT_LT(left, unmoved[i].at(shown)) << "shown line " << shown;
      }
    }
    ExpectNothingMeetsOnAnyPage();
  }
}

// The chord of four notes whose signs stand in four columns between a
// double bar line and a bar line four columns on (two quarters after that
// one), a flagged second four columns before the double bar line, and
// over or under the staves, on the chord's staff or on the other staff of
// a piano system whose bar lines join the two, in the column right before
// the double bar line a mark clicked with the tenuto tool or a palette
// button (a wide text symbol), a text typed with the text tool, a sign of
// the symbol tool, or the end of an octave line or a hairpin drawn with their tools from the column
// before: none of them can meet
// the double bar line, which moves left past them into the empty columns
// before it as far as the chord's signs need. On one staff and in piano systems, on the first
// system and a later one, on the window and on A4 and 16K paper nothing
// meets anything, and the clicks leave the window's page as a whole redraw
// draws it.
TEST_F(EngravingWindowTest, ABarLineMovesBackPastMarksItCannotMeet) {
  struct Case {
    std::string what;
    int line;      // the chord's
    int markLine;
    const char* tool;  // the mark's tool or palette button, an octave sign's (a43 over, a44 under), a73, or
                       // "text" for a typed text
    int row;           // the mark's
  };
  struct Score {
    int templ;  // the wizard's template; the editor's first score for the first
    std::vector<Case> cases;
  };
  const std::vector<Score> scores = {
      {0,
       {{"a tenuto over the staff, first system", 0, 0, "a38", 15},
        {"a tenuto under the staff, a later system", 2, 2, "a38", 32},
        {"a palette symbol over the staff", 3, 3, "a178", 14},
        {"an octave line over the staff", 1, 1, "a43", 16},
        {"a hairpin under the staff", 4, 4, "a73", 32}}},
      {1,
       {{"a tenuto over the upper staff of a piano system, the chord on the lower", 1, 0, "a38", 15},
        {"a palette symbol under a later piano system, the chord on its upper staff", 2, 3, "a178", 33},
        {"an octave line under a piano system, the chord on its upper staff", 4, 5, "a44", 34}}},
      {0,
       {{"a text over the staff, first system", 0, 0, "text", 14},
        {"a symbol of the symbol tool over the staff", 1, 1, "a75", 14},
        {"a text under the staff, a later system", 2, 2, "text", 33},
        {"a symbol of the symbol tool under the staff", 3, 3, "a75", 34}}},
      {1,
       {{"a text over a piano system, the chord on its lower staff", 1, 0, "text", 14},
        {"a text under a later piano system, the chord on its upper staff", 2, 3, "text", 33},
        {"a symbol of the symbol tool under a later piano system, the chord on its upper staff", 4, 5, "a75", 34}}},
  };
  const int at = FirstNoteColumn + 20, next = at + 4;
  const std::vector<std::pair<int, const char*>> crowded = {{30, "a70"}, {28, "a70"}, {26, "a69"}, {25, "a45"}};
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0 || &score != &scores.front()) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      for (const auto& [tool, column] : {std::pair{"a78", at}, std::pair{"a13", next}}) {
        if (score.templ == 1) {
          JoinedBar(tool, column, k.line);
        } else {
          Press(tool);
          Click(column, 23, k.line);
        }
        ASSERT_TRUE(IsBarKind(Cell(column, kBarRow, k.line).符号类别));
      }
      Press("a-5");
      for (int row : {30, 29}) Click(at - 4, row, k.line);
      Press("a46");
      Click(at - 5, 30, k.line);
      Press("a-5");
      ASSERT_NE(Cell(at - 4, 30, k.line).升降记号, 0);
      for (const auto& [row, sign] : crowded) Click(at + 2, row, k.line);
      for (const auto& [row, sign] : crowded) {
        Press(sign);
        Click(at + 1, row, k.line);
        ASSERT_NE(Cell(at + 2, row, k.line).升降记号, 0) << row;
      }
      Press("a-3");
      for (int c = next + 1; c <= next + 2; ++c) {
        Click(c, 24, k.line);
        ASSERT_EQ(Cell(c, 24, k.line).符号类别, 5);
      }
      const std::string tool = k.tool;
      if (tool == "a43" || tool == "a44" || tool == "a73") {
        // From the column before the mark's column: an octave line from its
        // sign to its end, or a hairpin.
        Press(k.tool);
        Click(at - 2, k.row, k.markLine);
        if (tool != "a73") Press(tool == "a43" ? "a44" : "a43");
        Click(at - 1, k.row, k.markLine);
        int row = 0;
        for (int r = kTopPitchRow; r <= kBottomPitchRow && row == 0; ++r)
          if (Cell(at - 1, r, k.markLine).符号类别 != 0) row = r;
        ASSERT_NE(row, 0);
        const int end = Cell(at - 1, row, k.markLine).符号类别;
        ASSERT_EQ(end, tool == "a43" ? 127 : tool == "a44" ? 129 : end == 39 ? 39 : 37);
        ASSERT_NE(Cell(at - 2, row, k.markLine).符号类别, 0);
      } else if (tool == "text") {
        TypedText("渐慢", at - 1, k.row, k.markLine);
      } else {
        if (tool == "a178" && Sz(kPaletteCategoryOpen + 1) != 1) Press("a99");
        Press(k.tool);
        Click(at - 1, k.row, k.markLine);
        ASSERT_NE(Cell(at - 1, k.row, k.markLine).符号类别, 0);
      }
    }
    Press("a-3");
    ExpectPageAsAWholeRedrawDrawsIt();
    ExpectNothingMeetsOnAnyPage();
  }
}

// A chord whose signs stand in three columns and whose lowest head stands
// aside for a second, right before a bar line, an eighth's flag the column
// before it: the chord moves right past the two
// columns a bar line moves into as far as its signs need, and the bar line
// on into the empty columns after it for the chord; with a quarter four
// columns after the bar line, no farther than keeps clear of it. On one
// staff, on the first system and a later one, on the lower staff of a piano
// system and the upper staff of a later one, the bar line entered first or
// last: on the window and on A4 and 16K paper nothing meets anything, and
// the clicks leave the window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, AChordRightBeforeABarLineHasTheRoomItsSignsNeed) {
  struct Case {
    std::string what;
    int line;
    bool barLast = false;  // the bar line entered after the chords
    int quarter = 0;       // columns from the bar line to a quarter after it, or 0
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  const std::vector<Score> scores = {
      {0,
       {{"one staff, first system", 0},
        {"one staff, a later system, the bar line entered last", 2, true},
        {"one staff, a quarter four columns after the bar line", 3, false, 4}}},
      {1,
       {{"the lower staff of a piano system", 1},
        {"the upper staff of a later piano system, the bar line entered last", 2, true}}},
  };
  const int bar = FirstNoteColumn + 20;
  const std::vector<std::pair<int, const char*>> crowded = {{30, "a70"}, {28, "a70"}, {26, "a69"}};
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      auto barLine = [&] {
        Press("a13");
        Click(bar, 23, k.line);
        ASSERT_NE(Cell(bar, kBarRow, k.line).符号类别, 0);
      };
      if (!k.barLast) barLine();
      Press("a-4");
      Click(bar - 2, 25, k.line);
      ASSERT_EQ(Cell(bar - 2, 25, k.line).符号类别, 5);
      Press("a-3");
      for (const auto& [row, sign] : crowded) Click(bar - 1, row, k.line);
      Click(bar - 1, 25, k.line);
      for (const auto& [row, sign] : crowded) {
        Press(sign);
        Click(bar - 2, row, k.line);
        ASSERT_NE(Cell(bar - 1, row, k.line).升降记号, 0) << row;
      }
      Press("a-3");
      if (k.quarter != 0) {
        Click(bar + k.quarter, 24, k.line);
        ASSERT_EQ(Cell(bar + k.quarter, 24, k.line).符号类别, 5);
      }
      if (k.barLast) barLine();
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    ExpectNothingMeetsOnAnyPage();
  }
}

// A chord with signs in two columns (a double flat under a sharp) and a
// dot, two columns before the bar line that closes its line (nothing after
// the bar up to the line's end), the chord two columns before it drawing
// right of its heads at the signs' height: a flag, or a stem with a second
// set aside right of it. The chord cannot move right far enough for
// its signs unless the bar line moves on into the line's last columns. A
// plain bar, an end repeat, a double bar and a final bar, under a key
// signature that leaves the columns narrower; on one staff, on the first
// system and later ones, and on the lower staff of a piano system whose bar
// lines join it; the bar line entered first or last. On the window and on
// A4 and 16K paper nothing meets anything, and the clicks leave the
// window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, AChordBeforeTheBarLineThatClosesItsLineHasTheRoomItsSignsNeed) {
  struct Before {
    const char* value;      // the note tool
    std::vector<int> rows;  // its heads
  };
  struct Case {
    std::string what;
    int line;
    const char* bar;  // the bar tool
    Before before;
    bool barLast = false;
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    int sharps;  // of the key signature set first, which leaves the columns narrower
    std::vector<Case> cases;
  };
  const std::vector<Score> scores = {
      {0, 5,
       {{"an end repeat after a flag, first system", 0, "a62", {"a-4", {31}}},
        {"an end repeat after a flag, a later system, the bar entered last", 1, "a62", {"a-4", {31}}, true},
        {"a final bar after a second set aside right of its stem", 2, "a81", {"a-3", {27, 26}}},
        {"a plain bar after a flag", 3, "a13", {"a-4", {31}}},
        {"a double bar after a flag", 4, "a78", {"a-4", {31}}}}},
      {1, 0, {{"an end repeat on the lower staff of a piano system, after a flag", 1, "a62", {"a-4", {31}}}}},
  };
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    if (score.sharps != 0) {
      // The key dialog lists seven sharps first; a click on the first
      // line's start sets it on every line.
      QueueDialogScript([&score](QDialog& d) { ClickItem(d, "List1", 7 - score.sharps); });
      Press("a42");
      Click(FirstColumn + 1, 23, 0);
      ASSERT_EQ(Cell(FirstColumn, kLineStartRow, 0).升降记号, score.sharps);
    }
    const int bar = ColumnsPerRow - 1, chord = bar - 2, before = bar - 4;
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      auto barLine = [&] {
        Press(k.bar);
        Click(bar, 23, k.line);
        ASSERT_TRUE(IsBarKind(Cell(bar, kBarRow, k.line).符号类别));
      };
      if (!k.barLast) barLine();
      Press(k.before.value);
      for (int row : k.before.rows) Click(before, row, k.line);
      ASSERT_EQ(Cell(before, k.before.rows.front(), k.line).符号类别, 5);
      Press("a-5");
      Click(chord, 26, k.line);
      Click(chord, 24, k.line);
      for (const auto& [row, sign] : std::vector<std::pair<int, const char*>>{{26, "a70"}, {24, "a45"}}) {
        Press(sign);
        Click(chord, row, k.line);
        ASSERT_NE(Cell(chord, row, k.line).升降记号, 0) << row;
      }
      Press("a15");
      Click(chord + 1, 26, k.line);
      ASSERT_NE(Cell(chord, 26, k.line).附点音符, 0);
      if (k.barLast) barLine();
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    ExpectNothingMeetsOnAnyPage();
  }
}

// A chord with signs in two columns (a double flat under a sharp) right
// before a bar line in the middle of its line, an eighth two columns before
// it whose flag stands at the signs' height: the chord has the room its
// signs need only where the bar line moves on past its column. After the
// bar line stands a digit typed with the digit tool in the column after
// next, in the staff, where the bar line would meet it a column before its
// own; or, over or under the staves where the bar line cannot meet it, in
// the column right after it a mark clicked with the tenuto tool or a
// palette button (a wide text symbol), a text typed with the text tool, a
// sign of the symbol tool, or the start of an octave line
// or a hairpin drawn with their tools: on the chord's staff, or on the other
// staff of a piano system whose bar lines join the two. The bar line moves
// on as far as the chord needs and keeps clear of the digit: on one staff
// and in piano systems, on the first system and a later one, on the window
// and on A4 and 16K paper nothing meets anything, and the clicks leave the
// window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, ABarLineMovesOnPastDigitsAndMarksItCannotMeet) {
  enum class After { kDigit, kTenuto, kPaletteSymbol, kOctaveAbove, kOctaveBelow, kHairpin, kText, kSymbol };
  struct Case {
    std::string what;
    int line;       // the chord's
    int afterLine;  // the digit's or mark's
    After after;
    int row;        // the digit's or mark's
    int columns;    // from the bar line to the digit or mark
  };
  struct Score {
    int templ;  // the wizard's template; the editor's first score for the first
    std::vector<Case> cases;
  };
  const std::vector<Score> scores = {
      {0,
       {{"a digit in the staff, first system", 0, 0, After::kDigit, 23, 2},
        {"a tenuto over the staff, a later system", 2, 2, After::kTenuto, 15, 1},
        {"a tenuto under the staff", 3, 3, After::kTenuto, 32, 1},
        {"a palette symbol over the staff", 4, 4, After::kPaletteSymbol, 14, 1},
        {"an octave line over the staff", 1, 1, After::kOctaveAbove, 16, 1},
        {"a hairpin under the staff", 5, 5, After::kHairpin, 32, 1}}},
      {1,
       {{"a digit in the upper staff of a piano system, the chord on the lower", 1, 0, After::kDigit, 23, 2},
        {"a tenuto over a later piano system, the chord on its upper staff", 2, 2, After::kTenuto, 15, 1},
        {"a tenuto under a later piano system, the chord on its lower staff", 5, 5, After::kTenuto, 32, 1}}},
      {1,
       {{"an octave line under a piano system, the chord on its upper staff", 0, 1, After::kOctaveBelow, 34, 1},
        {"a hairpin over a later piano system, the chord on its lower staff", 3, 2, After::kHairpin, 14, 1}}},
      {0,
       {{"a text over the staff, first system", 0, 0, After::kText, 14, 1},
        {"a symbol of the symbol tool over the staff", 1, 1, After::kSymbol, 14, 1},
        {"a text under the staff, a later system", 2, 2, After::kText, 33, 1},
        {"a symbol of the symbol tool under the staff", 3, 3, After::kSymbol, 33, 1}}},
      {1,
       {{"a text over a piano system, the chord on its lower staff", 1, 0, After::kText, 14, 1},
        {"a text under a later piano system, the chord on its upper staff", 2, 3, After::kText, 33, 1},
        {"a symbol of the symbol tool under a later piano system, the chord on its upper staff", 4, 5, After::kSymbol,
         33, 1}}},
  };
  const int bar = FirstNoteColumn + 12, chord = bar - 1, before = bar - 3;
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0 || &score != &scores.front()) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      if (score.templ == 1) {
        JoinedBar("a13", bar, k.line);
      } else {
        Press("a13");
        Click(bar, 23, k.line);
      }
      ASSERT_TRUE(IsBarKind(Cell(bar, kBarRow, k.line).符号类别));
      Press("a-4");
      Click(before, 31, k.line);
      ASSERT_EQ(Cell(before, 31, k.line).符号类别, 5);
      Press("a-5");
      Click(chord, 26, k.line);
      Click(chord, 24, k.line);
      for (const auto& [row, sign] : std::vector<std::pair<int, const char*>>{{26, "a70"}, {24, "a45"}}) {
        Press(sign);
        Click(chord, row, k.line);
        ASSERT_NE(Cell(chord, row, k.line).升降记号, 0) << row;
      }
      const int at = bar + k.columns;
      switch (k.after) {
        case After::kDigit:
          Press("a31");
          Click(at, k.row, k.afterLine);
          ASSERT_EQ(Cell(at, k.row, k.afterLine).符号类别, -1);
          break;
        case After::kTenuto:
          Press("a38");
          Click(at, k.row, k.afterLine);
          ASSERT_NE(Cell(at, k.row, k.afterLine).符号类别, 0);
          break;
        case After::kPaletteSymbol:
          if (Sz(kPaletteCategoryOpen + 1) != 1) Press("a99");
          Press("a178");
          Click(at, k.row, k.afterLine);
          ASSERT_GE(Cell(at, k.row, k.afterLine).符号类别, 1000);
          break;
        case After::kOctaveAbove:
        case After::kOctaveBelow: {
          // The sign, then the line's end three columns on.
          const bool above = k.after == After::kOctaveAbove;
          Press(above ? "a43" : "a44");
          Click(at, k.row, k.afterLine);
          Press(above ? "a44" : "a43");
          Click(at + 3, k.row, k.afterLine);
          int row = 0;
          for (int r = kTopPitchRow; r <= kBottomPitchRow && row == 0; ++r)
            if (Cell(at, r, k.afterLine).符号类别 == (above ? 129 : 127)) row = r;
          ASSERT_NE(row, 0);
          ASSERT_EQ(Cell(at + 3, row, k.afterLine).符号类别, above ? 127 : 129);
          break;
        }
        case After::kHairpin:
          Press("a73");
          Click(at, k.row, k.afterLine);
          Click(at + 3, k.row, k.afterLine);
          ASSERT_TRUE(Cell(at, k.row, k.afterLine).符号类别 == 36 || Cell(at, k.row, k.afterLine).符号类别 == 38);
          break;
        case After::kText:
          TypedText("渐慢", at, k.row, k.afterLine);
          break;
        case After::kSymbol:
          Press("a75");
          Click(at, k.row, k.afterLine);
          ASSERT_EQ(Cell(at, k.row, k.afterLine).符号类别, 91);
          break;
      }
    }
    Press("a-3");
    ExpectPageAsAWholeRedrawDrawsIt();
    ExpectNothingMeetsOnAnyPage();
  }
}

// A note over the staff, its ledger line reaching past its head, and two
// columns later a second with a sharp at the ledger line's height: the
// sharp stands clear of that ledger line on the window and on both papers,
// and nothing meets anything.
TEST_F(EngravingWindowTest, SignsOfAChordStayClearOfTheLedgerLinesBeforeIt) {
  const int c = FirstNoteColumn + 4;
  Click(c, 16, 0);
  Click(c + 2, 16, 0);
  Click(c + 2, 15, 0);
  Press("a45");
  Click(c + 1, 16, 0);
  Press("a-3");
  ASSERT_NE(Cell(c + 2, 16, 0).升降记号, 0);
  ExpectNothingMeetsOnAnyPage();
}

// Two eighths beamed as one group, one high and one low, so that the beam
// stands far from the second's head and its stem runs long; a column or
// two on, a chord with a double flat at the beam's height: its sign stands
// clear of that stem and of the beam's end on the window and on both
// papers, with the beam over the group (the stem on the head's right) and
// under it (on its left), and the clicks leave the window's page as a whole
// redraw draws it.
TEST_F(EngravingWindowTest, SignsOfAChordStayClearOfTheBeamBeforeIt) {
  struct Case {
    std::string what;
    std::vector<int> first;  // the rows of the group's first chord
    int second;              // the row of its second note
    int after;               // columns from the second note to the chord
    std::vector<int> chord;  // the rows of the chord, the first with the sign
  };
  const std::vector<Case> cases = {
      {"the beam over the group", {23, 22}, 29, 2, {17, 16, 14}},
      {"the beam under the group", {26, 27}, 14, 1, {33, 34, 36}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.what);
    const int c = FirstNoteColumn + 4, line = static_cast<int>(i), chord = c + 1 + k.after;
    Press("a-4");
    for (int row : k.first) Click(c, row, line);
    Click(c + 1, k.second, line);
    ASSERT_NE(Cell(c + 1, k.second, line).共组合标, 0);
    Press("a-3");
    for (int row : k.chord) Click(chord, row, line);
    Press("a70");
    Click(chord - 1, k.chord.front(), line);
    Press("a-3");
    ASSERT_NE(Cell(chord, k.chord.front(), line).升降记号, 0);
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  ExpectNothingMeetsOnAnyPage();
}

// A chord two or three columns after another, where what the first draws
// right of its heads (a flag, a dot, a head set aside right of its stem)
// stands at the height of what the second draws before its heads (a head set
// aside left of a stem pointing down, signs passing over the first chord's
// heads to its own signs): on one staff, on the staves of a piano system
// whose bar lines join them, on the first system and later ones, in a beam group, and with the
// chord before entered last. On the window and on A4 and 16K paper nothing
// meets anything, and the clicks leave the window's page as a whole redraw
// draws it.
TEST_F(EngravingWindowTest, WhatAChordDrawsBeforeItsHeadsStaysClearOfTheChordBeforeIt) {
  struct Chord {
    int column;                                     // from the case's first column
    const char* value;                              // the note tool
    std::vector<std::pair<int, const char*>> rows;  // the heads and their sign tools
    bool dotted = false;                            // a dot clicked right of its first head
  };
  struct Case {
    std::string what;
    int line;
    std::vector<Chord> chords;  // clicked in turn
    int bar = 0;                // the column (from the case's first) of a bar line clicked first, or 0
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  const Chord sixteenths{0, "a-5", {{30, nullptr}, {28, nullptr}, {25, nullptr}}};
  const Chord secondDown{2, "a-3", {{25, nullptr}, {22, nullptr}, {21, nullptr}}};
  const std::vector<Score> scores = {
      {0,
       {{"a second, stem down, two columns after a sixteenth's flag", 0, {sixteenths, secondDown}},
        {"a half note's second, stem down, two columns after an eighth's flag", 1,
         {{0, "a-4", {{24, nullptr}}}, {2, "a-2", {{19, nullptr}, {18, nullptr}}}}},
        {"a second, stem down, two columns after a dotted second, stem up", 2,
         {{0, "a-3", {{26, nullptr}, {25, nullptr}}, true}, {2, "a-3", {{21, nullptr}, {20, nullptr}}}}},
        {"the second, stem down, entered before the sixteenth", 3, {secondDown, sixteenths}},
        {"two beamed eighths, the first a second, stem down, then a dotted sixteenth before them", 4,
         {{2, "a-4", {{20, nullptr}, {19, nullptr}}},
          {3, "a-4", {{17, nullptr}}},
          {0, "a-5", {{30, nullptr}, {28, nullptr}, {25, nullptr}}, true}}},
        {"four signs reaching back over a chord to its double flat", 5,
         {{0, "a-3", {{24, nullptr}, {21, "a70"}}},
          {3, "a-4", {{18, "a46"}, {17, "a71"}, {16, "a46"}, {14, "a70"}}}}}}},
      {1,
       {{"a second, stem down, after a sixteenth on the lower staff of the first system", 1, {sixteenths, secondDown},
         8},
        {"the same on the upper staff of the second system", 2, {sixteenths, secondDown}, 8}}},
  };
  const int at = FirstNoteColumn + 12;
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      if (k.bar != 0) {
        Press("a13");
        Click(at + k.bar, 23, k.line);
        ASSERT_NE(Cell(at + k.bar, kBarRow, k.line).符号类别, 0);
      }
      for (const Chord& chord : k.chords) {
        const int c = at + chord.column;
        ASSERT_NO_FATAL_FAILURE(EnterChord(c, k.line, chord.value, chord.rows));
        if (chord.dotted) {
          Press("a15");
          Click(c + 1, chord.rows.front().first, k.line);
          ASSERT_NE(Cell(c, chord.rows.front().first, k.line).附点音符, 0);
          Press(chord.value);
        }
      }
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    ExpectNothingMeetsOnAnyPage();
  }
}

// A chord without signs one or two columns after a dotted chord whose dots
// stand further right than a lone note's: a second with its stem up, whose
// upper head stands right of the stem and takes the chord's dots past it
// (one dot and two, a chord of three), two dots after an eighth's flag, a
// second with its stem down for the other side, on one staff, on the staves of a piano system, on the
// first system and later ones, with a bar line right after the chord that
// moves, and with the dotted chord entered last. On the window and on A4
// and 16K paper nothing meets anything, each chord that moved stands no
// further right than its gap from the dots needs, and the clicks leave the
// window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, AChordAfterDotsSetAsideStandsClearOfThem) {
  struct Chord {
    int column;                 // from the case's first column
    std::vector<int> rows;      // clicked in turn
    int dots = 0;               // clicks of the dot tool right of its first head
    const char* value = "a-3";  // the note tool, a quarter's
  };
  struct Case {
    std::string what;
    int line;
    std::vector<Chord> chords;  // clicked in turn
    int bar = 0;                // the column (from the case's first) of a bar line clicked first, or 0
    int first = 0;              // the case's first column, from the first of all
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  const Chord second{0, {27, 26}, 1};
  const std::vector<Score> scores = {
      {0,
       {{"a quarter two columns after a dotted second, stem up", 0, {second, {2, {26}}}},
        {"a quarter one column after a dotted second, stem up", 1, {second, {1, {28}}}},
        {"a chord two columns after a double-dotted second, stem up", 2, {{0, {27, 26}, 2}, {2, {28, 26}}}},
        {"a quarter two columns after a dotted chord of three seconds, stem up", 3,
         {{0, {27, 26, 25}, 1}, {2, {25}}}},
        {"a quarter two columns after a dotted second, stem down", 4, {{0, {20, 19}, 1}, {2, {19}}}},
        {"the dotted second entered after the quarter, a bar line right after it", 5, {{2, {26}}, second}, 3},
        {"a quarter two columns after a double-dotted eighth with its flag", 4, {{0, {26}, 2, "a-4"}, {2, {26}}}, 0, 6}}},
      {1,
       {{"a quarter two columns after a dotted second on the lower staff of the first system", 1,
         {second, {2, {26}}}, 8},
        {"the same on the upper staff of the second system", 2, {second, {2, {26}}}, 8}}},
  };
  const int at = FirstNoteColumn + 12;
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      if (k.bar != 0) {
        Press("a13");
        Click(at + k.first + k.bar, 23, k.line);
        ASSERT_NE(Cell(at + k.first + k.bar, kBarRow, k.line).符号类别, 0);
      }
      for (const Chord& chord : k.chords) {
        const int c = at + k.first + chord.column;
        Press(chord.value);
        for (const int row : chord.rows) Click(c, row, k.line);
        for (const int row : chord.rows) ASSERT_EQ(Cell(c, row, k.line).符号类别, 5) << row;
        Press("a15");
        for (int d = 0; d < chord.dots; ++d) Click(c + 1, chord.rows.front(), k.line);
        for (const int row : chord.rows) ASSERT_EQ(Cell(c, row, k.line).附点音符, chord.dots) << row;
      }
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    const std::vector<Page> pages = Pages();
    for (const Page& p : pages)
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    // On the window: a chord that moved for the dots before it stands no
    // more than a pixel further from them than the gap between columns of
    // signs (0.4 rows).
    for (const Case& k : score.cases) {
      const int shown = LineMapInverse(k.line);
      const int dotted = at + k.first;
      for (const Chord& chord : k.chords) {
        const int c = dotted + chord.column;
        if (chord.column == 0 || ChordShiftX(c, k.line, shown) <= 0) continue;
        double dotsRight = -1e18, headsLeft = 1e18;
        for (const Drawn& d : pages.front().items) {
          if (d.tag.shown != shown || d.ink.isEmpty()) continue;
          if (d.tag.kind == InkKind::kDot && d.tag.column == dotted) dotsRight = std::max(dotsRight, d.ink.right());
          if (d.tag.kind == InkKind::kHead && d.tag.column == c) headsLeft = std::min(headsLeft, d.ink.left());
        }
        EXPECT_LE(headsLeft - dotsRight, 0.4 * RowSpacing + 15) << k.what;
      }
    }
  }
}

// A chord whose signs stand in two, three or four columns before its heads
// and reach back past the column before it, with chords close after it:
// after a quarter with its stem up or down, a rest, a chord with a sign of
// its own, and right after a start repeat that a quarter before it keeps
// from moving left; the chord moves right as far as its signs need to keep
// clear of what stands before it, and the chords after it (one, two or
// three columns on, two in a row) move on as far as they must. On one
// staff, on the first system and later ones, and on both staves of a piano
// system. On the window and on A4 and 16K paper nothing meets anything, and
// the clicks leave the window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, AChordWhoseSignsReachBackPushesTheChordsAfterItOn) {
  struct Chord {
    int column;                                     // from the case's first column
    std::vector<std::pair<int, const char*>> rows;  // the heads and their sign tools
    bool rest = false;                              // a quarter rest in place of a chord
  };
  struct Case {
    std::string what;
    int line;
    std::vector<Chord> chords;  // clicked in turn
    const char* bar = nullptr;  // a bar tool clicked at the case's first column, or none
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  // D sharp, E flat and F natural: three columns of signs.
  const std::vector<std::pair<int, const char*>> three = {{21, "a45"}, {20, "a46"}, {19, "a71"}};
  const std::vector<std::pair<int, const char*>> four = {{30, "a70"}, {28, "a70"}, {26, "a69"}, {25, "a45"}};
  const std::vector<Score> scores = {
      {0,
       {{"three columns of signs after a quarter, stem up, a quarter right after", 0,
         {{0, {{26, nullptr}}}, {2, three}, {3, {{24, nullptr}}}}},
        {"three columns of signs after a quarter, stem down, a quarter two columns after", 1,
         {{0, {{20, nullptr}}}, {2, three}, {4, {{24, nullptr}}}}},
        {"four columns of signs after a rest, two quarters right after", 2,
         {{0, {}, true}, {2, four}, {3, {{24, nullptr}}}, {4, {{27, nullptr}}}}},
        {"three columns of signs after a chord with a sharp, a quarter right after", 3,
         {{0, {{24, "a45"}}}, {2, three}, {3, {{23, nullptr}}}}},
        {"three columns of signs right after a repeat both ways, a quarter three columns on", 4,
         {{-1, {{26, nullptr}}}, {1, three}, {4, {{24, nullptr}}}}, "a79"},
        {"two columns of signs right after a quarter, a quarter right after", 5,
         {{0, {{26, nullptr}}}, {1, {{20, "a45"}, {19, "a46"}}}, {2, {{24, nullptr}}}}}}},
      {1,
       {{"three columns of signs on the lower staff of the first system, a quarter right after", 1,
         {{0, {{26, nullptr}}}, {2, three}, {3, {{24, nullptr}}}}},
        {"three columns of signs right after a repeat both ways on the upper staff of the second system", 2,
         {{-1, {{26, nullptr}}}, {1, three}, {4, {{24, nullptr}}}}, "a79"}}},
  };
  const int at = FirstNoteColumn + 12;
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      if (k.bar != nullptr) {
        Press(k.bar);
        Click(at, 23, k.line);
        ASSERT_NE(Cell(at, kBarRow, k.line).符号类别, 0);
      }
      for (const Chord& chord : k.chords) {
        const int c = at + chord.column;
        if (chord.rest) {
          w->NoteHeadAction(2)->trigger();
          Press("a-3");
          Click(c, 23, k.line);
          w->NoteHeadAction(1)->trigger();
          ASSERT_EQ(Cell(c, 23, k.line).音符头, 2);
          continue;
        }
        ASSERT_NO_FATAL_FAILURE(EnterChord(c, k.line, "a-3", chord.rows));
      }
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    ExpectNothingMeetsOnAnyPage();
  }
}

// Eighths clicked into neighbouring columns, which pair into beam groups,
// the last chord of a group given signs: it moves right as far as its signs
// need to keep clear of the stem and beam before it, and the first chord of
// the next group moves on for it. A sharp, a flat, a natural, and a chord
// whose signs stand in two columns; stems up and down; on one staff, on the
// first system and later ones, and on the lower staff of a piano system. On
// the window and on A4 and 16K paper nothing meets anything, and the clicks
// leave the window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, TheLastChordOfABeamGroupMakesRoomForItsSignsFromTheNextGroup) {
  struct Case {
    std::string what;
    int line;
    std::vector<int> rows;                                 // of the four eighths, in turn
    std::vector<std::pair<int, const char*>> signs;        // rows of the second eighth's chord and their sign tools
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  const std::vector<Score> scores = {
      {0,
       {{"a sharp, stems up", 0, {26, 24, 26, 26}, {{24, "a45"}}},
        {"a flat, stems up", 1, {26, 25, 26, 26}, {{25, "a46"}}},
        {"a natural, stems down", 2, {20, 21, 20, 20}, {{21, "a71"}}},
        {"a chord whose signs stand in two columns, stems up", 3, {26, 24, 26, 26}, {{24, "a45"}, {23, "a46"}}},
        {"a sharp on a later system", 5, {26, 24, 26, 26}, {{24, "a45"}}}}},
      {1, {{"a sharp on the lower staff of a piano system", 1, {26, 24, 26, 26}, {{24, "a45"}}}}},
  };
  const int at = FirstNoteColumn + 12;
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      Press("a-4");
      for (size_t i = 0; i < k.rows.size(); ++i) Click(at + static_cast<int>(i), k.rows[i], k.line);
      for (const auto& [row, sign] : k.signs)
        if (row != k.rows[1]) Click(at + 1, row, k.line);
      ASSERT_EQ(Cell(at + 1, k.rows[1], k.line).共组合标, 3);
      ASSERT_EQ(Cell(at + 2, k.rows[2], k.line).共组合标, 1);
      for (const auto& [row, sign] : k.signs) {
        Press(sign);
        Click(at, row, k.line);
        ASSERT_NE(Cell(at + 1, row, k.line).升降记号, 0) << row;
      }
      Press("a-4");
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    ExpectNothingMeetsOnAnyPage();
  }
}

// Part labels typed into their dialog for a two-staff score of the wizard,
// its staves joined by a brace or by a bracket, short labels and long ones,
// the lines as far apart as the page set-up sets them (a brace between
// staves far apart grows to the left): on the window and on A4 and 16K
// paper every label stands left of the brace or bracket, within the paper,
// and meets nothing; and the shown page printed puts each label where the
// window shows it, within a window pixel.
TEST_F(EngravingWindowTest, PartLabelsStandLeftOfTheBraceOrBracketOnEveryPaper) {
  struct Case {
    int templ;  // the wizard's template: 1 a brace, 2 a bracket
    const char* labels[2];
    int spacing;  // the page set-up's line spacing bar
  } const cases[] = {{1, {"旋律", "打击乐"}, 0},      {2, {"旋律", "打击乐"}, 0}, {2, {"Violin I", "小提琴二"}, 0},
                     {1, {"小提琴二", "钢琴"}, 900}, {1, {"旋律", "打击乐"}, 1590}, {2, {"小提琴二", "钢琴"}, 1590}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("template ") + std::to_string(k.templ) + ": " + k.labels[0] + ", " + k.labels[1] +
                 ", spacing " + std::to_string(k.spacing));
    if (Sz(kScoreModified) != 0) Boxes().answers.push_back(kNo);
    QueueDialogScript([&k](QDialog& wizard) {
      ::Click(wizard, QString("Option1(%1)").arg(k.templ));
      ::Click(wizard, "OKButton");
    });
    w->MenuAction("opennew")->trigger();
    ASSERT_EQ(Sz(kVoices), 2);
    w->MenuAction("dysz")->trigger();
    QDialog* setup = PageSetupWindow();
    ASSERT_NE(setup, nullptr);
    auto* spacing = Child<QScrollBar>(*setup, "VScroll1");
    ASSERT_NE(spacing, nullptr);
    spacing->setValue(k.spacing);
    setup->close();
    ASSERT_EQ(Sz(kLineSpacingAdjust), k.spacing);
    QueueDialogScript([&k](QDialog& d) {
      for (int part = 0; part < 2; ++part)
        Type(Child<QLineEdit>(d, QString("Text1(%1)").arg(part)), QString::fromUtf8(k.labels[part]));
      ::Click(d, "Command1");
    });
    w->MenuAction("szysbj")->trigger();
    ASSERT_EQ(PartNames(1), k.labels[1]);
    RecordingSurface window(15.0), paper(1440.0 / 600, true, 600);
    DrawShownOnWindowAndPaper(window, paper);
    // The ink of each line's label, whole.
    auto labels = [](const RecordingSurface& s) {
      std::map<int, QRectF> inks;
      for (const Drawn& d : WhatWasDrawn(s))
        if (d.tag.kind == InkKind::kLabel && !d.white && !d.ink.isEmpty()) inks[d.tag.shown] |= d.ink;
      return inks;
    };
    const std::map<int, QRectF> onWindow = labels(window), onPaper = labels(paper);
    ASSERT_EQ(onWindow.size(), 2u);
    for (const auto& [shown, ink] : onWindow) {
      ASSERT_TRUE(onPaper.count(shown)) << "line " << shown;
      EXPECT_NEAR(ink.center().x(), onPaper.at(shown).center().x(), 15) << "line " << shown;
      EXPECT_NEAR(ink.center().y(), onPaper.at(shown).center().y(), 15) << "line " << shown;
    }
    for (const Page& p : Pages()) {
      double labelsLeft = std::numeric_limits<double>::infinity(), labelsRight = -labelsLeft;
      double bracketLeft = labelsLeft;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kLabel) {
          labelsLeft = std::min(labelsLeft, d.ink.left());
          labelsRight = std::max(labelsRight, d.ink.right());
        }
        if (d.tag.kind == InkKind::kBracket) bracketLeft = std::min(bracketLeft, d.ink.left());
      }
      ASSERT_TRUE(std::isfinite(labelsRight)) << p.name;
      ASSERT_TRUE(std::isfinite(bracketLeft)) << p.name;
      EXPECT_LT(labelsRight, bracketLeft) << p.name;
      EXPECT_GE(labelsLeft, 0) << p.name;
      std::vector<InkCollision> labels;
      for (const InkCollision& c : p.collisions)
        if (c.a.tag.kind == InkKind::kLabel || c.b.tag.kind == InkKind::kLabel) labels.push_back(c);
      EXPECT_TRUE(labels.empty()) << p.name << "\n" << DescribeInkCollisions(labels);
    }
    for (auto& n : PartNames) n.clear();
  }
  w->MenuAction("dysz")->trigger();
  Child<QScrollBar>(*PageSetupWindow(), "VScroll1")->setValue(0);
  PageSetupWindow()->close();
}

// The staves of the wizard's templates joined by a bracket (treble clefs;
// four staves, the last with the percussion clef), in both staff styles: on
// the window and on A4 and 16K paper the bracket meets neither the staff
// lines nor the clefs; only the system line joins the staves.
TEST_F(EngravingWindowTest, TheBracketOfASystemMeetsNoStaffLineOrClef) {
  struct Case {
    int templ;  // the wizard's template: 2 and 4 a bracket
    bool compact;
  } const cases[] = {{2, false}, {2, true}, {4, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE("template " + std::to_string(k.templ) + (k.compact ? ", style 2" : ""));
    if (Sz(kScoreModified) != 0) Boxes().answers.push_back(kNo);
    QueueDialogScript([&k](QDialog& wizard) {
      ::Click(wizard, QString("Option1(%1)").arg(k.templ));
      if (k.compact) ::Click(wizard, "Option4");
      ::Click(wizard, "OKButton");
    });
    w->MenuAction("opennew")->trigger();
    ASSERT_GE(Sz(kVoices), 2);
    for (const Page& p : Pages()) {
      std::vector<InkCollision> bracket;
      int drawn = 0;
      for (const Drawn& d : p.items) drawn += d.tag.kind == InkKind::kBracket && !d.ink.isEmpty();
      for (const InkCollision& c : p.collisions)
        if (c.a.tag.kind == InkKind::kBracket || c.b.tag.kind == InkKind::kBracket) bracket.push_back(c);
      EXPECT_GT(drawn, 0) << p.name;
      EXPECT_TRUE(bracket.empty()) << p.name << "\n" << DescribeInkCollisions(bracket);
    }
  }
}

// Dotted chords clicked with the note tool and dotted with the dot tool,
// whose notes on lines a third apart would put their dots into one space:
// the space above the first stands between them and holds the dot of a
// note in it (stems down), or the space below the first does (stems up).
// On the window and on both papers every dot stands in a space of its own,
// meeting no other dot and no staff line.
TEST_F(EngravingWindowTest, EachDotOfAChordStandsInItsOwnSpace) {
  struct Case {
    const char* what;
    int column;
    std::vector<int> rows;  // the lowest first
  } const cases[] = {
      {"A, G and E high on the staff, stems down", FirstNoteColumn + 2, {22, 21, 19}},
      {"F, E and C low on the staff, stems up", FirstNoteColumn + 6, {27, 25, 24}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a-3");
    for (int row : k.rows) Click(k.column, row, 0);
    Press("a15");
    Click(k.column + 1, k.rows.front(), 0);
    for (int row : k.rows) ASSERT_EQ(Cell(k.column, row, 0).附点音符, 1) << row;
  }
  for (const Page& p : Pages()) {
    int dots = 0;
    for (const Drawn& d : p.items) dots += d.tag.kind == InkKind::kDot && !d.ink.isEmpty();
    EXPECT_EQ(dots, 6) << p.name;
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// A sharp on a note three ledger lines under the first line's staff and a
// flat on a note three ledger lines over the second's, in neighbouring
// columns, no verse between: the lines stand far enough apart that the
// signs, which reach past their heads, meet nothing on the window or on
// either paper.
TEST_F(EngravingWindowTest, SignsOverAndUnderTheStaffKeepNeighbouringLinesApart) {
  const int column = FirstNoteColumn + 6;
  struct Note {
    int column, row, line;
    const char* sign;
  } const notes[] = {{column, 33, 0, "a45"}, {column + 1, 13, 1, "a46"}};
  for (const Note& n : notes) {
    Press("a-3");
    Click(n.column, n.row, n.line);
    Press(n.sign);
    Click(n.column, n.row, n.line);
    ASSERT_NE(Cell(n.column, n.row, n.line).升降记号, 0) << n.row;
  }
  ExpectNothingMeetsOnAnyPage();
}

// A volta bracket clicked over one staff of a piano system goes over the
// other staff too, but never in place of what that staff holds on the
// bracket's row at its start or its end (a text, a high note, a mark): that
// stays as it was, and that staff gets no half bracket; the bracket stays
// whole over the staff it was clicked on. Clicked from its start or back
// from its end.
TEST_F(EngravingWindowTest, AVoltaOverOneStaffOfASystemKeepsWhatTheOtherStaffHoldsOnItsRow) {
  struct Case {
    const char* what;
    int line;       // the staff clicked on (the other one holds the item)
    bool atStart;   // the item stands at the bracket's start, else its end
    bool backward;  // the bracket clicked from its end back to its start
    const char* item;  // "text", "note" or "mark"
  };
  const std::vector<Case> cases = {
      {"a text over the upper staff at the start", 1, true, false, "text"},
      {"a text over the upper staff at the end", 1, false, false, "text"},
      {"a text at the start, the bracket clicked back from its end", 1, true, true, "text"},
      {"a high note of the lower staff at the end", 0, false, false, "note"},
      {"a mark over the upper staff at the start", 1, true, false, "mark"},
  };
  OpenTemplate(1);
  ASSERT_EQ(Sz(kVoices), 2);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.what);
    // Three brackets a system, side by side.
    const int system = static_cast<int>(i / 3) * 2, line = system + k.line, other = system + (k.line ^ 1);
    const int from = FirstNoteColumn + 2 + static_cast<int>(i % 3) * 16, to = from + 8;
    const int at = k.atStart ? from : to;
    if (std::string(k.item) == "text") {
      TypedText("mp", at, 16, other);
    } else if (std::string(k.item) == "note") {
      Press("a-3");
      Click(at, 16, other);
      ASSERT_EQ(Cell(at, 16, other).符号类别, 5);
    } else {
      Press("a38");
      Click(at, 16, other);
      ASSERT_NE(Cell(at, 16, other).符号类别, 0);
    }
    const ScoreCell held = Cell(at, 16, other);
    Press("a74");
    ChooseVoltaEnding(1);
    ASSERT_FALSE(HasFatalFailure());
    Click(k.backward ? to : from, 14, line);
    Click(k.backward ? from : to, 14, line);
    EXPECT_EQ(Cell(from, 16, line).符号类别, 34);
    EXPECT_EQ(Cell(to, 16, line).符号类别, 35);
    EXPECT_EQ(Cell(at, 16, other).符号类别, held.符号类别);
    EXPECT_EQ(Cell(at, 16, other).文本串, held.文本串);
    EXPECT_EQ(Cell(k.atStart ? to : from, 16, other).符号类别, 0);
  }
  ExpectNothingMeetsOnAnyPage();
}

// A volta's marks stand on row 16 of the staff clicked (playback reads them
// there), wherever the click points over the staff: a high note on that row
// at the column clicked for its start or its end stays as it was, the click
// changes nothing, and the bracket is clicked whole beside it. Clicked from
// its start or back from its end.
TEST_F(EngravingWindowTest, AVoltaClickNeverTakesThePlaceOfANoteOnItsRow) {
  struct Case {
    const char* what;
    bool atStart;   // the note at the column clicked first, else at the one clicked second
    bool backward;  // the bracket clicked from its end back to its start
  };
  const std::vector<Case> cases = {
      {"a high note where the start is clicked", true, false},
      {"a high note where the end is clicked", false, false},
      {"a high note where the end is clicked first", true, true},
      {"a high note where the start is clicked last", false, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.what);
    const int line = static_cast<int>(i), from = FirstNoteColumn + 3, to = from + 8;
    // The columns of the two clicks, and where the refused one is clicked again.
    const int first = k.backward ? to : from, second = k.backward ? from : to;
    const int at = k.atStart ? first : second, again = k.backward ? at - 2 : at + 2;
    Press("a-3");
    Click(at, 16, line);
    ASSERT_EQ(Cell(at, 16, line).符号类别, 5);
    const ScoreCell held = Cell(at, 16, line);
    Press("a74");
    ChooseVoltaEnding(1);
    ASSERT_FALSE(HasFatalFailure());
    Click(first, 14, line);
    if (k.atStart) Click(again, 14, line);
    Click(second, 14, line);
    if (!k.atStart) Click(again, 14, line);
    EXPECT_EQ(Cell(at, 16, line).符号类别, held.符号类别);
    EXPECT_EQ(Cell(at, 16, line).增减时线, held.增减时线);
    // One bracket, beside the note: its start left of its end.
    std::vector<int> starts, ends;
    for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c) {
      if (Cell(c, 16, line).符号类别 == 34) starts.push_back(c);
      if (Cell(c, 16, line).符号类别 == 35) ends.push_back(c);
    }
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_LT(starts[0], ends[0]);
  }
  ExpectNothingMeetsOnAnyPage();
}

// A chord far under the first line's staff, and a volta bracket over the
// same columns of the second, raised over a high chord under it, drawn with
// their tools: the second line needs room above it, which differs between
// the window and either paper (the paper's lines stand closer). Where the
// second line also has a bar line with a dotted note before it and a marked
// note just after it, working out the reach of the second line moves that
// bar line, which asks where the second line stands before its room is
// given. The second line stands where its room puts it on every page: the
// window's page as a whole redraw draws it, and the bracket clear of the
// heads and stem above it on the window and on either paper, with the bar
// line entered before the volta or after it.
TEST_F(EngravingWindowTest, AVoltaBracketUnderALowChordKeepsItsLineApartOnEveryPage) {
  const int column = FirstNoteColumn + 20, bar = FirstNoteColumn + 8;
  auto lowChord = [&] {
    Press("a-3");
    for (const int row : {38, 36, 34}) Click(column, row, 0);
    ASSERT_TRUE(Cells.Contains(column, 38, LineMap(0)));
  };
  auto volta = [&] {
    Press("a-3");
    for (const int row : {12, 10}) Click(column + 3, row, 1);
    ASSERT_TRUE(Cells.Contains(column + 3, 10, LineMap(1)));
    Volta(2, column, column + 7, 1);
    ASSERT_EQ(Cell(column + 7, 16, 1).符号类别, 35);
  };
  // A dotted note two columns before a bar line of the second line, and a
  // note just after it with a mark under it.
  auto barWithNotes = [&] {
    Press("a13");
    Click(bar, 23, 1);
    ASSERT_NE(Cell(bar, kBarRow, 1).符号类别, 0);
    Press("a-2");
    Click(bar - 2, 24, 1);
    Press("a15");
    Click(bar - 1, 24, 1);
    ASSERT_NE(Cell(bar - 2, 24, 1).附点音符, 0);
    Press("a-2");
    Click(bar + 1, 25, 1);
    ASSERT_EQ(Cell(bar + 1, 25, 1).符号类别, 5);
    Press("a17");
    Click(bar + 1, 28, 1);
    ASSERT_NE(Cell(bar + 1, 28, 1).符号类别, 0);
  };
  const std::vector<std::pair<std::string, std::vector<std::function<void()>>>> orders = {
      {"the volta alone", {lowChord, volta}},
      {"the bar line before the volta", {barWithNotes, lowChord, volta}},
      {"the bar line after the volta", {lowChord, volta, barWithNotes}},
  };
  for (size_t k = 0; k < orders.size(); ++k) {
    const auto& [what, steps] = orders[k];
    SCOPED_TRACE(what);
    if (k > 0) NewScoreOfStyle(false);
    for (const auto& step : steps) {
      step();
      if (HasFatalFailure()) return;
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      int brackets = 0;
      for (const Drawn& d : p.items) brackets += d.tag.kind == InkKind::kArc && d.tag.shown == 1 && !d.ink.isEmpty();
      EXPECT_GT(brackets, 0) << p.name;
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// The highest ink of the heads and signs under an octave line above the
// notes, and the octave line's own lowest ink (its sign, line and hook).
struct OctaveAbove {
  double notesTop = std::numeric_limits<double>::infinity();
  double lineBottom = -std::numeric_limits<double>::infinity();
};
OctaveAbove OctaveLineOver(const std::vector<Drawn>& items, int first, int last) {
  OctaveAbove o;
  for (const Drawn& d : items) {
    if (d.tag.shown != 0 || d.ink.isEmpty()) continue;
    if ((d.tag.kind == InkKind::kSign || d.tag.kind == InkKind::kHead) && d.tag.column >= first &&
        d.tag.column <= last)
      o.notesTop = std::min(o.notesTop, d.ink.top());
    if ((d.tag.kind == InkKind::kMark || d.tag.kind == InkKind::kArc || d.tag.kind == InkKind::kText) &&
        d.tag.row == 16)
      o.lineBottom = std::max(o.lineBottom, d.ink.bottom());
  }
  return o;
}

// An octave line drawn above the notes with its two tools, over notes high
// on the staff with a natural, a sharp and a flat: its sign, dotted line and
// end's hook stand above the tops of the heads and accidentals of every
// column it passes over, and the tempo mark over its sign moves up clear of
// it, on the window and on both papers.
TEST_F(EngravingWindowTest, AnOctaveLineAboveClearsTheTopsOfAccidentals) {
  const int first = FirstNoteColumn + 4;
  const std::pair<int, const char*> notes[] = {{18, "a71"}, {17, "a45"}, {19, "a46"}};
  for (int i = 0; i < 3; ++i) {
    const int c = first + 2 * i;
    Click(c, notes[i].first, 0);
    Press(notes[i].second);
    Click(c - 1, notes[i].first, 0);
    Press("a-3");
    ASSERT_NE(Cell(c, notes[i].first, 0).升降记号, 0);
  }
  // Clicked anywhere above the middle line, its sign and end go to row 16.
  Press("a43");
  Click(first - 1, 16, 0);
  Press("a44");
  Click(first + 5, 16, 0);
  ASSERT_EQ(Cell(first - 1, 16, 0).符号类别, 129);
  ASSERT_EQ(Cell(first + 5, 16, 0).符号类别, 127);
  for (const Page& p : Pages()) {
    const OctaveAbove o = OctaveLineOver(p.items, first - 1, first + 5);
    EXPECT_LT(o.lineBottom, o.notesTop) << p.name;
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Octave lines over and under notes whose marks the marks' clearance moves
// off them, and hairpins, each case on a line of its own entered with the
// tools and the palette: the octave line (its sign, dotted line and end's
// hook) goes outside the marks and hairpins of the notes it spans, which
// stay next to their notes; the verses typed under the first line hang
// below its octave line, and the next line stands clear of a hairpin low
// under the line before it; on the window and on both papers. A mark put in
// under an octave line moves the whole line on the window's own redraw.
TEST_F(EngravingWindowTest, OctaveLinesGoOutsideTheMarksAndHairpinsOfTheNotesTheySpan) {
  struct Placed {
    int column;  // from the case's first column
    int row;
    const char* tool;  // a note (a-2 half, a-3 quarter), a mark, or a hairpin's two clicks (a73)
    int column2 = 0;   // a hairpin's end
  };
  struct Case {
    std::string what;
    int line;
    bool above;  // the octave line's side
    int to;      // its end's column, from the case's first column (its sign one before the first)
    std::vector<Placed> steps;
  };
  const std::vector<Case> cases = {
      {"a staccato under a low C4 at the line's end", 0, false, 2,
       {{0, 27, "a-3"}, {2, 29, "a-3"}, {2, 31, "a17"}}},
      {"the palette fermata under a half note D4 at the line's start", 1, false, 3,
       {{0, 28, "a-2"}, {0, 30, "a121"}, {2, 26, "a-3"}}},
      {"the fermata tool over a high chord", 2, true, 2, {{1, 14, "a-3"}, {1, 13, "a-3"}, {1, 12, "a14"}}},
      {"a hairpin under the notes where the line would stand", 3, false, 5,
       {{0, 27, "a-3"}, {2, 26, "a-3"}, {4, 27, "a-3"}, {0, 31, "a73", 4}}},
      {"a staccato under a low note moved on down past a hairpin under it", 4, false, 5,
       {{0, 27, "a-3"}, {2, 29, "a-3"}, {4, 27, "a-3"}, {0, 32, "a73", 4}, {2, 31, "a17"}}},
      {"the large coda sign moved down off a low D4", 5, false, 3, {{0, 28, "a-3"}, {0, 30, "a116"}, {2, 27, "a-3"}}},
  };
  const int first = FirstNoteColumn + 6;
  std::map<int, int> octaveRow;  // by line
  for (const Case& k : cases) {
    for (const Placed& p : k.steps) {
      if (std::string(p.tool) == "a121" && Sz(kPaletteCategoryOpen) != 1) Press("a100");
      Press(p.tool);
      Click(first + p.column, p.row, k.line);
      if (p.column2 != 0) Click(first + p.column2, p.row, k.line);
      const int code = Cell(first + p.column, p.row, k.line).符号类别;
      if (p.tool[1] == '-')
        ASSERT_EQ(code, 5) << k.what;
      else if (p.column2 != 0)
        ASSERT_TRUE(code == 36 || code == 38) << k.what;
      else
        ASSERT_GE(code, 100) << k.what;
    }
    // Its sign one column before the case, its end after it.
    Press(k.above ? "a43" : "a44");
    Click(first - 1, k.above ? 16 : 34, k.line);
    Press(k.above ? "a44" : "a43");
    Click(first + k.to, k.above ? 16 : 34, k.line);
    Press("a-3");
    int row = 0;
    for (int r = kTopPitchRow; r <= kBottomPitchRow && row == 0; ++r)
      if (Cell(first - 1, r, k.line).符号类别 == (k.above ? 129 : 127)) row = r;
    ASSERT_NE(row, 0) << k.what;
    ASSERT_EQ(Cell(first + k.to, row, k.line).符号类别, k.above ? 127 : 129) << k.what;
    octaveRow[k.line] = row;
  }
  // High chords under an octave line on the fourth line, and a hairpin
  // opening from as far under the third line as a click there reaches,
  // over them.
  Press("a-3");
  for (int c = first + 9; c <= first + 13; c += 2) Click(c, 11, 3);
  Press("a43");
  Click(first + 8, 16, 3);
  Press("a44");
  Click(first + 14, 16, 3);
  ASSERT_EQ(Cell(first + 14, 16, 3).符号类别, 127);
  int low = 44;
  for (; low > 30; --low) {
    const QPoint at = At(first + 8, low, 2);
    const std::optional<int> shown = LineFromY(static_cast<int>(Sz(kFirstShown)), at.y() * 15.0);
    const std::optional<double> r = RowFromY(static_cast<int>(Sz(kFirstShown)), at.y() * 15.0);
    if (shown && *shown == 2 && r && std::lround(*r) == low) break;
  }
  ASSERT_GT(low, 30);
  // Clicked from there up, the wedge's other stroke goes as far down.
  Press("a73");
  Click(first + 8, low, 2);
  Click(first + 14, low - 6, 2);
  ASSERT_TRUE(Cell(first + 8, low, 2).符号类别 == 36 || Cell(first + 8, low, 2).符号类别 == 38);
  Press("a-3");
  // The palette fermata put under the first line's E4 once its octave line
  // stands moves the whole line down: the window's own redraw renews all of
  // it.
  Press("a121");
  Click(first, 30, 0);
  ASSERT_GE(Cell(first, 30, 0).符号类别, 100);
  Press("a-3");
  ExpectPageAsAWholeRedrawDrawsIt();
  Press("a59");
  QPlainTextEdit* box = w->LyricBox(0);
  ASSERT_NE(box, nullptr);
  box->setFocus();
  TypeKeys(box, QString::fromUtf8("山高水长"));
  QTest::keyClick(box, Qt::Key_Return);
  TypeKeys(box, QString::fromUtf8("la la la la"));
  Press("a59");
  ASSERT_FALSE(LineTexts(LineMap(0)).empty());
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      SCOPED_TRACE(p.name + ": " + k.what);
      // The octave line's ink, and that of the marks and hairpins of the
      // case's line, and the first verse.
      QRectF octave, marks, verse;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty() || d.tag.shown != k.line) continue;
        if (d.tag.kind == InkKind::kText && d.tag.row == octaveRow[k.line] && d.tag.column >= first - 1 &&
            d.tag.column <= first + k.to)
          octave |= d.ink;
        if (d.tag.kind == InkKind::kMark || (d.tag.kind == InkKind::kArc && d.tag.column >= first - 1))
          marks |= d.ink;
        if (d.tag.kind == InkKind::kLyric && d.tag.row == 0) verse |= d.ink;
      }
      ASSERT_FALSE(octave.isEmpty());
      ASSERT_FALSE(marks.isEmpty());
      if (k.above)
        EXPECT_LT(octave.bottom(), marks.top());
      else
        EXPECT_GT(octave.top(), marks.bottom());
      if (k.line == 0) {
        ASSERT_FALSE(verse.isEmpty());
        EXPECT_GT(verse.top(), octave.bottom());
      }
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Notes with their stems down, a sharp, a natural and a flat among them,
// under an octave line below the notes drawn with its two tools, a low A
// with a flat right after its end: the line's sign, dotted line and end's
// hook stand below the heads, stems and signs of every column it passes
// over and the next chord's sign, and what stands under the line (two
// verses typed into the lyric box, or the high notes of the next line)
// stays below it, on the window and on both papers.
TEST_F(EngravingWindowTest, AnOctaveLineBelowClearsTheBottomsOfTheNotes) {
  const int first = FirstNoteColumn + 4;
  const std::pair<int, const char*> notes[] = {{21, "a45"}, {22, "a71"}, {20, "a46"}, {31, "a46"}};
  // The same notes and line on the first two lines, verses under the first
  // only, and high notes on the third over the second's line.
  int row = 0;
  for (int line = 0; line < 2; ++line) {
    for (int i = 0; i < 4; ++i) {
      const int c = i < 3 ? first + 2 * i : first + 6;
      Click(c, notes[i].first, line);
      Press(notes[i].second);
      Click(c - 1, notes[i].first, line);
      Press("a-3");
      ASSERT_NE(Cell(c, notes[i].first, line).升降记号, 0);
    }
    // Its sign lowers what follows, its end raises it again.
    Press("a44");
    Click(first - 1, 34, line);
    Press("a43");
    Click(first + 5, 34, line);
    Press("a-3");
    row = 0;
    for (int r = 24; r <= kBottomPitchRow && row == 0; ++r)
      if (Cell(first - 1, r, line).符号类别 == 127) row = r;
    ASSERT_NE(row, 0);
    ASSERT_EQ(Cell(first + 5, row, line).符号类别, 129);
  }
  for (int c = first; c <= first + 6; c += 2) Click(c, 12, 2);
  ASSERT_EQ(Cell(first, 12, 2).符号类别, 5);
  Press("a59");
  QPlainTextEdit* box = w->LyricBox(0);
  ASSERT_NE(box, nullptr);
  box->setFocus();
  TypeKeys(box, QString::fromUtf8("山高水长路远歌声起落花开"));
  QTest::keyClick(box, Qt::Key_Return);
  TypeKeys(box, QString::fromUtf8("la la la la la la la la la"));
  Press("a59");
  ASSERT_FALSE(LineTexts(0).empty());
  for (const Page& p : Pages()) {
    for (int shown = 0; shown < 2; ++shown) {
      SCOPED_TRACE(p.name + ", line " + std::to_string(shown));
      constexpr double kInf = std::numeric_limits<double>::infinity();
      double notesBottom = -kInf, lineTop = kInf, lineBottom = -kInf, belowTop = kInf;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty()) continue;
        const InkKind k = d.tag.kind;
        // What stands under the line: the verses, or the next line's notes.
        if ((shown == 0 && d.tag.shown == 0 && k == InkKind::kLyric) ||
            (shown == 1 && d.tag.shown == 2 && (k == InkKind::kHead || k == InkKind::kStem || k == InkKind::kLedger)))
          belowTop = std::min(belowTop, d.ink.top());
        if (d.tag.shown != shown) continue;
        // The notes the line passes over, and the sign of the chord after it.
        const bool over = d.tag.column >= first - 1 && d.tag.column <= first + 5;
        if ((k == InkKind::kHead || k == InkKind::kSign || k == InkKind::kStem || k == InkKind::kBeam) &&
            d.tag.row != row && (over || (k == InkKind::kSign && d.tag.column == first + 6)))
          notesBottom = std::max(notesBottom, d.ink.bottom());
        if ((k == InkKind::kMark || k == InkKind::kArc || k == InkKind::kText) && d.tag.row == row) {
          lineTop = std::min(lineTop, d.ink.top());
          lineBottom = std::max(lineBottom, d.ink.bottom());
        }
      }
      ASSERT_TRUE(std::isfinite(lineTop));
      ASSERT_TRUE(std::isfinite(belowTop));
      EXPECT_LT(notesBottom, lineTop);
      EXPECT_LT(lineBottom, belowTop);
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// The large coda signs of the palette clicked where users put them: under
// or over the staff where the sign's ink reaches into it, under a dotted
// E4, over a high chord, over the staff right before a bar line, under a
// low chord. Each stands off the staff lines and clear of its notes, their
// dots and ledger lines and the bar line, on the window and on both
// papers.
TEST_F(EngravingWindowTest, LargeCodaSignsStandOffTheStaffAndClearOfTheirNotes) {
  struct Case {
    std::string what;
    int line;
    std::vector<int> chord;  // rows of its heads, on the sign's column
    const char* tool;
    int row;  // where the sign is clicked
    bool dotted = false, bar = false;  // the chord dotted; a bar line two columns on
  };
  const std::vector<Case> cases = {
      {"under the staff on a column without notes", 0, {}, "a116", 29},
      {"over the staff on a column without notes", 0, {}, "a117", 17},
      {"under a dotted E4", 0, {27}, "a116", 31, true},
      {"over a high chord", 0, {15, 13}, "a117", 12},
      {"over the staff right before a bar line", 1, {21}, "a116", 16, false, true},
      {"under a low chord", 1, {29, 26}, "a117", 31},
  };
  // Each case in columns of its own.
  std::map<int, int> next = {{0, FirstNoteColumn + 2}, {1, FirstNoteColumn + 2}};
  std::vector<int> columns;
  for (const Case& k : cases) {
    columns.push_back(next[k.line]);
    next[k.line] += 8;
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    const int c = columns[i];
    Press(k.dotted ? "a-2" : "a-3");
    for (int row : k.chord) {
      Click(c, row, k.line);
      ASSERT_EQ(Cell(c, row, k.line).符号类别, 5) << k.what;
    }
    if (k.dotted) {
      Press("a15");
      Click(c, k.chord.front(), k.line);
      ASSERT_NE(Cell(c, k.chord.front(), k.line).附点音符, 0) << k.what;
    }
    if (k.bar) {
      Press("a13");
      Click(c + 2, 23, k.line);
      ASSERT_EQ(Cell(c + 2, kBarRow, k.line).符号类别, 4) << k.what;
    }
    Press(k.tool);
    Click(c, k.row, k.line);
    ASSERT_EQ(Cell(c, k.row, k.line).符号类别, std::string(k.tool) == "a116" ? 1016 : 1017) << k.what;
  }
  Press("a-3");
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& k = cases[i];
      SCOPED_TRACE(p.name + ": the sign " + k.what);
      const int shown = LineMapInverse(k.line);
      QRectF sign;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kMark && d.tag.shown == shown && d.tag.column == columns[i]) sign |= d.ink;
      ASSERT_FALSE(sign.isEmpty());
      for (const Drawn& d : p.items) {
        if (d.tag.shown != shown || d.tag.kind == InkKind::kMark || !d.ink.intersects(sign)) continue;
        ADD_FAILURE() << "meets the " << InkKindName(d.tag.kind) << " @" << d.tag.column << " r" << d.tag.row
                      << " at y " << d.ink.top() << ".." << d.ink.bottom() << ", the sign at y " << sign.top() << ".."
                      << sign.bottom();
      }
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Marks over high notes of the first line, under the composer and lyricist
// lines typed into their dialog: each mark moves up clear of its note, of a
// hairpin over the staff and of a mark drawn before it (one standing left
// of the lines' columns too), and the two lines move up clear of the mark
// where it ends, on the window and on both papers.
TEST_F(EngravingWindowTest, APaletteFermataOverTheFirstLineClearsTheComposerLine) {
  struct Placed {
    int column;  // from the lines' first column
    int row;
    const char* tool;  // a note, a mark, or a hairpin's two clicks (a73)
    int column2 = 0, row2 = 0;  // a hairpin's end
  };
  struct Case {
    std::string what;
    std::vector<Placed> steps;
    int mark;  // its column, from the lines' first column
  };
  const std::vector<Case> cases = {
      {"the palette fermata over a high note", {{2, 16, "a-3"}, {2, 15, "a121"}}, 2},
      {"a large coda sign reaching right under the lines' start", {{-1, 16, "a-3"}, {-1, 15, "a116"}}, -1},
      {"the fermata tool moved up past a hairpin over the staff",
       {{2, 16, "a-3"}, {0, 14, "a73", 4, 13}, {2, 15, "a14"}}, 2},
      {"the palette fermata moved up past a large coda sign left of the lines' columns",
       {{-3, 16, "a-3"}, {-3, 15, "a116"}, {-1, 18, "a-3"}, {-1, 17, "a121"}}, -1},
  };
  const int first = ColumnsPerRow - 9;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OpenTemplate(0);
    QueueDialogScript([](QDialog& d) {
      Type(Child<QLineEdit>(d, "Text1"), QString::fromUtf8("王一"));
      Type(Child<QLineEdit>(d, "Text2"), QString::fromUtf8("李二"));
      ::Click(d, "Command1");
    });
    w->MenuAction("SZZCZQ")->trigger();
    ASSERT_EQ(MusicBy, "作曲：王一");
    for (const Placed& p : k.steps) {
      Press(p.tool);
      Click(first + p.column, p.row, 0);
      if (p.column2 != 0) Click(first + p.column2, p.row2, 0);
      const int code = Cell(first + p.column, p.row, 0).符号类别;
      if (p.tool[1] == '-')
        ASSERT_EQ(code, 5);
      else if (p.column2 != 0)
        ASSERT_TRUE(code == 36 || code == 38);
      else
        ASSERT_GE(code, 100);
    }
    Press("a-3");
    for (const Page& p : Pages()) {
      QRectF mark, authors;
      for (const Drawn& d : p.items) {
        if (d.tag.kind == InkKind::kMark && d.tag.column == first + k.mark) mark |= d.ink;
        if (d.tag.kind == InkKind::kHeading && (d.text == MusicBy || d.text == WordsBy)) authors |= d.ink;
      }
      ASSERT_FALSE(mark.isEmpty()) << p.name;
      ASSERT_FALSE(authors.isEmpty()) << p.name;
      EXPECT_LT(authors.bottom(), mark.top()) << p.name;
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// The accent, staccato and tenuto clicked with their tools right under the
// head of a stem-up G4 and right over that of a stem-down D5: each moves off
// its head, away from it, and stands in a space of the staff or beyond it,
// on no staff line, on the window and on both papers. So does each clicked
// on the outer staff line by a second whose heads it clears (under a
// stem-down E5 F5, over a stem-up B3 C4): a dot or a stroke is never
// printed on a line.
TEST_F(EngravingWindowTest, AMarkMovedOffItsHeadStandsInASpace) {
  struct Case {
    const char* tool;
    std::vector<int> heads;  // rows
    int mark;
  } const cases[] = {{"a16", {25}, 26},     {"a17", {25}, 26},     {"a38", {25}, 26},
                     {"a16", {21}, 20},     {"a17", {21}, 20},     {"a38", {21}, 20},
                     {"a17", {18, 17}, 19}, {"a38", {18, 17}, 19}, {"a17", {29, 28}, 27},
                     {"a16", {29, 28}, 27}};
  const int first = FirstNoteColumn + 4;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    const int c = first + 3 * static_cast<int>(i);
    Press("a-3");
    for (int head : k.heads) Click(c, head, 0);
    Press(k.tool);
    Click(c, k.mark, 0);
    for (int head : k.heads) ASSERT_EQ(Cell(c, head, 0).符号类别, 5) << k.tool;
    ASSERT_GE(Cell(c, k.mark, 0).符号类别, 100) << k.tool;
  }
  for (const Page& p : Pages()) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      const int c = first + 3 * static_cast<int>(i);
      QRectF mark;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kMark && d.tag.shown == 0 && d.tag.column == c) mark |= d.ink;
      ASSERT_FALSE(mark.isEmpty()) << p.name << " " << cases[i].tool << " row " << cases[i].heads[0];
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kStaffLine && d.tag.shown == 0 && d.ink.left() < mark.right() &&
            d.ink.right() > mark.left())
          EXPECT_TRUE(d.ink.bottom() < mark.top() || d.ink.top() > mark.bottom())
              << p.name << ": " << cases[i].tool << " by the head in row " << cases[i].heads[0] << " at y "
              << mark.top() << ".." << mark.bottom() << " on the staff line at y " << d.ink.center().y();
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Marks too large for a staff space, clicked on the staff where nothing
// moves them off their notes: the fermata tool, the palette's fermata, a
// large coda sign and a large dynamic on a column without notes, a turn
// over a low whole note, a fermata under a high one, an accent under a high
// chord, a trill moved up off its chord between a bar line and a repeat and
// then aside past them; on one staff and on both staves of a piano system,
// in the first system and a later one, under a volta bracket and over the
// verses. Each stands over the top line or under the bottom one, on no
// staff line, and what stands over or under it (the bracket, the verses)
// clears it there, on the window and on both papers.
TEST_F(EngravingWindowTest, MarksTooLargeForASpaceStandOffTheStaff) {
  struct Case {
    std::string what;
    int line;
    const char* value;        // the note tool of the chord
    std::vector<int> chord;   // rows of its heads, on the mark's column
    const char* category;     // the palette's category holding the mark, or nullptr for a tool
    const char* mark;
    int row;                  // where the mark is clicked
    bool above;               // where it stands: over the staff, or under it
    std::vector<std::pair<int, const char*>> bars = {};  // bar tools clicked on columns from the mark's
    bool volta = false;       // a volta bracket over the mark's column and those beside it
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
    int verse = -1;  // a shown line with two verses under it
  };
  const std::vector<Score> scores = {
      {0,
       {{"the fermata tool on the second line", 0, nullptr, {}, nullptr, "a14", 21, true},
        {"a large coda sign on the fourth line, over the verses", 0, nullptr, {}, "a100", "a116", 25, false},
        {"the palette fermata under a volta bracket", 0, nullptr, {}, "a100", "a121", 21, true, {}, true},
        {"a palette turn over a low whole note", 1, "a-1", {27}, "a100", "a133", 22, true},
        {"the accent tool under a high chord, its stem down", 1, "a-3", {16, 15}, nullptr, "a16", 25, false}},
       0},
      {1,
       {{"the palette's trill with its wavy line over a low chord between a bar line and a repeat", 1, "a-3",
         {29, 26, 24}, "a100", "a130", 23, true, {{-1, "a13"}, {1, "a61"}}},
        {"a palette ff under the middle line of the upper staff", 0, nullptr, {}, "a100", "a108", 24, false},
        {"the fermata tool under a whole note on the top line of a later system's lower staff", 3, "a-1", {19},
         nullptr, "a14", 24, false}}},
  };
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    // Each case in columns of its own.
    std::map<int, int> next;
    std::vector<int> columns;
    for (const Case& k : score.cases) {
      if (!next.count(k.line)) next[k.line] = FirstNoteColumn + 3;
      columns.push_back(next[k.line]);
      next[k.line] += 7;
    }
    for (size_t i = 0; i < score.cases.size(); ++i) {
      const Case& k = score.cases[i];
      SCOPED_TRACE(k.what);
      const int c = columns[i];
      for (const auto& [at, bar] : k.bars) {
        Press(bar);
        Click(c + at, 23, k.line);
        ASSERT_NE(Cell(c + at, kBarRow, k.line).符号类别, 0);
      }
      if (!k.chord.empty()) {
        Press(k.value);
        for (int row : k.chord) Click(c, row, k.line);
        for (int row : k.chord) ASSERT_EQ(Cell(c, row, k.line).符号类别, 5);
      }
      if (k.volta) {
        Volta(1, c - 1, c + 1, k.line);
        ASSERT_EQ(Cell(c - 1, 16, k.line).符号类别, 34);
      }
      if (k.category != nullptr && Sz(kPaletteCategoryOpen + (100 - std::atoi(k.category + 1))) != 1)
        Press(k.category);
      Press(k.mark);
      Click(c, k.row, k.line);
      ASSERT_GE(Cell(c, k.row, k.line).符号类别, 100);
    }
    if (score.verse >= 0)
      TypeTwoVerses({score.verse}, QString::fromUtf8("山高水长路远山高水长路远山高水长路远山高水长"),
                    QString::fromUtf8("la la la la la la la la la la la la la la la la"));
    Press("a-3");
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (size_t i = 0; i < score.cases.size(); ++i) {
        const Case& k = score.cases[i];
        SCOPED_TRACE(p.name + ": " + k.what);
        const int shown = LineMapInverse(k.line);
        QRectF mark;
        for (const Drawn& d : p.items)
          if (d.tag.kind == InkKind::kMark && d.tag.shown == shown && d.tag.column == columns[i]) mark |= d.ink;
        ASSERT_FALSE(mark.isEmpty());
        double top = std::numeric_limits<double>::infinity(), bottom = -top;
        for (const Drawn& d : p.items) {
          if (d.tag.kind != InkKind::kStaffLine || d.tag.shown != shown || d.ink.right() < mark.left() ||
              d.ink.left() > mark.right())
            continue;
          top = std::min(top, d.ink.top());
          bottom = std::max(bottom, d.ink.bottom());
        }
        ASSERT_TRUE(std::isfinite(top) && std::isfinite(bottom));
        if (k.above)
          EXPECT_LT(mark.bottom(), top) << "the mark at y " << mark.top() << ".." << mark.bottom();
        else
          EXPECT_GT(mark.top(), bottom) << "the mark at y " << mark.top() << ".." << mark.bottom();
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// Sixteenths entered under the tempo mark of a new score, rising to the
// right, beamed as one group whose highest head lies right of the mark's
// note: the beam over the group stands where that head sets it, and the
// mark's note and number keep clear of it, of the stems and of the heads
// by more than a pixel of the window, on the window and on both papers.
TEST_F(EngravingWindowTest, TheTempoMarkClearsTheBeamsUnderIt) {
  const int rows[] = {28, 24, 22, 20, 19, 21};
  Press("a-5");
  for (int i = 0; i < 6; ++i) Click(FirstNoteColumn + i, rows[i], 0);
  ASSERT_NE(Cell(FirstNoteColumn, 28, 0).共组合标, 0);
  for (const Page& p : Pages()) {
    std::vector<const Drawn*> tempo, notes;
    for (const Drawn& d : p.items) {
      if (d.ink.isEmpty()) continue;
      if (d.tag.kind == InkKind::kText && d.tag.row == 0 && d.tag.column == FirstNoteColumn) tempo.push_back(&d);
      const InkKind k = d.tag.kind;
      if (d.tag.shown == 0 &&
          (k == InkKind::kHead || k == InkKind::kStem || k == InkKind::kBeam || k == InkKind::kFlag))
        notes.push_back(&d);
    }
    ASSERT_EQ(tempo.size(), 2u) << p.name;
    for (const Drawn* t : tempo)
      for (const Drawn* n : notes)
        if (n->ink.left() < t->ink.right() && n->ink.right() > t->ink.left())
          EXPECT_GT(n->ink.top() - t->ink.bottom(), 15)
              << p.name << ": " << (t->text.empty() ? "its note" : "its number") << " over ink of kind "
              << static_cast<int>(n->tag.kind) << " at column " << n->tag.column;
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// The least distance across (twips) from the ink of the header of the shown
// line (its clef, the signs of its key signature and its metre, each on its
// own) to the ink of what stands after it at its height, on a page.
double HeaderGap(const std::vector<Drawn>& items, int shown) {
  auto header = [](InkKind k) { return k == InkKind::kMetre || k == InkKind::kClef || k == InkKind::kKey; };
  double gap = std::numeric_limits<double>::infinity();
  for (const Drawn& h : items) {
    if (!header(h.tag.kind) || h.tag.shown != shown || h.ink.isEmpty()) continue;
    for (const Drawn& d : items) {
      const InkKind k = d.tag.kind;
      if (d.tag.shown != shown || header(k) || k == InkKind::kStaffLine || k == InkKind::kBarLine ||
          k == InkKind::kBracket || k == InkKind::kLabel || k == InkKind::kText || k == InkKind::kHeading ||
          k == InkKind::kLyric || d.ink.isEmpty() || d.ink.left() <= h.ink.left())
        continue;
      if (d.ink.bottom() <= h.ink.top() || d.ink.top() >= h.ink.bottom()) continue;
      gap = std::min(gap, d.ink.left() - h.ink.right());
    }
  }
  return gap;
}

// Whatever stands on the first note columns of a system keeps a staff space
// clear of the header its staff starts with on the window and on both
// papers, and nothing meets anything: after the metre of the first system,
// each pitch from above the staff to below it, a chord with sharps where
// keyboard entry starts, eighths high above the staff whose beam brings
// their stems down into the staff, a rest, a numbered digit; after key signatures of
// seven sharps and of seven flats chosen in the key dialog, and after the
// clef of the second system, which has no metre, chords whose signs reach
// left over the staff and above it. The columns of the two systems stay
// under each other, and material already clear of the header stays where
// it was.
TEST_F(EngravingWindowTest, WhatFollowsTheHeaderStandsAStaffSpaceClearOfIt) {
  const double before = XFromColumn(FirstNoteColumn, 0);
  struct Case {
    std::string what;
    int key, line;               // the key signature's sharps (flats below 0), the grid line
    std::function<int()> enter;  // the steps entered, for undo
  };
  // A chord on the rows where keyboard entry starts on the line, each note
  // with the sign of the tool clicked left of it.
  auto chord = [this](std::vector<int> rows, const char* sign, int line) {
    return [this, rows, sign, line] {
      const int c = FirstEntryColumn();
      for (int row : rows) Click(c, row, line);
      Press(sign);
      for (int row : rows) Click(c - 1, row, line);
      Press("a-3");
      return 2 * static_cast<int>(rows.size());
    };
  };
  std::vector<Case> cases;
  for (int row = 17; row <= 27; ++row)
    cases.push_back({"a note on row " + std::to_string(row), 0, 0, [this, row] {
                       Click(FirstNoteColumn, row, 0);
                       return 1;
                     }});
  cases.push_back({"a chord with sharps where keyboard entry starts", 0, 0, chord({21, 23, 25}, "a45", 0)});
  cases.push_back({"a quarter rest", 0, 0, [this] {
                     w->NoteHeadAction(2)->trigger();
                     Press("a-3");
                     Click(FirstNoteColumn, 23, 0);
                     w->NoteHeadAction(1)->trigger();
                     Press("a-3");
                     return 1;
                   }});
  // Their beam reaches the staff's middle line, and with it their stems,
  // which stand on the heads' left edges.
  cases.push_back({"eighths high above the staff beamed with their stems down", 0, 0, [this] {
                     Press("a-4");
                     for (const int c : {FirstNoteColumn, FirstNoteColumn + 2}) Click(c, 12, 0);
                     Press("a-3");
                     EXPECT_NE(Cell(FirstNoteColumn, 12, 0).共组合标, 0);
                     return 2;
                   }});
  cases.push_back({"a numbered digit", 0, 0, [this] {
                     Press("a31");
                     Click(FirstNoteColumn, 23, 0);
                     Press("a-3");
                     return 1;
                   }});
  // Signs the key does not hold already, so that each is drawn.
  for (const int key : {0, 7, -7}) {
    const char* sign = key > 0 ? "a46" : "a45";
    for (const int line : {0, 1}) {
      if (key == 0 && line == 0) continue;
      const std::string where = " on line " + std::to_string(line) + ", key " + std::to_string(key);
      cases.push_back({"signs over the staff" + where, key, line, chord({21, 23, 25}, sign, line)});
      cases.push_back({"signs above the staff" + where, key, line, chord({14, 16, 18}, sign, line)});
    }
  }
  int key = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.key != key) {
      // The key dialog lists seven sharps first and seven flats last; a
      // click on the first line's start sets it there and on every line
      // after it.
      key = k.key;
      QueueDialogScript([key](QDialog& d) { ClickItem(d, "List1", 7 - key); });
      Press("a42");
      Click(FirstColumn + 1, 23, 0);
      Press("a-3");
      ASSERT_EQ(Cell(FirstColumn, kLineStartRow, 0).升降记号, key);
      ASSERT_EQ(Cell(FirstColumn, kLineStartRow, 1).升降记号, key);
    }
    const int steps = k.enter();
    for (const Page& p : Pages()) {
      EXPECT_GE(HeaderGap(p.items, k.line), HeaderClearance() - 15) << p.name;
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
    EXPECT_EQ(XFromColumn(FirstEntryColumn(), 0), XFromColumn(FirstEntryColumn(), 1));
    Undo(steps);
  }
  // Clear of the header: below the metre, and the plain note where keyboard
  // entry starts.
  QueueDialogScript([](QDialog& d) { ClickItem(d, "List1", 7); });
  Press("a42");
  Click(FirstColumn + 1, 23, 0);
  Press("a-3");
  ASSERT_EQ(Cell(FirstColumn, kLineStartRow, 0).升降记号, 0);
  Click(FirstNoteColumn, 28, 0);
  Click(FirstEntryColumn(), 25, 0);
  Click(FirstEntryColumn(), 25, 1);
  RedrawWholePage();
  EXPECT_EQ(XFromColumn(FirstNoteColumn, 0), before);
  EXPECT_EQ(HeaderRoom, 0);
}

// A numbered digit clicked on the first note column, after the metre of
// the first system and a key signature of one sharp or one flat chosen in
// the key dialog, in the compact style and the plain one, with a dash or
// without, a rest digit among them; and a digit on the second system, which
// has no metre. The room after the header that the digit asks for moves
// the columns, and with them the digit: whatever room the page settles on
// holds from redraw to redraw, so that the digit stands where it stood at
// every whole redraw of the window, the paper puts it within a window
// pixel of the window's place, and nothing meets anything.
TEST_F(EngravingWindowTest, ADigitAfterTheMetreStandsWhereItStoodAtEveryRedraw) {
  struct Case {
    std::string what;
    bool compact;
    int keyItem;        // in the key dialog: 6 one sharp, 8 one flat
    const char* digit;  // a31 do .. a30 ti, a37 the rest digit
    const char* lines;  // a duration key pressed with the digit, or none
    int line;
  };
  const std::vector<Case> cases = {
      {"do after one sharp, compact", true, 6, "a31", nullptr, 0},
      {"a rest digit after one flat, compact", true, 8, "a37", nullptr, 0},
      {"fa with a dash after one sharp, compact", true, 6, "a34", "a82", 0},
      {"la with an underline after one flat, compact", true, 8, "a36", "a21", 0},
      {"do after one sharp, plain style", false, 6, "a31", nullptr, 0},
      {"do after one sharp on the second system, compact", true, 6, "a31", nullptr, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewScoreOfStyle(k.compact);
    QueueDialogScript([&k](QDialog& d) { ClickItem(d, "List1", k.keyItem); });
    Press("a42");
    Click(FirstColumn + 1, 23, 0);
    ASSERT_NE(Cell(FirstColumn, kLineStartRow, 0).升降记号, 0);
    Press(k.digit);
    if (k.lines) Press(k.lines);
    Click(FirstNoteColumn, 23, k.line);
    if (k.lines) Press(k.lines);
    ASSERT_NE(Cell(FirstNoteColumn, 23, k.line).符号类别, 0);
    const int shown = LineMapInverse(k.line);
    auto digitX = [&](const RecordingSurface& surface) {
      QRectF ink;
      for (const Drawn& d : WhatWasDrawn(surface))
        if (d.tag.kind == InkKind::kDigit && d.tag.shown == shown && d.tag.column == FirstNoteColumn) ink |= d.ink;
      return ink.isEmpty() ? std::nan("") : ink.center().x();
    };
    std::vector<double> onWindow;
    for (int redraw = 0; redraw < 3; ++redraw) {
      RecordingSurface window(15.0), paper(1440.0 / 600, true, 600);
      DrawShownOnWindowAndPaper(window, paper);
      onWindow.push_back(digitX(window));
      EXPECT_NEAR(digitX(paper), onWindow.back(), 15) << "redraw " << redraw;
      for (const RecordingSurface* surface : {&window, &paper}) {
        const std::vector<InkCollision> found = FindInkCollisions(*surface);
        EXPECT_TRUE(found.empty()) << "redraw " << redraw << "\n" << DescribeInkCollisions(found);
      }
    }
    for (const double x : onWindow) EXPECT_EQ(x, onWindow.front());
  }
}

// Verses under lines whose ink below the staff reaches furthest where
// the marks' clearance moves a mark, or where an accidental hangs, and over
// lines whose marks go up past high notes: each case on a line of its own,
// entered with the tools and the palette, two verses (Chinese and Latin)
// typed into each line's lyric box. The first verse of a line hangs below
// every sign and mark of its line; the second verse of a line stays above
// the marks of the next line, on the window and on both papers.
TEST_F(EngravingWindowTest, VersesHangBelowTheSignsAndMarksUnderTheNotes) {
  struct Placed {
    int column;  // from the case's first column
    int row;
    const char* tool;  // a note (a-2 half, a-3 quarter), a sign, or a mark
  };
  struct Case {
    std::string what;
    int line;
    std::vector<Placed> steps;  // in order; a sign is clicked just left of its note
  };
  // Below the staff, one case a line; the verses of the line hang below it.
  const std::vector<Case> under = {
      {"a sharp on a low F3 and a natural on a G3 beside it", 0,
       {{2, 34, "a-3"}, {1, 34, "a45"}, {5, 33, "a-3"}, {4, 33, "a71"}}},
      {"a wide palette symbol under the staff two columns before a low G3", 1, {{4, 33, "a-3"}, {2, 30, "a178"}}},
      {"a staccato over a low A3 with the palette fermata under it", 3,
       {{2, 31, "a-3"}, {2, 30, "a17"}, {2, 32, "a121"}}},
      // The accent moves down past the head and on past the text.
      {"an accent under a low sharp A3 with a text typed under it", 0,
       {{16, 32, "a-5"}, {15, 32, "a46"}, {16, 31, "a16"}, {13, 34, "a76"}}},
      // The beam lies under the lower head of the second note.
      {"the palette fermata under the first of two beamed eighths, the second lower", 2,
       {{16, 17, "a-4"}, {18, 23, "a-4"}, {16, 24, "a121"}}},
      {"the large coda sign moved down off a low A3", 2, {{4, 31, "a-3"}, {4, 33, "a116"}}},
      // The fermata moves down past its note and on past the head set aside
      // for the second two columns before it.
      {"the palette fermata under an A3 two columns after a second of E3 and F3", 3,
       {{20, 34, "a-3"}, {20, 33, "a-3"}, {22, 31, "a-3"}, {22, 32, "a121"}}},
  };
  // Above the staff; the second verse of the line before stays above it.
  const std::vector<Case> over = {
      {"a wide palette symbol over the staff two columns before a high C6", 1, {{4, 15, "a-3"}, {2, 16, "a178"}}},
      {"the palette fermata under a high E6 with the fermata tool over it", 2,
       {{2, 13, "a-3"}, {2, 14, "a121"}, {2, 12, "a14"}}},
      // The beam over the group lies over the high sixteenth, past the
      // counted column without notes between them.
      {"the fermata tool over a low dotted eighth beamed to a high sixteenth", 3,
       {{12, 34, "a-4"}, {12, 31, "a-4"}, {12, 28, "a-4"}, {13, 34, "a15"}, {18, 16, "a-5"}, {12, 16, "a14"}}},
      {"the large coda sign moved up off a high A5", 3, {{4, 13, "a-3"}, {4, 12, "a117"}}},
  };
  const int first = FirstNoteColumn + 6;
  auto enter = [&](const Case& k) {
    const int line = k.line;
    for (const Placed& p : k.steps) {
      const std::string tool = p.tool;
      const bool sign = tool == "a45" || tool == "a46" || tool == "a71";
      if (tool == "a178" && Sz(kPaletteCategoryOpen + 1) != 1) Press("a99");
      if (tool == "a121" && Sz(kPaletteCategoryOpen) != 1) Press("a100");
      if (tool == "a76") {
        Form10::FontName = "宋体";
        Form10::FontSize = 12;
        Form10::Text1.clear();
      }
      Press(tool);
      if (tool == "a76") QueueDialogScript(TypeIntoTextWindow({"dolce"}));
      Click(first + p.column, p.row, line);
      if (sign)
        ASSERT_NE(Cell(first + p.column + 1, p.row, line).升降记号, 0) << k.what;
      else if (tool == "a76")
        ASSERT_EQ(Cell(first + p.column, p.row, line).符号类别, 90) << k.what;
      else if (tool == "a15")  // the dot's count, with no note
        ASSERT_NE(Cell(first + p.column, kCountRow, line).符号类别, 0) << k.what;
      else if (tool[1] == '-')
        ASSERT_EQ(Cell(first + p.column, p.row, line).符号类别, 5) << k.what;
      else
        ASSERT_GE(Cell(first + p.column, p.row, line).符号类别, 100) << k.what;
    }
    Press("a-3");
  };
  for (const Case& k : under) enter(k);
  for (const Case& k : over) enter(k);
  if (HasFatalFailure()) return;
  TypeTwoVerses({0, 1, 2, 3}, QString::fromUtf8("山高水长路远"), QString::fromUtf8("la la la la la la"));
  if (HasFatalFailure()) return;
  for (int line = 0; line < 4; ++line) ASSERT_FALSE(LineTexts(LineMap(line)).empty());
  for (const Page& p : Pages()) {
    // The verses' letters of each shown line, first and second verse apart,
    // and the ink of the signs and marks of each.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::map<int, QRectF> verse1, verse2, marks;
    std::map<int, double> lowest;
    for (const Drawn& d : p.items) {
      if (d.ink.isEmpty()) continue;
      const int shown = d.tag.shown;
      if (d.tag.kind == InkKind::kLyric) (d.tag.row == 0 ? verse1 : verse2)[shown] |= d.ink;
      if (d.tag.kind == InkKind::kMark) marks[shown] |= d.ink;
      if (d.tag.kind == InkKind::kMark || d.tag.kind == InkKind::kSign || d.tag.kind == InkKind::kDot)
        lowest[shown] = std::max(lowest.count(shown) ? lowest[shown] : -kInf, d.ink.bottom());
    }
    for (const Case& k : under) {
      ASSERT_TRUE(verse1.count(k.line) && lowest.count(k.line)) << p.name << ": " << k.what;
      EXPECT_GT(verse1[k.line].top(), lowest[k.line])
          << p.name << ": the first verse under " << k.what << " reaches up to the ink of its line";
    }
    for (const Case& k : over) {
      ASSERT_TRUE(verse2.count(k.line - 1) && marks.count(k.line)) << p.name << ": " << k.what;
      EXPECT_LT(verse2[k.line - 1].bottom(), marks[k.line].top())
          << p.name << ": the second verse over " << k.what << " reaches down to the marks of the line";
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// The least room (twips) between neighbouring letters of the verses on a
// page, across: between the letters of one word, and across the spaces
// between words; each with the place it was found, and the double-byte
// characters that are printed narrower than their font has them.
struct VerseRoom {
  double letters = std::numeric_limits<double>::infinity(), words = letters;
  std::string tightestLetters, tightestWords, narrowedWide;
};

VerseRoom RoomInVerses(const std::vector<Drawn>& items) {
  std::vector<const Drawn*> letters;
  for (const Drawn& d : items)
    if (d.tag.kind == InkKind::kLyric && d.printed && !d.ink.isEmpty()) letters.push_back(&d);
  std::stable_sort(letters.begin(), letters.end(), [](const Drawn* a, const Drawn* b) {
    if (a->tag.shown != b->tag.shown) return a->tag.shown < b->tag.shown;
    if (a->tag.row != b->tag.row) return a->tag.row < b->tag.row;
    return a->at.x() < b->at.x();
  });
  VerseRoom room;
  for (size_t i = 0; i < letters.size(); ++i) {
    const Drawn& b = *letters[i];
    if (b.text.size() > 1 && b.scaleX != 1) room.narrowedWide += b.text;
    if (i == 0) continue;
    const Drawn& a = *letters[i - 1];
    if (a.tag.shown != b.tag.shown || a.tag.row != b.tag.row) continue;
    const double gap = b.ink.left() - a.ink.right();
    const std::string where = "\"" + a.text + "\" and \"" + b.text + "\" at x " + std::to_string(std::lround(a.at.x()));
    if (a.tag.column == b.tag.column && gap < room.letters) {
      room.letters = gap;
      room.tightestLetters = where;
    } else if (a.tag.column != b.tag.column && a.text.size() == 1 && b.text.size() == 1 && gap < room.words) {
      room.words = gap;
      room.tightestWords = where;
    }
  }
  return room;
}

// Latin verses typed into the lyric box, with word spaces and with wide
// letters, beside a Chinese verse: on the window and on A4 and 16K paper no
// letter's ink meets the next one's, the words stay a space apart, and the
// Chinese characters keep their whole width.
TEST_F(EngravingWindowTest, LatinVersesKeepTheirLettersApartOnEveryPaper) {
  for (int note = 0; note < 24; ++note) Click(FirstNoteColumn + note, 21 - note % 5, 0);
  Press("a59");
  QPlainTextEdit* box = w->LyricBox(0);
  ASSERT_TRUE(box->isVisible());
  box->setFocus();
  QTest::keyClicks(box, "Twinkle twinkle little star");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClicks(box, "www mmm wow");
  QTest::keyClick(box, Qt::Key_Return);
  for (const QChar c : QString::fromUtf8("一闪一闪亮晶晶"))
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
  Press("a59");
  ASSERT_FALSE(box->isVisible());
  ASSERT_EQ(LineTexts(LineMap(0)), "Twinkle twinkle little star\r\nwww mmm wow\r\n一闪一闪亮晶晶");
  for (const Page& p : Pages()) {
    const VerseRoom room = RoomInVerses(p.items);
    EXPECT_GT(room.letters, 0) << p.name << ": letters meet, " << room.tightestLetters;
    EXPECT_GE(room.words, 45) << p.name << ": words close up, " << room.tightestWords;
    EXPECT_EQ(room.narrowedWide, "") << p.name;
  }
}

// High notes on the second line, ledger lines over them, two sharps and a
// natural among them, under a volta bracket drawn with its tool (the first
// ending chosen in its dialog), the chord after its end with a sharp; low
// notes on the first line over them, and a second ending over high notes at
// its start, under the tempo mark. The bracket's line, hooks and "1."
// stand above the heads, ledger lines, stems and signs of every column it
// passes over and of that sharp, the lifted bracket stays below the first
// line's notes, and the tempo mark over the first line, on the window and on
// both papers.
TEST_F(EngravingWindowTest, AVoltaBracketClearsTheHighNotesUnderIt) {
  const int first = FirstNoteColumn + 4;
  for (int c = first; c <= first + 6; c += 2) Click(c, 33, 0);
  const std::pair<int, const char*> notes[] = {{13, "a45"}, {12, "a71"}, {14, nullptr}, {13, "a45"}};
  for (int i = 0; i < 4; ++i) {
    const int c = first + 2 * i;
    Click(c, notes[i].first, 1);
    if (notes[i].second == nullptr) continue;
    Press(notes[i].second);
    Click(c - 1, notes[i].first, 1);
    Press("a-3");
    ASSERT_NE(Cell(c, notes[i].first, 1).升降记号, 0);
  }
  Volta(1, first, first + 4, 1);
  ASSERT_EQ(Cell(first, 16, 1).符号类别, 34);
  ASSERT_EQ(Cell(first + 4, 16, 1).符号类别, 35);
  // And a second ending over high notes at the first line's start, under
  // the tempo mark, which moves up clear of it.
  Click(FirstNoteColumn, 12, 0);
  Click(FirstNoteColumn + 2, 13, 0);
  Volta(2, FirstNoteColumn, FirstNoteColumn + 2, 0);
  ASSERT_EQ(Cell(FirstNoteColumn + 2, 16, 0).符号类别, 35);
  for (const Page& p : Pages()) {
    SCOPED_TRACE(p.name);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double notesTop = kInf, bracketTop = kInf, bracketBottom = -kInf, aboveBottom = -kInf;
    for (const Drawn& d : p.items) {
      if (d.ink.isEmpty()) continue;
      const InkKind k = d.tag.kind;
      if (d.tag.shown == 0 && (k == InkKind::kHead || k == InkKind::kStem || k == InkKind::kLedger))
        aboveBottom = std::max(aboveBottom, d.ink.bottom());
      if (d.tag.shown != 1) continue;
      if ((k == InkKind::kHead || k == InkKind::kSign || k == InkKind::kStem || k == InkKind::kLedger) &&
          d.tag.column >= first - 1 && d.tag.column <= first + 6)
        notesTop = std::min(notesTop, d.ink.top());
      if (k == InkKind::kArc) {
        bracketTop = std::min(bracketTop, d.ink.top());
        bracketBottom = std::max(bracketBottom, d.ink.bottom());
      }
    }
    ASSERT_TRUE(std::isfinite(bracketTop));
    EXPECT_LT(bracketBottom, notesTop);
    EXPECT_LT(aboveBottom, bracketTop);
    EXPECT_TRUE(p.collisions.empty()) << DescribeInkCollisions(p.collisions);
  }
}

// The least distance up or down (twips) from the ink of a text to the ink
// of the notes of its shown line that stand under or over it: heads,
// rests, stems, flags, beams, ledger lines, signs and dots.
double GapToNotes(const std::vector<Drawn>& items, const Drawn& text) {
  double gap = std::numeric_limits<double>::infinity();
  for (const Drawn& d : items) {
    const InkKind k = d.tag.kind;
    if (d.tag.shown != text.tag.shown || d.ink.isEmpty() ||
        !(k == InkKind::kHead || k == InkKind::kRest || k == InkKind::kStem || k == InkKind::kFlag ||
          k == InkKind::kBeam || k == InkKind::kLedger || k == InkKind::kSign || k == InkKind::kDot))
      continue;
    if (d.ink.right() <= text.ink.left() || d.ink.left() >= text.ink.right()) continue;
    gap = std::min(gap, std::max(d.ink.top() - text.ink.bottom(), text.ink.top() - d.ink.bottom()));
  }
  return gap;
}

// Texts typed with the text tool, over and under chords with signs: each is
// clicked on a row clear of the chord in its own column, and runs right over
// chords that reach further out, with sharps and flats that stand out past
// their heads. The tempo mark stands over high notes with signs and a beam.
// Each text and the tempo mark stand clear of every head, stem, beam, ledger
// line, sign and dot under (or over) their whole width by more than a pixel
// of the window, on the window and on both papers; the lines and the verse
// under a text moved down make room for it, so nothing meets anything; a
// text already in the clear stays on its row.
TEST_F(EngravingWindowTest, TypedTextsAndTheTempoMarkStandClearOfTheNotesUnderThem) {
  struct Chord {
    int column;  // after the text's column
    int row;
    const char* sign;  // the sign's tool, or none
  };
  struct Case {
    const char* name;
    int shown;
    std::string text;
    int column, row;  // where the text is clicked (column after FirstNoteColumn)
    std::vector<Chord> chords;
    bool moves;
  } const cases[] = {
      {"Chinese over high flats", 1, "渐慢渐慢", 2, 15, {{0, 21, nullptr}, {1, 14, "a71"}, {2, 13, "a71"}}, true},
      {"Latin over high sharps", 2, "a tempo", 2, 15, {{0, 20, nullptr}, {1, 13, "a45"}, {3, 12, "a45"}}, true},
      {"Latin under low flats", 1, "cresc. poco", 9, 32, {{0, 26, nullptr}, {1, 33, "a71"}, {3, 34, "a71"}}, true},
      {"Chinese under low sharps", 2, "稍慢稍慢", 10, 31, {{0, 25, nullptr}, {2, 33, "a45"}, {3, 32, "a45"}}, true},
      {"Latin in the clear", 3, "dolce", 2, 12, {{0, 22, nullptr}, {1, 24, nullptr}}, false},
      {"Chinese over flats standing far before their chord",
       3,
       "渐慢",
       20,
       14,
       {{0, 21, nullptr}, {5, 16, "a71"}, {5, 14, "a70"}, {5, 12, "a45"}},
       true},
      {"Latin under sharps standing far before their chord",
       1,
       "poco",
       20,
       32,
       {{0, 25, nullptr}, {5, 31, "a45"}, {5, 33, "a71"}, {5, 35, "a45"}},
       true},
  };
  ASSERT_GE(VisibleLineCount(), 4);
  // The tempo mark over the first line: eighths beamed under its note,
  // high sharps under its number.
  Press("a-4");
  struct Note {
    int column, row;
    const char* sign;
  } const first[] = {{0, 15, nullptr}, {2, 13, "a45"}, {4, 12, "a45"}, {5, 14, nullptr}};
  for (const Note& n : first) Click(FirstNoteColumn + n.column, n.row, 0);
  for (const Note& n : first) {
    if (n.sign == nullptr) continue;
    Press(n.sign);
    Click(FirstNoteColumn + n.column - 1, n.row, 0);
    ASSERT_NE(Cell(FirstNoteColumn + n.column, n.row, 0).升降记号, 0);
    Press("a-4");
  }
  ASSERT_NE(Cell(FirstNoteColumn, 15, 0).共组合标, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int line = LineMap(c.shown), at = FirstNoteColumn + c.column;
    // The heads first, then their signs.
    Press("a-3");
    for (const Chord& n : c.chords) {
      Click(at + n.column, n.row, line);
      ASSERT_EQ(Cell(at + n.column, n.row, line).符号类别, 5) << n.column << " " << n.row;
    }
    for (const Chord& n : c.chords) {
      if (n.sign == nullptr) continue;
      Press(n.sign);
      Click(at + n.column - 1, n.row, line);
      ASSERT_NE(Cell(at + n.column, n.row, line).升降记号, 0) << n.column << " " << n.row;
    }
    TypedText(c.text, at, c.row, line);
    if (HasFatalFailure()) return;
  }
  // A verse under the line whose text moves down.
  Press("a59");
  QPlainTextEdit* box = w->LyricBox(1);
  ASSERT_TRUE(box->isVisible());
  box->setFocus();
  TypeKeys(box, QString::fromUtf8("山高水长路远歌声起落花开"));
  Press("a59");
  ASSERT_FALSE(LineTexts(LineMap(1)).empty());
  // Where the text in the clear stands on the window: its row's place.
  const double clearY = YFromRowLine(cases[4].row, cases[4].shown) - 20.0 * 12 / 2;
  for (const Page& p : Pages()) {
    SCOPED_TRACE(p.name);
    for (const Case& c : cases) {
      int drawn = 0;
      for (const Drawn& d : p.items) {
        if (d.tag.kind != InkKind::kText || d.tag.shown != c.shown || d.tag.column != FirstNoteColumn + c.column ||
            d.tag.row != c.row || d.ink.isEmpty())
          continue;
        ++drawn;
        EXPECT_EQ(d.text, c.text) << c.name;
        EXPECT_GT(GapToNotes(p.items, d), 15) << c.name;
        if (p.name == "window" && !c.moves) {
          EXPECT_NEAR(d.at.y(), clearY, 1) << c.name;
        }
      }
      EXPECT_EQ(drawn, 1) << c.name;
    }
    // The tempo mark: its note and its number.
    int tempo = 0;
    for (const Drawn& d : p.items) {
      if (d.tag.kind != InkKind::kText || d.tag.row != 0 || d.tag.column != FirstNoteColumn || d.ink.isEmpty())
        continue;
      ++tempo;
      EXPECT_GT(GapToNotes(p.items, d), 15) << (d.text.empty() ? "the tempo note" : "the tempo number");
    }
    EXPECT_EQ(tempo, 2);
    EXPECT_TRUE(p.collisions.empty()) << DescribeInkCollisions(p.collisions);
  }
}

// Chords entered after the tempo mark of a new score whose signs stand in
// several columns before their heads, reaching back under the mark's note
// or its number from further right than the chord after it: the mark moves
// up clear of every sign under it by more than a pixel of the window, on
// the window and on both papers, and nothing meets anything.
TEST_F(EngravingWindowTest, TheTempoMarkClearsTheSignsReachingBackUnderIt) {
  struct Note {
    int column, row;   // the column after FirstNoteColumn
    const char* sign;  // the sign's tool, or none
  };
  struct Case {
    std::string what;
    std::vector<Note> notes;
  } const cases[] = {
      {"a double flat and a sharp of a cluster under the note",
       {{0, 14, nullptr}, {0, 13, nullptr}, {4, 14, nullptr}, {4, 13, "a70"}, {4, 12, "a45"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OpenTemplate(0);
    Press("a-4");
    for (const Note& n : k.notes) {
      Click(FirstNoteColumn + n.column, n.row, 0);
      ASSERT_EQ(Cell(FirstNoteColumn + n.column, n.row, 0).符号类别, 5) << n.column << " " << n.row;
    }
    for (const Note& n : k.notes) {
      if (n.sign == nullptr) continue;
      Press(n.sign);
      Click(FirstNoteColumn + n.column - 1, n.row, 0);
      ASSERT_NE(Cell(FirstNoteColumn + n.column, n.row, 0).升降记号, 0);
    }
    for (const Page& p : Pages()) {
      std::vector<const Drawn*> tempo;
      for (const Drawn& d : p.items)
        if (!d.ink.isEmpty() && d.tag.kind == InkKind::kText && d.tag.row == 0 && d.tag.column == FirstNoteColumn)
          tempo.push_back(&d);
      ASSERT_EQ(tempo.size(), 2u) << p.name;
      for (const Drawn* t : tempo)
        EXPECT_GT(GapToNotes(p.items, *t), 15) << p.name << ": " << (t->text.empty() ? "its note" : "its number");
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

}  // namespace

// Numbered notation typed on a staff with the numbered input keys, from the
// start of the first line: every digit and the rest, with octave marks above
// and below, one, two and three underlines and dashes. The staff's lines
// give way behind the ink of each digit and its marks, on the window and on
// both papers: no digit touches a line (a pixel of white at least between
// them, where a line is not cut), and nothing meets anything.
TEST_F(EngravingWindowTest, DigitsTypedOnAStaffStandClearOfItsLines) {
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == w ? focus : w, k, m);
  };
  key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(JianpuInputMode, 1);
  // Each digit with what is pressed before it: octave up (W), two up (Q),
  // down (R), two down (T), one, two, three underlines (X, Z, M), a dash (V).
  const std::vector<std::vector<Qt::Key>> typed = {
      {Qt::Key_1}, {Qt::Key_W, Qt::Key_2}, {Qt::Key_X, Qt::Key_3}, {Qt::Key_X, Qt::Key_4},
      {Qt::Key_R, Qt::Key_Z, Qt::Key_5}, {Qt::Key_Q, Qt::Key_6}, {Qt::Key_M, Qt::Key_7},
      {Qt::Key_T, Qt::Key_8}, {Qt::Key_V, Qt::Key_5}, {Qt::Key_W, Qt::Key_X, Qt::Key_3},
  };
  for (const std::vector<Qt::Key>& keys : typed)
    for (Qt::Key k : keys) key(k);
  key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
  int onStaff = 0;
  for (int c = FirstNoteColumn; c <= ColumnsPerRow; ++c)
    if (const int code = Cell(c, 23, 0).符号类别; code == -1 || (code >= 1 && code <= 3)) ++onStaff;
  ASSERT_EQ(onStaff, static_cast<int>(typed.size()));
  ASSERT_EQ(Sz(kPlainNotes), 0);  // the staff's lines are shown
  for (const Page& p : Pages()) {
    std::vector<QRectF> digits, lines;
    for (const Drawn& d : p.items) {
      if (d.tag.shown != 0 || d.ink.isEmpty()) continue;
      if (d.tag.kind == InkKind::kDigit) digits.push_back(d.ink);
      if (d.tag.kind == InkKind::kStaffLine) lines.push_back(d.ink);
    }
    EXPECT_EQ(digits.size(), typed.size()) << p.name;
    for (const QRectF& digit : digits)
      for (const QRectF& line : lines)
        if (line.left() < digit.right() && line.right() > digit.left())
          EXPECT_GE(std::max(line.top() - digit.bottom(), digit.top() - line.bottom()), 15)
              << p.name << ": the digit at x " << digit.center().x() << " and the line "
              << line.center().y() - digit.center().y() << " twips from its middle";
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// The dashes of a digit clicked with one or three dashes, where the bar tool
// then puts a bar line into the room they take (or the line ends there): on
// the window and on both papers each dash is drawn, stands a pixel clear of
// its digit, of the bar line after it and of the staff's end, and nothing
// meets anything.
TEST_F(EngravingWindowTest, DashesOfADigitEndBeforeTheBarLineAfterIt) {
  struct Case {
    std::string what;
    const char* dashes;  // the tool: one dash, three dashes
    int count;
    const char* bar;     // the bar tool, none at the line's end
    int barAfter;        // columns from the digit to the bar
    int line, at;        // where the digit is clicked
  };
  const int c0 = FirstNoteColumn + 6, c1 = FirstNoteColumn + 20, end = ColumnsPerRow - 4;
  const std::vector<Case> cases = {
      {"a half note, a bar line where its dash stands", "a82", 1, "a13", 2, 0, c0},
      {"a whole note, a bar line among its dashes", "a68", 3, "a13", 4, 1, c0},
      {"a half note, a repeat start where its dash stands", "a82", 1, "a61", 2, 2, c0},
      {"a half note, an end repeat where its dash stands", "a82", 1, "a62", 2, 3, c0},
      {"a half note, a bar line right after it", "a82", 1, "a13", 1, 0, c1},
      {"a whole note near the line's end", "a68", 3, nullptr, 0, 1, end},
  };
  for (const Case& c : cases) {
    Press("a35");
    Press(c.dashes);
    Click(c.at, 23, c.line);
    Press(c.dashes);
    ASSERT_NE(Cell(c.at, 24, c.line).符号类别, 0) << c.what;
    if (c.bar) {
      Press(c.bar);
      Click(c.at + c.barAfter, 23, c.line);
      ASSERT_NE(Cell(c.at + c.barAfter, 45, c.line).符号类别, 0) << c.what;
    }
  }
  for (const Page& p : Pages()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(p.name + ": " + c.what);
      QRectF digit, bar, staff;
      std::vector<QRectF> dashes;
      for (const Drawn& d : p.items) {
        if (d.tag.shown != c.line || d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kDigit && d.tag.column == c.at) digit = d.ink;
        if (d.tag.kind == InkKind::kDigitLine && d.tag.column == c.at) dashes.push_back(d.ink);
        if (d.tag.kind == InkKind::kBarLine && c.bar && d.tag.column == c.at + c.barAfter) bar |= d.ink;
        if (d.tag.kind == InkKind::kStaffLine) staff |= d.ink;
      }
      ASSERT_FALSE(digit.isEmpty());
      EXPECT_EQ(static_cast<int>(dashes.size()), c.count);
      const double right = c.bar ? bar.left() : staff.right();
      ASSERT_GT(right, digit.right());
      for (const QRectF& dash : dashes) {
        EXPECT_GE(dash.left() - digit.right(), 15);
        EXPECT_GE(right - dash.right(), 15);
      }
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// The dashes of a digit whose next digit was clicked closer than its dashes
// reach (the digit after a half note one to three columns on, after a whole
// note four or five), on the staff and on plain notes, on a line of its own
// and in a piano system: they end a pixel clear before that digit, its
// octave dot and underline, on the window and on both papers.
TEST_F(EngravingWindowTest, DashesOfADigitEndBeforeTheNextDigit) {
  struct Case {
    std::string what;
    const char* dashes;  // the tool: one dash, three dashes
    int next;            // columns on to the next digit
    const char* nextMarks[2];  // the next digit's octave and duration tools
  };
  const std::vector<Case> cases = {
      {"a half note, a digit three columns on", "a82", 3, {"a9", "a21"}},
      {"a half note, a digit two columns on", "a82", 2, {nullptr, nullptr}},
      {"a whole note, a digit five columns on", "a68", 5, {nullptr, "a22"}},
      {"a whole note, a digit four columns on", "a68", 4, {"a7", nullptr}},
  };
  for (const bool piano : {false, true})
    for (const bool plain : {false, true}) {
      SCOPED_TRACE(std::string(piano ? "a piano system" : "one staff") + (plain ? ", plain notes" : ""));
      if (piano) OpenTemplate(1);
      else NewScoreOfStyle(false);
      if (plain) w->MenuAction("CCYF")->trigger();
      ASSERT_EQ(Sz(kPlainNotes), plain ? 1 : 0);
      for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int line = static_cast<int>(i), at = FirstNoteColumn + 6 + static_cast<int>(i % 2) * 20;
        Press("a35");
        Press(c.dashes);
        Click(at, 23, line);
        Press(c.dashes);
        ASSERT_NE(Cell(at, 24, line).符号类别, 0) << c.what;
        Press("a36");
        for (const char* m : c.nextMarks)
          if (m) Press(m);
        Click(at + c.next, 23, line);
        for (const char* m : c.nextMarks)
          if (m) Press(m);
        ASSERT_NE(Cell(at + c.next, 23, line).符号类别, 0) << c.what;
      }
      for (const Page& p : Pages()) {
        for (size_t i = 0; i < cases.size(); ++i) {
          const Case& c = cases[i];
          const int line = static_cast<int>(i), at = FirstNoteColumn + 6 + static_cast<int>(i % 2) * 20;
          SCOPED_TRACE(p.name + ": " + c.what);
          QRectF next;
          double dashesRight = -1e9;
          for (const Drawn& d : p.items) {
            if (d.tag.shown != line || d.ink.isEmpty()) continue;
            if (d.tag.kind == InkKind::kDigit && d.tag.column == at + c.next) next = d.ink;
            if (d.tag.kind == InkKind::kDigitLine && d.tag.column == at && d.tag.row == 24)
              dashesRight = std::max(dashesRight, d.ink.right());
          }
          ASSERT_FALSE(next.isEmpty());
          EXPECT_GE(next.left() - dashesRight, 15);
        }
        EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
      }
      if (plain) w->MenuAction("CCYF")->trigger();
    }
}

// Two sixteenths clicked in neighbouring columns over or under the staff,
// one a row further out than the other: the ledger line of the outer note
// that the inner one has not stops a window pixel short of the inner head
// standing in the space beside it (its ink reaches the line's height), on
// whichever side that head stands; where both notes have the line, it runs
// on as one. On the window and on both papers.
TEST_F(EngravingWindowTest, ALedgerLineStopsShortOfTheHeadInTheNextColumn) {
  struct Case {
    const char* what;
    int left, right;  // the rows of the two heads
  };
  const std::vector<Case> cases = {
      {"over the staff, the higher note right", 16, 15},
      {"over the staff, two ledger lines, the higher note right", 14, 13},
      {"over the staff, the higher note left", 15, 16},
      {"under the staff, the lower note right", 30, 31},
      {"under the staff, the lower note left", 31, 30},
  };
  // Pairs of columns between the bar lines of the new score (20, 38, 56).
  auto columnOf = [](size_t i) { return std::vector<int>{6, 11, 15, 24, 29}[i]; };
  for (size_t i = 0; i < cases.size(); ++i) {
    Press("a-5");
    Click(columnOf(i) + 1, cases[i].right, 0);
    Click(columnOf(i), cases[i].left, 0);
    ASSERT_EQ(Cell(columnOf(i), cases[i].left, 0).符号类别, 5) << cases[i].what;
    ASSERT_EQ(Cell(columnOf(i) + 1, cases[i].right, 0).符号类别, 5) << cases[i].what;
  }
  for (const Page& p : Pages()) {
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(p.name + ": " + cases[i].what);
      std::map<int, QRectF> heads;
      std::map<int, std::vector<QRectF>> ledgers;
      for (const Drawn& d : p.items) {
        if (d.tag.shown != 0 || d.ink.isEmpty() || d.tag.column < columnOf(i) || d.tag.column > columnOf(i) + 1) continue;
        if (d.tag.kind == InkKind::kHead) heads[d.tag.column] = d.ink;
        if (d.tag.kind == InkKind::kLedger) ledgers[d.tag.column].push_back(d.ink);
      }
      ASSERT_EQ(heads.size(), 2u);
      int checked = 0;
      for (const auto& [column, lines] : ledgers) {
        const int other = column == columnOf(i) ? columnOf(i) + 1 : columnOf(i);
        const QRectF head = heads[other];
        for (const QRectF& l : lines) {
          bool shared = false;
          for (const QRectF& o : ledgers[other]) shared = shared || std::abs(o.center().y() - l.center().y()) < 1;
          if (shared || l.bottom() <= head.top() || l.top() >= head.bottom()) continue;
          ++checked;
          EXPECT_GE(other > column ? head.left() - l.right() : l.left() - head.right(), 15)
              << "the ledger line at y " << l.center().y() << " of column " << column;
        }
      }
      EXPECT_EQ(checked, 1);
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Marks clicked right at the outer head of chords whose outer notes carry a
// sign or a dot, with the tools and from the palette, above stem-down
// chords and below stem-up ones: each mark moves off the notes past their
// signs and dots too, on the window and on both papers.
TEST_F(EngravingWindowTest, AMarkMovedOffItsNotesClearsTheirSignsAndDots) {
  struct Case {
    std::string what;
    std::vector<std::pair<int, const char*>> notes;  // row, sign tool (none: nullptr)
    bool dotted;                                     // a dot on the first note
    const char* mark;
    int markRow;
  };
  const std::vector<Case> cases = {
      {"the fermata tool over a dotted D5", {{21, nullptr}}, true, "a14", 20},
      {"the palette fermata over a dotted stem-down B4 and D5", {{23, nullptr}, {21, nullptr}}, true, "a121", 20},
      {"an accent over a flat on a stem-down D5 and B4", {{21, "a46"}, {23, nullptr}}, false, "a16", 20},
      {"the fermata tool over a flat on F5", {{19, "a46"}}, false, "a14", 18},
      {"the palette fermata over a sharp on E5 and C5", {{20, "a45"}, {22, nullptr}}, false, "a121", 19},
      {"an accent under a sharp on a stem-up E4 and G4", {{27, "a45"}, {25, nullptr}}, false, "a16", 28},
      {"the palette fermata under a flat on a stem-up D4", {{28, "a46"}}, false, "a121", 29},
  };
  const int first = FirstNoteColumn + 4;
  auto columnOf = [first](size_t i) { return first + 4 * static_cast<int>(i); };
  // The notes with their signs and dots first (the dotted ones before the
  // bar fills), then the marks.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    const int c = columnOf(i);
    Press("a-3");
    for (const auto& [row, sign] : k.notes) Click(c, row, 0);
    for (const auto& [row, sign] : k.notes) {
      ASSERT_EQ(Cell(c, row, 0).符号类别, 5) << k.what;
      if (sign == nullptr) continue;
      Press(sign);
      Click(c, row, 0);
      ASSERT_NE(Cell(c, row, 0).升降记号, 0) << k.what;
    }
    if (k.dotted) {
      Press("a15");
      Click(c + 1, k.notes.front().first, 0);
      ASSERT_NE(Cell(c, k.notes.front().first, 0).附点音符, 0) << k.what;
    }
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    const int c = columnOf(i);
    Press(k.mark);
    Click(c, k.markRow, 0);
    ASSERT_GE(Cell(c, k.markRow, 0).符号类别, 100) << k.what;
  }
  for (const Page& p : Pages()) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const int c = columnOf(i);
      QRectF mark;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kMark && d.tag.shown == 0 && d.tag.column == c) mark |= d.ink;
      ASSERT_FALSE(mark.isEmpty()) << p.name << ": " << cases[i].what;
      for (const Drawn& d : p.items)
        if ((d.tag.kind == InkKind::kSign || d.tag.kind == InkKind::kDot) && d.tag.shown == 0 &&
            d.tag.column == c)
          EXPECT_FALSE(d.ink.intersects(mark))
              << p.name << ": " << cases[i].what << ", the mark at y " << mark.top() << ".." << mark.bottom()
              << " over the " << (d.tag.kind == InkKind::kSign ? "sign" : "dot") << " at y " << d.ink.top()
              << ".." << d.ink.bottom();
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Marks clicked right over the top head of low chords and right under the
// bottom head of high ones, with the tools and from the palette, stems up
// and down: each moves off its chord on the side it was placed, over the
// heads and stems of a chord it stands over and under those of one it
// stands under, whichever half of the staff it was clicked in, on the
// window and on both papers.
TEST_F(EngravingWindowTest, AMarkMovesOffItsChordOnTheSideItWasPlaced) {
  struct Case {
    std::string what;
    std::vector<int> notes;  // rows
    const char* mark;
    int markRow;
  };
  const std::vector<Case> cases = {
      {"the palette fermata over a stem-up F4 and D4", {26, 28}, "a121", 25},
      {"an accent over a stem-up G4", {25}, "a16", 24},
      {"the fermata tool over a stem-up A4 and F4", {24, 26}, "a14", 23},
      {"a tenuto under a stem-down D5", {21}, "a38", 22},
      {"the fermata tool under a stem-down E5 and C5", {20, 22}, "a14", 23},
      {"the palette fermata under a stem-down D5 and B4", {21, 23}, "a121", 24},
  };
  const int first = FirstNoteColumn + 4;
  auto columnOf = [first](size_t i) { return first + 4 * static_cast<int>(i); };
  Press("a-3");
  for (size_t i = 0; i < cases.size(); ++i)
    for (int row : cases[i].notes) Click(columnOf(i), row, 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    for (int row : k.notes) ASSERT_EQ(Cell(columnOf(i), row, 0).符号类别, 5) << k.what;
    Press(k.mark);
    Click(columnOf(i), k.markRow, 0);
    ASSERT_GE(Cell(columnOf(i), k.markRow, 0).符号类别, 100) << k.what;
  }
  for (const Page& p : Pages()) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& k = cases[i];
      const bool over = k.markRow < k.notes.front();
      QRectF mark, chord;
      for (const Drawn& d : p.items) {
        if (d.tag.shown != 0 || d.tag.column != columnOf(i) || d.ink.isEmpty()) continue;
        const InkKind kind = d.tag.kind;
        if (kind == InkKind::kMark) mark |= d.ink;
        if (kind == InkKind::kHead || kind == InkKind::kStem || kind == InkKind::kFlag || kind == InkKind::kLedger)
          chord |= d.ink;
      }
      ASSERT_FALSE(mark.isEmpty()) << p.name << ": " << k.what;
      ASSERT_FALSE(chord.isEmpty()) << p.name << ": " << k.what;
      if (over)
        EXPECT_LT(mark.bottom(), chord.top()) << p.name << ": " << k.what;
      else
        EXPECT_GT(mark.top(), chord.bottom()) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// The fermata tool clicked right at chords, over and under them, stems up
// and down, on the middle line among them: the window and the paper, which
// prints the fermata's glyph smaller, move each fermata off its notes alike,
// to within a pixel of the window.
TEST_F(EngravingWindowTest, WindowAndPaperMoveAFermataOffItsNotesAlike) {
  struct Case {
    std::string what;
    std::vector<int> notes;  // rows
    int markRow;
  };
  const std::vector<Case> cases = {
      {"over a stem-down D5", {21}, 20},
      {"over a stem-up G4", {25}, 24},
      {"on the middle line over a stem-up A4 and F4", {24, 26}, 23},
      {"on the middle line under a stem-down E5 and C5", {20, 22}, 23},
      {"under a stem-down C5", {22}, 23},
      {"under a stem-up E4", {27}, 28},
      {"over a stem-down F5 and D5", {19, 21}, 18},
  };
  const int first = FirstNoteColumn + 4;
  auto columnOf = [first](size_t i) { return first + 4 * static_cast<int>(i); };
  Press("a-3");
  for (size_t i = 0; i < cases.size(); ++i)
    for (int row : cases[i].notes) Click(columnOf(i), row, 0);
  MarksAlikeOnWindowAndPaper(cases, columnOf, "a14", 141);
}

// Seconds of half notes, stems up and down, on every column of the first
// four lines whose place is a whole number of window pixels (a chord with
// sharps where keyboard entry starts makes room after the header, which
// spreads the columns' places over the fractions of a pixel): there the
// rounding of the head's centre to whole pixels goes the other way for the
// head aside (an odd number of pixels away), and it once stood a pixel too
// near the chord's other head. Each head aside stands a whole head from the
// other, so the two meet at most at the stem, on the window and on both
// papers.
TEST_F(EngravingWindowTest, TheHeadsOfASecondNeverOverlap) {
  const int entry = FirstEntryColumn();
  Press("a-3");
  for (int row : {21, 23, 25}) Click(entry, row, 0);
  Press("a45");
  for (int row : {21, 23, 25}) Click(entry - 1, row, 0);
  ASSERT_NE(Cell(entry, 23, 0).升降记号, 0);
  Press("a-2");
  int chords = 0;
  for (int line = 0; line < 4; ++line) {
    int last = -10;
    for (int c = entry + 3; c <= ColumnsPerRow - 2; ++c) {
      if (c - last < 3 || std::lround(XFromColumn(c, line)) % 15 != 0) continue;
      for (int row : chords % 2 == 0 ? std::vector<int>{25, 26} : std::vector<int>{21, 22}) Click(c, row, line);
      ASSERT_EQ(Cell(c, 25 - 4 * (chords % 2), line).增减时线, 6);
      last = c;
      ++chords;
    }
  }
  ASSERT_GE(chords, 2);
  for (const Page& p : Pages()) {
    std::vector<InkCollision> heads;
    for (const InkCollision& c : p.collisions)
      if (c.a.tag.kind == InkKind::kHead && c.b.tag.kind == InkKind::kHead) heads.push_back(c);
    EXPECT_TRUE(heads.empty()) << p.name << "\n" << DescribeInkCollisions(heads);
  }
}

// Flagged notes and chords, stems up and down, with the staccato tool clicked
// right over or under them, in both staff styles: a page stands the stems
// and flags where the window does, so each staccato placed beside a flag
// moves off its notes alike on the window and on paper (a fraction of a
// pixel in the head's width once sent one over the flag on the window and
// left it beside the flag on paper).
TEST_F(EngravingWindowTest, AStaccatoBesideAFlagStandsAlikeOnTheWindowAndOnPaper) {
  struct Case {
    std::string what;
    const char* value;
    std::vector<int> notes;  // rows
    int markRow;
  };
  const std::vector<Case> cases = {
      {"over an eighth on G4, stem up", "a-4", {25}, 24},
      {"over a sixteenth on G4, stem up", "a-5", {25}, 24},
      {"over a sixteenth chord F4 E4 A3, stem up", "a-5", {26, 27, 31}, 25},
      {"over an eighth chord E4 G4, stem up", "a-4", {27, 24}, 23},
      {"under an eighth on D5, stem down", "a-4", {21}, 22},
      {"under a sixteenth chord D5 F5, stem down", "a-5", {21, 19}, 22},
  };
  const int first = FirstNoteColumn + 4;
  auto columnOf = [first](size_t i) { return first + 4 * static_cast<int>(i); };
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "style 2" : "style 1");
    NewScoreOfStyle(compact);
    for (size_t i = 0; i < cases.size(); ++i) {
      Press(cases[i].value);
      for (int row : cases[i].notes) Click(columnOf(i), row, 0);
    }
    MarksAlikeOnWindowAndPaper(cases, columnOf, "a17", 103);
  }
}

// The fermata tool clicked over the first line's empty columns beside the
// tempo mark's number, on either style and on either paper: a fermata that
// meets the number moves up past it, and one clear of it stays, alike on
// the window and on paper (the window's whole pixels once widened the
// number, so that a fermata just right of it moved up there and not on
// paper).
TEST_F(EngravingWindowTest, FermatasBesideTheTempoMarkStandAlikeOnTheWindowAndOnPaper) {
  struct Case {
    int column;  // from the first note column
    int row;
  };
  std::vector<Case> cases;
  for (int column = 2; column <= 6; ++column)
    for (int row : {14, 15, 16}) cases.push_back({column, row});
  for (const bool compact : {false, true})
    for (const bool sixteenK : {false, true}) {
      SCOPED_TRACE(std::string(compact ? "style 2" : "style 1") + (sixteenK ? ", 16K" : ", A4"));
      NewScoreOfStyle(compact);
      ChoosePaper(sixteenK);
      if (HasFatalFailure()) return;
      for (const Case& k : cases) {
        const int column = FirstNoteColumn + k.column;
        const std::string what = "column " + std::to_string(column) + ", row " + std::to_string(k.row);
        Press("a14");
        Click(column, k.row, 0);
        ASSERT_EQ(Cell(column, k.row, 0).符号类别, 141) << what;
        const MarksPlaced placed = MarksOnWindowAndPaper();
        ASSERT_TRUE(placed.window.count(column) && placed.paper.count(column)) << what;
        const QPointF a = placed.window.at(column).center(), b = placed.paper.at(column).center();
        EXPECT_NEAR(a.x(), b.x(), 15) << what;
        EXPECT_NEAR(a.y(), b.y(), 15) << what;
        Undo(1);
        ASSERT_EQ(Cell(column, k.row, 0).符号类别, 0) << what;
      }
    }
}

// A note beyond the staff with a mark clicked on each side of it: the one
// between the note and the staff moves away from the staff past the note,
// to where the other mark stands, and goes on past that mark, over high
// notes and under low ones, with the tools and from the palette, on the
// window and on both papers.
TEST_F(EngravingWindowTest, MarksOnBothSidesOfANoteBeyondTheStaffStandClearOfEachOther) {
  struct Case {
    std::string what;
    int note;
    const char* inner;  // the mark between the note and the staff
    int innerRow;
    const char* outer;
    int outerRow;
  };
  const std::vector<Case> cases = {
      {"a tenuto under a high D6 and the palette fermata over it", 14, "a38", 15, "a121", 13},
      {"an accent under a high E6 and the fermata tool over it", 13, "a16", 14, "a14", 12},
      {"a staccato over a low A3 and the palette fermata under it", 31, "a17", 30, "a121", 32},
      {"a tenuto over a low F3 and an accent under it", 33, "a38", 32, "a16", 34},
  };
  const int first = FirstNoteColumn + 4;
  auto columnOf = [first](size_t i) { return first + 4 * static_cast<int>(i); };
  Press("a-3");
  for (size_t i = 0; i < cases.size(); ++i) Click(columnOf(i), cases[i].note, 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    ASSERT_EQ(Cell(columnOf(i), k.note, 0).符号类别, 5) << k.what;
    for (const auto& [mark, row] : {std::pair{k.inner, k.innerRow}, std::pair{k.outer, k.outerRow}}) {
      Press(mark);
      Click(columnOf(i), row, 0);
      ASSERT_GE(Cell(columnOf(i), row, 0).符号类别, 100) << k.what;
    }
  }
  for (const Page& p : Pages()) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& k = cases[i];
      QRectF inner, outer;
      for (const Drawn& d : p.items) {
        if (d.tag.kind != InkKind::kMark || d.tag.shown != 0 || d.tag.column != columnOf(i)) continue;
        if (d.tag.row == k.innerRow) inner |= d.ink;
        if (d.tag.row == k.outerRow) outer |= d.ink;
      }
      ASSERT_FALSE(inner.isEmpty() || outer.isEmpty()) << p.name << ": " << k.what;
      EXPECT_FALSE(inner.intersects(outer)) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Volta brackets drawn with their tool over octave lines drawn with theirs
// above high notes: an octave line wholly under the bracket, one that runs
// on past the bracket's end, one under a bracket over the lower staff of a
// piano system. Each bracket stands over the octave line
// under it by more than a pixel of the window, on the window and on both
// papers: nothing meets anything, and the page stands as a whole redraw
// draws it.
TEST_F(EngravingWindowTest, VoltaBracketsStandOverTheOctaveLinesUnderThem) {
  struct Case {
    std::string what;
    int line, from, to;        // the bracket's line and columns
    int octaveFrom, octaveTo;  // the octave line's columns
    int high;                  // a high chord's column, its top head with a flat
  };
  const int a = FirstNoteColumn + 4, b = FirstNoteColumn + 24;
  const std::vector<Case> cases = {
      {"an octave line under the bracket", 0, a, a + 10, a + 3, a + 5, a + 4},
      {"an octave line running on past the bracket's end", 0, b, b + 6, b + 5, b + 9, b + 6},
      {"an octave line under a bracket over a lower staff", 1, a, a + 10, a + 5, a + 7, a + 6},
  };
  OpenTemplate(1);
  ASSERT_EQ(Sz(kVoices), 2);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a-3");
    Click(k.high, 14, k.line);
    Click(k.high, 12, k.line);
    ASSERT_EQ(Cell(k.high, 12, k.line).符号类别, 5);
    Press("a71");
    Click(k.high - 1, 12, k.line);
    ASSERT_NE(Cell(k.high, 12, k.line).升降记号, 0);
    Press("a43");
    Click(k.octaveFrom, 16, k.line);
    Press("a44");
    Click(k.octaveTo, 16, k.line);
    ASSERT_EQ(Cell(k.octaveFrom, 16, k.line).符号类别, 129);
    ASSERT_EQ(Cell(k.octaveTo, 16, k.line).符号类别, 127);
    Volta(2, k.from, k.to, k.line);
    ASSERT_EQ(Cell(k.to, 16, k.line).符号类别, 35);
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      QRectF bracket, octave;
      for (const Drawn& d : p.items) {
        if (d.tag.shown != shown || d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kArc && d.tag.row == 16 && d.tag.column >= k.from && d.tag.column <= k.to)
          bracket |= d.ink;
        if (d.tag.kind == InkKind::kText && d.tag.row == 16 && d.tag.column >= k.octaveFrom &&
            d.tag.column <= k.octaveTo)
          octave |= d.ink;
      }
      ASSERT_FALSE(bracket.isEmpty() || octave.isEmpty()) << p.name << ": " << k.what;
      EXPECT_GT(octave.top() - bracket.bottom(), 15) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Marks clicked on chords under volta brackets and over or under hairpins
// drawn with their tools, the marks from the tools and the palette, moved
// off their chords or placed in the clear, on the first system and a later
// one; and a hairpin far under the first system over a mark high over the
// second. A volta bracket stands over every mark under it, wherever the
// mark ends moved off its notes; a mark moved onto a hairpin goes on past
// it; and the lines stand apart so that a hairpin under one meets nothing
// over the next: on the window and on both papers, nothing meets anything.
TEST_F(EngravingWindowTest, MarksVoltaBracketsAndHairpinsKeepClearOfEachOther) {
  enum class Span { kVolta, kHairpin, kClosingHairpin };
  struct Case {
    std::string what;
    int line;
    std::vector<int> chord;  // rows of its heads
    const char* mark;
    int markRow;
    Span span;
    int spanRow, spanEndRow;  // where the hairpin's two clicks go
  };
  const std::vector<Case> cases = {
      {"the palette fermata moved up off a high chord at a volta's end", 0, {13, 11}, "a121", 14, Span::kVolta, 0, 0},
      {"an accent clicked under a high chord, moved up through it under a volta", 0, {17, 15, 11}, "a16", 18,
       Span::kVolta, 0, 0},
      {"a tenuto over a middle note, in the clear under a volta", 0, {21}, "a38", 17, Span::kVolta, 0, 0},
      {"an accent moved up off a high note onto a hairpin over the staff", 0, {15}, "a16", 16, Span::kHairpin, 12, 11},
      {"the fermata tool moved up off a high note under a volta", 1, {12}, "a14", 13, Span::kVolta, 0, 0},
      {"the palette fermata moved down off a low note onto a hairpin", 1, {30}, "a121", 29, Span::kHairpin, 34, 34},
      {"the fermata tool moved down off a low note onto a closing hairpin", 1, {28}, "a14", 29,
       Span::kClosingHairpin, 32, 33},
      {"the large coda sign moved up off a high chord under a volta", 1, {15, 13}, "a117", 12, Span::kVolta, 0, 0},
  };
  // Each case in columns of its own: the span from its first column to its
  // fourth, the chord on its third.
  std::map<int, int> next = {{0, FirstNoteColumn + 2}, {1, FirstNoteColumn + 2}};
  std::vector<int> bases;
  for (const Case& k : cases) {
    bases.push_back(next[k.line]);
    next[k.line] += 10;
  }
  Press("a-3");
  for (size_t i = 0; i < cases.size(); ++i)
    for (int row : cases[i].chord) {
      Click(bases[i] + 2, row, cases[i].line);
      ASSERT_EQ(Cell(bases[i] + 2, row, cases[i].line).符号类别, 5) << cases[i].what;
    }
  // Under the first system a hairpin opening downwards, and over the
  // second, right under its wide end, the fermata tool over a high note.
  const int under = std::max(next[0], next[1]), over = under + 2;
  ASSERT_LT(under + 4, ColumnsPerRow - 1);
  Click(over, 15, 1);
  Press("a73");
  Click(under, 34, 0);
  Click(under + 4, 31, 0);
  ASSERT_EQ(Cell(under + 4, 31, 0).符号类别, 37);
  Press("a14");
  Click(over, 12, 1);
  ASSERT_GE(Cell(over, 12, 1).符号类别, 100);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    const int from = bases[i], to = bases[i] + 4;
    if (k.span == Span::kVolta) {
      Volta(1, from, to, k.line);
      ASSERT_EQ(Cell(to, 16, k.line).符号类别, 35) << k.what;
    } else {
      Press("a73");
      const bool closing = k.span == Span::kClosingHairpin;
      Click(closing ? to : from, k.spanRow, k.line);
      Click(closing ? from : to, k.spanEndRow, k.line);
      ASSERT_EQ(Cell(to, closing ? k.spanRow : k.spanEndRow, k.line).符号类别, closing ? 39 : 37) << k.what;
    }
    Press(k.mark);
    Click(from + 2, k.markRow, k.line);
    ASSERT_GE(Cell(from + 2, k.markRow, k.line).符号类别, 100) << k.what;
  }
  // Each click's own redraw moved the bracket or the mark as a whole
  // redraw moves it.
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& k = cases[i];
      const int shown = LineMapInverse(k.line);
      QRectF mark, span;
      for (const Drawn& d : p.items) {
        if (d.tag.shown != shown || d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kMark && d.tag.column == bases[i] + 2) mark |= d.ink;
        if (d.tag.kind == InkKind::kArc && d.tag.column >= bases[i] && d.tag.column <= bases[i] + 4) span |= d.ink;
      }
      ASSERT_FALSE(mark.isEmpty() || span.isEmpty()) << p.name << ": " << k.what;
      if (k.span == Span::kVolta)
        EXPECT_LT(span.bottom(), mark.top()) << p.name << ": " << k.what << ", the bracket at y " << span.top()
                                             << ".." << span.bottom() << " over the mark at y " << mark.top()
                                             << ".." << mark.bottom();
      else
        EXPECT_FALSE(span.intersects(mark)) << p.name << ": " << k.what << ", the hairpin at y " << span.top()
                                            << ".." << span.bottom() << " and the mark at y " << mark.top()
                                            << ".." << mark.bottom();
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// An accent clicked at a chord's outer head, with a chord two columns
// before it reaching further out on the accent's side, its signs further
// still, but standing wholly left of the accent: the accent stays at its
// own chord, and a volta bracket or an octave line over it (the span
// leaving out the other chord), or an octave line under it, stands outside
// it where it is drawn. Over the staff and under it, on the first system
// and later ones. On the window and on both papers nothing meets anything,
// and the clicks leave the window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, WhatStandsOverOrUnderAMarkClearsItWhereItIsDrawn) {
  enum class Span { kVolta, kOctaveAbove, kOctaveBelow };
  struct Chord {
    int column;  // from the case's first column
    const char* value;
    std::vector<std::pair<int, const char*>> rows;  // the heads and their sign tools
  };
  struct Case {
    std::string what;
    int line;
    std::vector<Chord> chords;
    int markColumn, markRow;  // the accent's click
    Span span;
    int spanFrom, spanTo;  // its columns, which leave out the other chord
  };
  const std::vector<Case> cases = {
      {"a volta over an accent on an eighth, a higher chord with signs two columns before", 1,
       {{1, "a-3", {{14, "a71"}, {12, "a70"}}}, {3, "a-4", {{16, nullptr}, {14, nullptr}}}}, 3, 13, Span::kVolta, 2,
       6},
      {"an octave line over an accent on an eighth, a higher chord with signs two columns before", 0,
       {{1, "a-3", {{14, "a71"}, {12, "a70"}}}, {3, "a-4", {{16, nullptr}, {14, nullptr}}}}, 3, 13,
       Span::kOctaveAbove, 2, 6},
      {"an octave line under an accent under an eighth, a lower chord with signs two columns before", 2,
       {{1, "a-3", {{32, "a71"}, {34, "a70"}}}, {3, "a-4", {{29, nullptr}, {31, nullptr}}}}, 3, 32,
       Span::kOctaveBelow, 2, 6},
  };
  const int first = FirstNoteColumn + 4;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const Chord& chord : k.chords) {
      const int c = first + chord.column;
      ASSERT_NO_FATAL_FAILURE(EnterChord(c, k.line, chord.value, chord.rows));
    }
    const int from = first + k.spanFrom, to = first + k.spanTo;
    switch (k.span) {
      case Span::kVolta:
        Volta(2, from, to, k.line);
        ASSERT_EQ(Cell(to, 16, k.line).符号类别, 35);
        break;
      case Span::kOctaveAbove:
      case Span::kOctaveBelow: {
        const bool above = k.span == Span::kOctaveAbove;
        const int row = above ? 16 : 30;
        Press(above ? "a43" : "a44");
        Click(from, row, k.line);
        Press(above ? "a44" : "a43");
        Click(to, row, k.line);
        break;
      }
    }
    Press("a16");
    Click(first + k.markColumn, k.markRow, k.line);
    ASSERT_GE(Cell(first + k.markColumn, k.markRow, k.line).符号类别, 100);
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      SCOPED_TRACE(p.name + ": " + k.what);
      const int shown = LineMapInverse(k.line), from = first + k.spanFrom, to = first + k.spanTo;
      // The bracket (an arc) or the octave line (its sign, dots and hook, a
      // text), and the accent.
      QRectF span, mark;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty() || d.tag.shown != shown) continue;
        const InkKind spanKind = k.span == Span::kVolta ? InkKind::kArc : InkKind::kText;
        if (d.tag.kind == spanKind && d.tag.column >= from - 1 && d.tag.column <= to) span |= d.ink;
        if (d.tag.kind == InkKind::kMark && d.tag.column == first + k.markColumn) mark |= d.ink;
      }
      ASSERT_FALSE(span.isEmpty() || mark.isEmpty());
      if (k.span == Span::kOctaveBelow)
        EXPECT_GT(span.top(), mark.bottom());
      else
        EXPECT_LT(span.bottom(), mark.top());
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Fermatas from the tool at whole notes on the staff whose neighbour's stem
// stands on the other side of the neighbour's heads, level with the
// fermata's place: under them with a low eighth (its stem up) in the column
// before, over them with a high eighth (its stem down) in the column after;
// on the first system, later ones and the lower staff of a piano system.
// The fermata moves on past the neighbour's stem to the end of its head, and
// the slur or the volta bracket laid out around it, and the room between
// the lines, take it where it is drawn: on the window and on both papers
// nothing meets anything.
TEST_F(EngravingWindowTest, WhatIsLaidOutAroundAMarkTakesItPastTheStemOfTheChordBesideIt) {
  struct Step {
    int column;  // from the first column of the cases
    int row;
    const char* tool;  // a note, or the fermata
  };
  struct Case {
    std::string what;
    int line;
    std::vector<Step> steps;
    int markColumn;
    const char* arc;  // a11 a slur, a74 a volta bracket
    int from, fromRow, to, toRow;
  };
  const int first = FirstNoteColumn + 4;
  const std::vector<std::vector<Case>> scores = {
      {
          {"a slur under a fermata under whole notes, a low eighth before them", 0,
           {{0, 33, "a-4"}, {1, 22, "a-1"}, {1, 20, "a-1"}, {3, 30, "a-3"}, {1, 23, "a14"}}, 1, "a11", 0, 33, 3, 30},
          {"a slur over a fermata over whole notes, a high eighth after them", 2,
           {{0, 16, "a-3"}, {2, 24, "a-1"}, {2, 26, "a-1"}, {3, 13, "a-4"}, {5, 16, "a-3"}, {2, 23, "a14"}}, 2,
           "a11", 0, 16, 5, 16},
          {"a volta bracket over a fermata over whole notes, a high eighth after them", 1,
           {{1, 24, "a-1"}, {1, 26, "a-1"}, {2, 13, "a-4"}, {1, 23, "a14"}}, 1, "a74", 0, 0, 3, 0},
      },
      {
          {"a slur under a fermata under whole notes of the lower staff, a low eighth before them", 1,
           {{0, 33, "a-4"}, {1, 22, "a-1"}, {1, 20, "a-1"}, {3, 30, "a-3"}, {1, 23, "a14"}}, 1, "a11", 0, 33, 3, 30},
      },
  };
  for (size_t score = 0; score < scores.size(); ++score) {
    if (score == 1) {
      OpenTemplate(1);
      ASSERT_EQ(Sz(kVoices), 2);
    }
    const std::vector<Case>& cases = scores[score];
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      for (const Step& s : k.steps) {
        Press(s.tool);
        Click(first + s.column, s.row, k.line);
        if (std::string(s.tool) == "a14")
          ASSERT_GE(Cell(first + s.column, s.row, k.line).符号类别, 100);
        else
          ASSERT_EQ(Cell(first + s.column, s.row, k.line).符号类别, 5);
      }
      if (std::string(k.arc) == "a74")
        Volta(1, first + k.from, first + k.to, k.line);
      else
        ArcWithTool(k.arc, first + k.from, k.fromRow, first + k.to, k.toRow, k.line);
      if (HasFatalFailure()) return;
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (const Case& k : cases) {
        // The fermata, and the slur or bracket over its columns.
        const int shown = LineMapInverse(k.line);
        QRectF mark, arc;
        for (const Drawn& d : p.items) {
          if (d.ink.isEmpty() || d.tag.shown != shown) continue;
          if (d.tag.kind == InkKind::kMark && d.tag.column == first + k.markColumn) mark |= d.ink;
          if (d.tag.kind == InkKind::kArc && d.tag.column == first + k.from) arc |= d.ink;
        }
        ASSERT_FALSE(mark.isEmpty() || arc.isEmpty()) << p.name << ": " << k.what;
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// Volta brackets and octave lines over (or under) the notes that start
// right after a chord beyond the staff whose flats move it right (a bar
// line stands right before it), its heads and ledger lines reaching under
// the bracket's first hook or the octave line's sign: a bracket on the
// first system and a later one, an octave line above after a high chord
// and one below after a low chord. Each stands beyond what reaches under
// its ends: on the window and on both papers nothing meets anything.
TEST_F(EngravingWindowTest, VoltasAndOctaveLinesStandClearOfTheLedgerLinesReachingUnderTheirStart) {
  const std::vector<std::pair<int, const char*>> high = {{19, "a46"}, {15, "a46"}, {13, nullptr}};
  // The span's columns; the chord stands right before them.
  const int first = FirstNoteColumn + 8;
  ExpectSpansClearOfTheChordsBeforeThem(
      {
          {"a volta bracket after a high chord with flats", 0, "a74", high},
          {"a volta bracket after a high chord with flats on a later system", 2, "a74", high},
          {"an octave line above after a high chord with flats", 1, "a43", high},
          {"an octave line below after a low chord with flats", 3, "a44", {{27, "a46"}, {31, "a46"}, {33, nullptr}}},
      },
      first - 1, first, first + 4, 16, 30);
}

// A fermata from the tool over a chord of flats right after a bar line
// (the chord moves right for them), and a chord a few columns on whose
// flat reaches back under the fermata, which moves up past it to the level
// of the chord's second: its stem points down, its lower head set aside
// left of the stem, under the fermata's place. A slur from the first
// chord to that one (bent under the notes by its dialog, over them by its
// shape), and a volta bracket over the two: on the upper staff of the first
// system and the lower staff of the second. The fermata moves on past the
// head set aside as well, and the slur or bracket laid out around it takes
// it where it is drawn: on the window and on both papers nothing meets
// anything.
TEST_F(EngravingWindowTest, WhatIsLaidOutAroundAMarkTakesItPastAHeadSetAsideLeftUnderIt) {
  struct Case {
    std::string what;
    int line, column;  // the first chord's, from the cases' first
    const char* arc;   // a11 a slur, a74 a volta bracket
  };
  const std::vector<Case> cases = {
      {"a slur", 0, 0, "a11"},
      {"a slur on the lower staff of the second system", 3, 0, "a11"},
      {"a volta bracket", 0, 12, "a74"},
  };
  const std::vector<std::pair<int, const char*>> low = {{24, "a46"}, {23, nullptr}, {21, nullptr}};
  const std::vector<std::pair<int, const char*>> high = {{18, "a46"}, {14, nullptr}, {13, nullptr}};
  OpenTemplate(3);
  ASSERT_EQ(Sz(kVoices), 2);
  const int firstOfAll = FirstNoteColumn + 24, gap = 3;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int first = firstOfAll + k.column;
    Press("a13");
    Click(first - 1, 23, k.line);
    ASSERT_NE(Cell(first - 1, kBarRow, k.line).符号类别, 0);
    ASSERT_NO_FATAL_FAILURE(EnterChord(first, k.line, "a-4", low));
    ASSERT_NO_FATAL_FAILURE(EnterChord(first + gap, k.line, "a-4", high));
    Press("a14");
    Click(first, 20, k.line);
    ASSERT_GE(Cell(first, 20, k.line).符号类别, 100);
    if (std::string(k.arc) == "a74")
      Volta(1, first, first + gap, k.line);
    else
      ArcWithTool(k.arc, first, 24, first + gap, 18, k.line, false, true);
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      // The fermata, the head set aside and the slur or bracket.
      const int shown = LineMapInverse(k.line), first = firstOfAll + k.column;
      QRectF mark, aside, arc;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty() || d.tag.shown != shown) continue;
        if (d.tag.kind == InkKind::kMark && d.tag.column == first) mark |= d.ink;
        if (d.tag.kind == InkKind::kHead && d.tag.column == first + gap && d.tag.row == 14) aside |= d.ink;
        if (d.tag.kind == InkKind::kArc && d.tag.column == first) arc |= d.ink;
      }
      ASSERT_FALSE(mark.isEmpty() || aside.isEmpty() || arc.isEmpty()) << p.name << ": " << k.what;
      // The head set aside stands under the fermata's place.
      EXPECT_LT(aside.left(), mark.right()) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Volta brackets and octave lines over (or under) the notes of a score of
// narrow columns, starting three columns after a cluster of four seconds,
// each head with its sign, right after a bar line: the cluster moves right
// for its signs past the two columns before the span, its heads and ledger
// lines under the bracket's first hook or the octave line's sign. A bracket
// on the first system and a later one, an octave line above after a high
// cluster and one below after a low cluster. Each stands beyond what
// reaches under its start: on the window and on both papers nothing meets
// anything.
TEST_F(EngravingWindowTest, VoltasAndOctaveLinesStandClearOfAChordMovedOnFromSeveralColumnsBefore) {
  const std::vector<std::pair<int, const char*>> high = {{18, "a45"}, {17, "a46"}, {16, "a45"}, {15, "a46"}};
  OpenTemplate(3);
  ASSERT_EQ(Sz(kVoices), 2);
  // The span's columns; the cluster stands three columns before them.
  const int first = FirstNoteColumn + 10;
  ExpectSpansClearOfTheChordsBeforeThem(
      {
          {"a volta bracket after a high cluster", 0, "a74", high},
          {"a volta bracket after a high cluster on a later system", 2, "a74", high},
          {"an octave line above after a high cluster", 4, "a43", high},
          {"an octave line below after a low cluster", 3, "a44", {{28, "a45"}, {29, "a46"}, {30, "a45"}, {31, "a46"}}},
      },
      first - 3, first, first + 5, 14, 32);
}

// Beamed eighths of a piano system, one of them shown on the other staff
// with the note's context menu (显示在下行, 显示在上行): from the upper staff
// down to the lower one on the first system and the second, from the lower
// staff up to the upper one. The beamed stem of the note shown on the other
// staff ends at its head there, on the row of its pitch under that staff's
// clef, on the window and on both papers, and nothing meets anything.
TEST_F(EngravingWindowTest, ABeamedStemEndsAtItsHeadShownOnTheOtherStaff) {
  struct Case {
    std::string what;
    int line, column;   // the first note's column, from the cases' first
    int row, crossRow;  // the first note's, the one shown on the other staff
    const char* item;   // xiansix below, xiansis above
  };
  const std::vector<Case> cases = {
      {"an eighth of the upper staff shown on the lower one", 0, 0, 26, 28, "xiansix"},
      {"an eighth of the upper staff shown on the lower one on the second system", 2, 0, 26, 28, "xiansix"},
      {"an eighth of the lower staff shown on the upper one", 1, 4, 20, 18, "xiansis"},
  };
  OpenTemplate(1);
  ASSERT_EQ(Sz(kVoices), 2);
  const int first = FirstNoteColumn + 6;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int c = first + k.column;
    Press("a-4");
    Click(c, k.row, k.line);
    Click(c + 1, k.crossRow, k.line);
    ASSERT_NE(Cell(c + 1, k.crossRow, k.line).共组合标, 0);
    // The context menu of the note, its item chosen as it opens.
    const char* item = k.item;
    QTimer::singleShot(0, [item] {
      QWidget* popup = QApplication::activePopupWidget();
      if (popup == nullptr) return;
      QAction* action = popup->findChild<QAction*>(item);
      popup->close();
      if (action != nullptr) action->trigger();
    });
    Click(c + 1, k.crossRow, k.line, Qt::RightButton);
    CellPopupMenu().弹出标志MOUSEUP = 0;
    ASSERT_EQ(Cell(c + 1, k.crossRow, k.line).CrossLineMark, std::string(item) == "xiansix" ? 101 : 99);
  }
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      // The head where it is shown, and the stems that reach it.
      const int shown = LineMapInverse(k.line);
      const bool down = std::string(k.item) == "xiansix";
      QRectF head;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kHead && d.tag.shown == shown && d.tag.column == first + k.column + 1 &&
            d.tag.row == k.crossRow && !d.ink.isEmpty())
          head |= d.ink;
      ASSERT_FALSE(head.isEmpty()) << p.name << ": " << k.what;
      bool stem = false;
      for (const Drawn& d : p.items) {
        if (d.tag.kind != InkKind::kStem || d.tag.shown != shown || d.ink.isEmpty() ||
            d.ink.right() < head.left() - 20 || d.ink.left() > head.right() + 20)
          continue;
        stem = true;
        const double end = down ? d.ink.bottom() : d.ink.top();
        EXPECT_GE(end, head.top()) << p.name << ": " << k.what;
        EXPECT_LE(end, head.bottom()) << p.name << ": " << k.what;
      }
      EXPECT_TRUE(stem) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Marks of the palettes and the tools beside the bar lines that join the
// two staves of piano systems, over the lower staff and under the upper,
// on the first system and the second, by bar lines of every kind the bar
// tools put: a mark that would stand on a bar line where it runs between
// the staves moves along its row past it, and clears the notes where it
// then stands (a wide symbol moved aside onto a low note goes down past
// it, and the staves stand apart for it). On the window and on both
// papers no mark meets a bar line, nothing meets anything, and the clicks
// leave the window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, MarksBetweenJoinedStavesStandClearOfTheBarLines) {
  struct Case {
    std::string what;
    const char* bar;        // the bar tool
    int line, at;           // the bar's line (its system takes it) and column
    int mark, markRow;      // the mark's column from the bar, and row
    const char* tool;       // the mark's tool or palette button
    int lowNote = 0;        // a low note's column from the bar, or 0
  };
  const int a = FirstNoteColumn + 8, b = FirstNoteColumn + 22, end = ColumnsPerRow - 2;
  const std::vector<Case> cases = {
      {"a wide palette symbol over the lower staff right before a bar line", "a13", 1, a, -1, 15, "a178"},
      {"a palette text symbol under the upper staff right after a double bar line", "a78", 0, b, 1, 31, "a296"},
      {"a wide palette symbol under the upper staff moved aside onto a low note", "a62", 0, b + 12, -1, 31, "a178",
       -5},
      {"a palette text symbol under the upper staff right after a start repeat", "a61", 2, a, 1, 31, "a296"},
      {"a wide palette symbol over the lower staff right before a repeat both ways", "a79", 3, b, -1, 15, "a178"},
      {"a palette text symbol over the lower staff right before the closing bar line", "a81", 3, end, -1, 15,
       "a296"},
  };
  OpenTemplate(1);
  ASSERT_EQ(Sz(kVoices), 2);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    JoinedBar(k.bar, k.at, k.line);
    if (HasFatalFailure()) return;
    if (k.lowNote != 0) {
      Press("a-3");
      Click(k.at + k.lowNote, 33, k.line);
      ASSERT_EQ(Cell(k.at + k.lowNote, 33, k.line).符号类别, 5);
      // A high note over the lower staff under it.
      Click(k.at + k.lowNote, 13, k.line + 1);
      ASSERT_EQ(Cell(k.at + k.lowNote, 13, k.line + 1).符号类别, 5);
    }
    const std::string tool = k.tool;
    const char* category = tool == "a178" ? "a99" : "a97";
    const int open = tool == "a178" ? 1 : 3;
    if (Sz(kPaletteCategoryOpen + open) != 1) Press(category);
    Press(tool);
    Click(k.at + k.mark, k.markRow, k.line);
    ASSERT_GE(Cell(k.at + k.mark, k.markRow, k.line).符号类别, 1000);
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      QRectF mark;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kMark && d.tag.shown == shown && d.tag.column == k.at + k.mark) mark |= d.ink;
      ASSERT_FALSE(mark.isEmpty()) << p.name << ": " << k.what;
      ExpectClearOfTheBarLines(p, mark, p.name + ": " + k.what + ": the mark");
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Texts typed with the text tool between the staves of piano systems,
// whose bar lines join them, each clicked just left of a bar line of a kind
// the bar tools put so that it runs over it: under the upper staff and over
// the lower one, on the first system and the second, Chinese and Latin, the
// closing bar line too. Each goes aside along its row off the bar line, on
// the window and on both papers: no text meets a bar line, nothing meets
// anything, and the page stands as a whole redraw draws it.
TEST_F(EngravingWindowTest, TextsBetweenJoinedStavesStandClearOfTheBarLines) {
  struct Case {
    std::string what;
    const char* bar;   // the bar tool
    int line, at;      // the bar's line and column
    int text, row;     // the text's column from the bar, and row
    std::string typed;
  };
  const int a = FirstNoteColumn + 8, b = FirstNoteColumn + 22, end = ColumnsPerRow - 2;
  const std::vector<Case> cases = {
      {"a Chinese text under the upper staff over a bar line", "a13", 0, a, -2, 32, "渐慢"},
      {"a Latin text over the lower staff over a double bar line", "a78", 1, b, -1, 15, "cresc."},
      {"a Latin text under the upper staff over a start repeat", "a61", 2, a, -2, 32, "a tempo"},
      {"a Chinese text over the lower staff over a repeat both ways", "a79", 3, b, -1, 15, "渐慢"},
      {"a Latin text under the upper staff over the closing bar line", "a81", 2, end, -1, 32, "rit."},
  };
  OpenTemplate(1);
  ASSERT_EQ(Sz(kVoices), 2);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    JoinedBar(k.bar, k.at, k.line);
    TypedText(k.typed, k.at + k.text, k.row, k.line);
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      QRectF text;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kText && d.tag.shown == shown && d.tag.column == k.at + k.text &&
            d.tag.row == k.row)
          text |= d.ink;
      ASSERT_FALSE(text.isEmpty()) << p.name << ": " << k.what;
      ExpectClearOfTheBarLines(p, text, p.name + ": " + k.what + ": the text");
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Verses typed under the upper staves of piano systems, whose bar lines
// join them to the lower staves, a syllable at every column (Chinese, and
// Latin words), beside bar lines of every kind the bar tools put, on the
// first system and the second; verses under a lower staff, which no bar
// line joins below; and a wide palette symbol moved aside off a bar line
// onto a low note, which the verses under it hang below. The bar lines
// break for the verses between the staves and join them above and below
// the words: on the window and on both papers no syllable meets a bar line
// and nothing meets anything, and the page stands as a whole redraw draws
// it.
TEST_F(EngravingWindowTest, VersesBetweenJoinedStavesBreakTheBarLines) {
  OpenTemplate(1);
  ASSERT_EQ(Sz(kVoices), 2);
  struct Bar {
    const char* tool;
    int line, at;
  };
  const int end = ColumnsPerRow - 2;
  const std::vector<Bar> bars = {{"a13", 0, FirstNoteColumn + 6},  {"a78", 0, FirstNoteColumn + 15},
                                 {"a62", 0, FirstNoteColumn + 27}, {"a61", 2, FirstNoteColumn + 6},
                                 {"a79", 2, FirstNoteColumn + 17}, {"a81", 2, end}};
  for (const Bar& b : bars) {
    Press(b.tool);
    Click(b.at, 23, b.line);
    ASSERT_NE(Cell(b.at, kBarRow, b.line).符号类别, 0) << b.tool;
    ASSERT_NE(Cell(b.at, kBarRow, b.line + 1).符号类别, 0) << b.tool;
  }
  // A low note under the upper staff, and the wide symbol the column before
  // the bar line four columns after it, moved aside onto the note.
  const int bar = FirstNoteColumn + 27, note = bar - 5, symbol = bar - 1;
  Press("a-3");
  Click(note, 33, 0);
  ASSERT_EQ(Cell(note, 33, 0).符号类别, 5);
  if (Sz(kPaletteCategoryOpen + 1) != 1) Press("a99");
  Press("a178");
  Click(symbol, 31, 0);
  ASSERT_GE(Cell(symbol, 31, 0).符号类别, 1000);
  Press("a-3");
  QString chinese, latin;
  for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c) chinese += QString::fromUtf8(c % 2 ? "小" : "星");
  while (latin.size() < 2 * (ColumnsPerRow - FirstNoteColumn)) latin += "la twin ";
  TypeTwoVerses({0, 1, 2, 3}, chinese, latin);
  if (HasFatalFailure()) return;
  for (int line = 0; line < 4; ++line) ASSERT_FALSE(LineTexts(LineMap(line)).empty());
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    std::map<int, QRectF> verses;  // by shown line
    QRectF mark;
    for (const Drawn& d : p.items) {
      if (d.ink.isEmpty()) continue;
      if (d.tag.kind == InkKind::kLyric) verses[d.tag.shown] |= d.ink;
      if (d.tag.kind == InkKind::kMark && d.tag.shown == 0 && d.tag.column == symbol) mark |= d.ink;
    }
    ASSERT_TRUE(verses.count(0) && !mark.isEmpty()) << p.name;
    EXPECT_GT(verses[0].top(), mark.bottom()) << p.name << ": the verses under the symbol moved aside onto the note";
    // Every bar line between the staves joins them above and below the
    // verses: its strokes reach from the upper staff into the verses' gap
    // and on from below it to the lower staff.
    for (const Bar& b : bars) {
      const int upper = LineMapInverse(b.line);
      ASSERT_TRUE(verses.count(upper)) << p.name << ": " << b.tool;
      bool above = false, below = false;
      for (const Drawn& d : p.items) {
        if (d.tag.kind != InkKind::kBarLine || d.tag.column != b.at || d.ink.isEmpty()) continue;
        above = above || (d.ink.top() < verses[upper].top() && d.ink.bottom() > verses[upper].top() - 300);
        below = below || (d.ink.top() > verses[upper].bottom() && d.ink.top() < verses[upper].bottom() + 300);
      }
      EXPECT_TRUE(above && below) << p.name << ": the bar line " << b.tool << " at column " << b.at
                                  << " joins the staves above and below the verses";
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Scores of the wizard's templates with notes on some staves only (a bar
// line in each system): paper leaves the empty staves off, and the start
// line, the brace or bracket and the bar lines of each system reach from its
// first printed staff to its last, on A4 and 16K as on the window (where
// every staff is shown), and meet nothing.
TEST_F(EngravingWindowTest, ASystemsLinesJoinOnlyTheStavesPrintedForIt) {
  struct Case {
    const char* what;
    int templ;
    std::vector<int> notes;  // the lines given a note; the second system's others stay empty
    bool volta;              // a volta bracket over the last of them
  } const cases[] = {
      {"piano, the second system's upper staff empty", 1, {0, 1, 3}, false},
      {"piano, the second system's upper staff empty, a volta over its lower", 1, {0, 1, 3}, true},
      {"piano, the second system's lower staff empty", 1, {0, 1, 2}, false},
      {"two bracketed staves, the second system's upper one empty", 2, {0, 1, 3}, false},
      {"three staves, the second system's middle one empty", 5, {0, 1, 2, 3, 5}, false},
      {"three staves, the second system's first and last empty", 5, {0, 1, 2, 4}, false},
      {"four bracketed staves, the second system's first, third and last empty", 4, {0, 1, 2, 3, 5}, false},
  };
  const int bar = FirstNoteColumn + 6;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OpenTemplate(k.templ);
    const int n = static_cast<int>(Sz(kVoices));
    ASSERT_GE(n, 2);
    Press("a13");
    for (int system : {0, 1}) {
      Click(bar, 23, k.notes[system == 0 ? 0 : k.notes.size() - 1]);
      ASSERT_NE(Cell(bar, kBarRow, system * n).符号类别, 0) << system;
    }
    Press("a-3");
    for (int line : k.notes) {
      Click(FirstNoteColumn + 2, 23, line);
      ASSERT_NE(Cell(FirstNoteColumn + 2, 23, line).符号类别, 0) << line;
    }
    if (k.volta) Volta(1, FirstNoteColumn + 1, bar, k.notes.back());
    ASSERT_FALSE(HasFatalFailure());
    for (const Page& p : Pages()) {
      // The staff of each shown line, top line to bottom line.
      std::map<int, QRectF> staves;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kStaffLine && !d.ink.isEmpty()) staves[d.tag.shown] |= d.ink;
      for (int system : {0, 1}) {
        std::vector<int> printed;
        for (int line = system * n; line < (system + 1) * n; ++line) {
          // The first system holds the metre on every staff; the window
          // shows every staff it reaches.
          const bool drawn = staves.count(LineMapInverse(line)) > 0;
          if (p.name != "window")
            EXPECT_EQ(drawn, system == 0 || std::count(k.notes.begin(), k.notes.end(), line) > 0)
                << p.name << " line " << line;
          if (drawn) printed.push_back(LineMapInverse(line));
        }
        ASSERT_FALSE(printed.empty());
        if (p.name == "window" && static_cast<int>(printed.size()) < n) continue;  // below the window's foot
        if (!staves.count(printed.front()) || !staves.count(printed.back())) continue;
        const double top = staves[printed.front()].top(), bottom = staves[printed.back()].bottom();
        // The brace's and bracket's ends stand out a little beyond the staves.
        constexpr double kEnds = 240;
        QRectF start, bracket;
        for (const Drawn& d : p.items) {
          if ((d.tag.kind != InkKind::kBarLine && d.tag.kind != InkKind::kBracket) || d.ink.isEmpty()) continue;
          if (LineMap(d.tag.shown) / n != system) continue;
          EXPECT_GE(d.ink.top(), top - kEnds) << p.name << " system " << system << " column " << d.tag.column;
          EXPECT_LE(d.ink.bottom(), bottom + kEnds) << p.name << " system " << system << " column " << d.tag.column;
          if (d.tag.kind == InkKind::kBracket) bracket |= d.ink;
          if (d.tag.kind == InkKind::kBarLine && d.tag.column == FirstColumn - 1) start |= d.ink;
        }
        // Every printed staff has its bar line, whole.
        for (int shown : printed) {
          const QRectF& staff = staves[shown];
          bool whole = false;
          for (const Drawn& d : p.items)
            whole = whole || (d.tag.kind == InkKind::kBarLine && d.tag.column == bar &&
                              d.ink.top() <= staff.top() + 30 && d.ink.bottom() >= staff.bottom() - 30);
          EXPECT_TRUE(whole) << p.name << " line " << LineMap(shown) << ": the bar line at column " << bar;
        }
        // A bracket opens and closes with its hooks beyond the staves it holds.
        if (k.templ == 2 || k.templ == 4) {
          EXPECT_LT(bracket.top(), top) << p.name << " system " << system << ": the bracket's top hook";
          EXPECT_GT(bracket.bottom(), bottom) << p.name << " system " << system << ": the bracket's bottom hook";
        }
        if (printed.size() < 2) continue;
        EXPECT_LE(start.top(), top + 30) << p.name << " system " << system << ": the start line joins its staves";
        EXPECT_GE(start.bottom(), bottom - 30) << p.name << " system " << system << ": the start line joins its staves";
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// The soloist-and-chorus template leaves the first system's chorus staff off
// the page: from there on a staff's display position is no longer its grid
// line, and names another system (the first system's positions reach into
// the second). A system whose staves carry a wider key signature than the
// system before it then shows whether each item takes its x from its own
// system. The same music entered on the two-voice template, where every
// staff is shown, must stand alike across on every staff below the first
// system: on the window, A4 and 16K.
TEST_F(EngravingWindowTest, BelowAHiddenStaffEverythingStandsAcrossWhereItsSystemPutsIt) {
  using Places = std::map<std::string, std::vector<std::pair<double, double>>>;
  auto enter = [&](int templ) -> std::vector<Places> {
    OpenTemplate(templ);
    EXPECT_EQ(LineStyleTable.Read(1).LineKind, templ == 3 ? 1 : 0);
    // Four sharps for the chorus from its line on the second system.
    QueueDialogScript([](QDialog& dialog) { ClickItem(dialog, "List1", 3); });
    Press("a42");
    Click(FirstColumn + 1, 23, 3);
    EXPECT_EQ(HeaderSymbolCount(3), 4);
    for (int line = 2; line <= 5; ++line) {
      // Quarters, a chord with a second and a sign, two beamed eighths, a
      // bar line, a mark over a chord and a dotted note.
      Press("a-3");
      for (const auto& [column, row] : std::vector<std::pair<int, int>>{{3, 23}, {5, 20}, {5, 21}, {5, 24}})
        Click(column, row, line);
      Press("a45");
      Click(5, 24, line);
      Press("a-4");
      Click(7, 22, line);
      Click(8, 25, line);
      Press("a13");
      Click(10, 23, line);
      Press("a-3");
      Click(12, 19, line);
      Click(14, 26, line);
      Press("a14");
      Click(12, 14, line);
      Press("a15");
      Click(15, 26, line);
    }
    // An octave line over the soloist's second-system notes.
    Press("a43");
    Click(3, 10, 2);
    Press("a44");
    Click(9, 10, 2);
    // A verse under each staff of the second system, typed into the box
    // beside it.
    Press("a59");
    for (int line = 2; line <= 3; ++line) {
      QPlainTextEdit* box = w->LyricBox(LineMapInverse(line));
      EXPECT_NE(box, nullptr);
      if (box == nullptr) continue;
      box->setFocus();
      TypeKeys(box, QString::fromUtf8("山\u3000高水\u3000长"));
      QTest::keyClick(box, Qt::Key_Return);
      TypeKeys(box, QString::fromUtf8("la  la la"));
    }
    Press("a59");
    EXPECT_FALSE(LineTexts(2).empty());
    // The column redraws made while entering left what a whole redraw draws.
    ExpectPageAsAWholeRedrawDrawsIt();
    std::vector<Places> places;
    for (const Page& page : Pages()) {
      Places p;
      for (const Drawn& d : page.items) {
        if (d.white || d.ink.isEmpty() || d.tag.kind == InkKind::kBracket || d.tag.kind == InkKind::kEditing ||
            d.tag.kind == InkKind::kLabel || d.tag.kind == InkKind::kHeading || !LineMap.InRange(d.tag.shown))
          continue;
        const int line = LineMap(d.tag.shown);
        if (line < 2 || line > 5) continue;
        const std::string key = page.name + " line " + std::to_string(line) + " kind " +
                                std::to_string(static_cast<int>(d.tag.kind)) + " c" + std::to_string(d.tag.column) +
                                "-" + std::to_string(d.tag.column2) + " r" + std::to_string(d.tag.row);
        p[key].emplace_back(d.ink.left(), d.ink.right());
      }
      EXPECT_TRUE(page.collisions.empty()) << "template " << templ << ", " << page.name << ":\n"
                                           << DescribeInkCollisions(page.collisions, 12);
      places.push_back(std::move(p));
    }
    return places;
  };
  const std::vector<Places> shown = enter(2), hidden = enter(3);
  ASSERT_EQ(shown.size(), hidden.size());
  for (size_t k = 0; k < shown.size(); ++k) {
    ASSERT_FALSE(shown[k].empty());
    // Paper draws at 600 dots an inch: 2.4 twips a dot.
    const double near = k == 0 ? 1 : 3;
    for (const auto& [key, xs] : shown[k]) {
      const auto other = hidden[k].find(key);
      ASSERT_NE(other, hidden[k].end()) << key << " is drawn only with every staff shown";
      ASSERT_EQ(other->second.size(), xs.size()) << key;
      for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(other->second[i].first, xs[i].first, near) << key;
        EXPECT_NEAR(other->second[i].second, xs[i].second, near) << key;
      }
    }
    EXPECT_EQ(hidden[k].size(), shown[k].size());
  }
}

// The tempo mark stands over the first line's first note column, as far
// into it whatever the indent of the first system set in the page set-up
// (on a score of one staff a system, the second line is no longer the
// first system and has no indent).
TEST_F(EngravingWindowTest, TheTempoMarkStandsOverTheFirstNotesWhateverTheIndent) {
  std::vector<double> offsets;
  for (const int indent : {0, 20}) {
    SCOPED_TRACE("indent " + std::to_string(indent));
    NewScoreOfStyle(false);
    w->MenuAction("dysz")->trigger();
    QDialog* setup = PageSetupWindow();
    ASSERT_NE(setup, nullptr);
    auto* bar = Child<QScrollBar>(*setup, "HScroll7");
    ASSERT_NE(bar, nullptr);
    bar->setValue(indent);
    setup->close();
    ASSERT_EQ(FirstLineIndent, indent);
    Press("a-3");
    Click(FirstNoteColumn, 26, 0);
    std::optional<QRectF> tempo, head;
    for (const Page& page : Pages()) {
      tempo.reset();
      head.reset();
      for (const Drawn& d : page.items) {
        if (d.tag.shown != 0 || d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kText && d.code == 91) tempo = d.ink;
        if (d.tag.kind == InkKind::kHead && d.tag.column == FirstNoteColumn) head = d.ink;
      }
      ASSERT_TRUE(tempo && head) << page.name;
      EXPECT_TRUE(page.collisions.empty()) << page.name << ":\n" << DescribeInkCollisions(page.collisions, 12);
      if (page.name == "window") offsets.push_back(tempo->left() - head->left());
    }
  }
  // The first system's columns narrow by the indent: the mark, 0.8 of a
  // column into its first note column, comes that much nearer its head.
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_NEAR(offsets[1], offsets[0], 0.8 * 20 + 2);
}

// Slurs and tuplet brackets drawn with their tools between notes entered
// with the mouse: over a high chord whose flat reaches up between the ends,
// under low notes with ledger lines from a dotted note, under a staccato
// that stands under the note between them with verses under the line, a
// tuplet and a slur under volta brackets, a tuplet under a fermata, and a
// slur between digits; on the
// first system and later ones. Each curve clears what the notes between its
// ends draw and the marks on its side, the verses hang below the curves
// under the notes, and a volta bracket stands over the curves under it: on
// the window and on both papers, nothing meets anything, and the page the
// window's own redraws leave is the page a whole redraw draws.
TEST_F(EngravingWindowTest, SlursAndTupletsClearWhatTheyPassAndStandUnderVoltas) {
  struct Step {
    int column;  // from the first column of the cases
    int row;
    const char* tool;  // a note, a sign (on its note), a dot (right of it), a mark, a digit
  };
  struct Arc {
    const char* tool;  // a11 slur, a12 tuplet
    int from, fromRow, to, toRow;
  };
  struct Case {
    std::string what;
    int line;
    std::vector<Step> steps;
    Arc arc;
    int volta = 0;  // the ending of a volta bracket over the arc's columns, from one before to one after
  };
  const int first = FirstNoteColumn + 6;
  const std::vector<Case> cases = {
      {"a slur over a high chord whose flat reaches up between its ends", 0,
       {{0, 22, "a-3"}, {3, 16, "a-3"}, {3, 14, "a-3"}, {3, 14, "a70"}, {6, 21, "a-3"}},
       {"a11", 0, 22, 6, 21}},
      {"a slur under low notes with ledger lines, from a dotted note", 0,
       {{14, 30, "a-3"}, {15, 30, "a15"}, {18, 34, "a-3"}, {18, 34, "a45"}, {21, 31, "a-3"}},
       {"a11", 14, 30, 21, 31}},
      {"a slur under notes with a staccato under the note between, over verses", 1,
       {{0, 28, "a-3"}, {3, 31, "a-3"}, {3, 32, "a17"}, {6, 29, "a-3"}},
       {"a11", 0, 28, 6, 29}},
      {"a tuplet of three eighths under a volta bracket", 2,
       {{0, 18, "a-4"}, {2, 17, "a-4"}, {4, 16, "a-4"}},
       {"a12", 0, 18, 4, 18}, 1},
      {"a slur over high notes under a volta bracket", 2,
       {{12, 16, "a-3"}, {15, 12, "a-3"}, {15, 12, "a71"}, {18, 15, "a-3"}},
       {"a11", 12, 16, 18, 15}, 2},
      {"a tuplet under a fermata clicked high over its first note", 3,
       {{12, 16, "a-5"}, {14, 24, "a-3"}, {16, 25, "a-3"}, {12, 12, "a14"}},
       {"a12", 12, 16, 16, 16}},
      {"a slur between digits with octave dots over them, over verses", 3,
       {{0, 23, "a31"}, {3, 23, "a33"}, {6, 23, "a35"}},
       {"a11", 0, 23, 6, 23}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const Step& s : k.steps) {
      const std::string tool = s.tool;
      const int c = first + s.column;
      const bool digit = tool == "a31" || tool == "a33" || tool == "a35";
      if (digit) Press("a7");  // an octave dot over the digit
      Press(tool);
      Click(c, s.row, k.line);
      if (digit) Press("a7");
      if (tool == "a45" || tool == "a70" || tool == "a71")
        ASSERT_NE(Cell(c, s.row, k.line).升降记号, 0);
      else if (tool == "a15")
        ASSERT_NE(Cell(c, kCountRow, k.line).符号类别, 0);
      else if (tool == "a17" || tool == "a14")
        ASSERT_GE(Cell(c, s.row, k.line).符号类别, 100);
      else
        ASSERT_NE(Cell(c, s.row, k.line).符号类别, 0);
    }
    ArcWithTool(k.arc.tool, first + k.arc.from, k.arc.fromRow, first + k.arc.to, k.arc.toRow, k.line);
    if (HasFatalFailure()) return;
    if (k.volta) Volta(k.volta, first + k.arc.from - 1, first + k.arc.to + 1, k.line);
  }
  TypeTwoVerses({1, 3}, QString::fromUtf8("山高水长路远山高水长"), QString::fromUtf8("la la la la la la la la"));
  if (HasFatalFailure()) return;
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      bool drawn = false;
      for (const Drawn& d : p.items)
        drawn = drawn || (d.tag.kind == InkKind::kArc && d.tag.shown == LineMapInverse(k.line) &&
                          d.tag.column == first + k.arc.from && !d.ink.isEmpty());
      EXPECT_TRUE(drawn) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Slurs and tuplet brackets drawn with their tools under what already
// stands over (or under) the notes they join: the tempo mark over a slur from the first
// notes, the composer line over a slur on the first system's last bar, texts
// typed over a tuplet and under a slur under low notes, octave lines over a
// slur and a tuplet and one under a slur under low notes; on the first
// system and later ones. Each stands clear of the arc under it: on the window
// and on both papers nothing meets anything, and the page the window's own
// redraws leave is the page a whole redraw draws.
TEST_F(EngravingWindowTest, TextsTheTempoMarkOctaveLinesAndTheHeadingStandClearOfTheArcs) {
  struct Arc {
    const char* tool;  // a11 slur, a12 tuplet
    int from, fromRow, to, toRow;
  };
  enum class Over { kTempo, kHeading, kText, kOctaveAbove, kOctaveBelow };
  struct Case {
    std::string what;
    int line, first;  // the column its notes count from
    std::vector<std::pair<int, int>> notes;  // column (from first), row: quarters
    Arc arc;
    Over over;
    int row = 0;  // a text's row
    int from = 0, to = 0;  // a text's column, or an octave line's
  };
  const int late = FirstNoteColumn + 16, end = ColumnsPerRow - 9;
  const std::vector<Case> cases = {
      {"the tempo mark over a slur from the first notes", 0, FirstNoteColumn,
       {{1, 16}, {4, 22}, {7, 25}}, {"a11", 1, 16, 7, 25}, Over::kTempo},
      {"the composer line over a slur on the first system's last bar", 0, end,
       {{0, 18}, {3, 16}, {6, 19}}, {"a11", 0, 18, 6, 19}, Over::kHeading},
      {"a text typed over a tuplet", 1, FirstNoteColumn + 2,
       {{0, 18}, {2, 17}, {4, 18}}, {"a12", 0, 18, 4, 18}, Over::kText, 14, 1},
      {"a text typed under a slur under low notes", 1, late,
       {{0, 28}, {3, 30}, {6, 28}}, {"a11", 0, 28, 6, 28}, Over::kText, 32, 2},
      {"an octave line over a slur over high notes", 2, FirstNoteColumn + 2,
       {{0, 17}, {3, 15}, {6, 17}}, {"a11", 0, 17, 6, 17}, Over::kOctaveAbove, 16, -1, 7},
      {"an octave line under a slur under low notes", 2, late,
       {{0, 28}, {3, 30}, {6, 28}}, {"a11", 0, 28, 6, 28}, Over::kOctaveBelow, 34, -1, 7},
      {"an octave line over a tuplet", 3, FirstNoteColumn + 2,
       {{0, 17}, {2, 16}, {4, 17}}, {"a12", 0, 17, 4, 17}, Over::kOctaveAbove, 16, -1, 5},
  };
  ASSERT_GE(VisibleLineCount(), 4);
  QueueDialogScript([](QDialog& d) {
    Type(Child<QLineEdit>(d, "Text1"), QString::fromUtf8("王一"));
    Type(Child<QLineEdit>(d, "Text2"), QString::fromUtf8("李二"));
    ::Click(d, "Command1");
  });
  w->MenuAction("SZZCZQ")->trigger();
  ASSERT_EQ(MusicBy, "作曲：王一");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a-3");
    for (const auto& [column, row] : k.notes) {
      Click(k.first + column, row, k.line);
      ASSERT_EQ(Cell(k.first + column, row, k.line).符号类别, 5);
    }
    if (k.over == Over::kText) {
      TypedText("渐慢渐慢", k.first + k.from, k.row, k.line);
      if (HasFatalFailure()) return;
    } else if (k.over == Over::kOctaveAbove || k.over == Over::kOctaveBelow) {
      // An octave line's sign and its end: above, the sign first; below, the
      // end's tool first.
      const bool above = k.over == Over::kOctaveAbove;
      Press(above ? "a43" : "a44");
      Click(k.first + k.from, k.row, k.line);
      Press(above ? "a44" : "a43");
      Click(k.first + k.to, k.row, k.line);
      Press("a-3");
      int signs = 0;
      for (int r = kTopPitchRow; r <= kBottomPitchRow; ++r)
        signs += Cell(k.first + k.from, r, k.line).符号类别 == (above ? 129 : 127);
      ASSERT_EQ(signs, 1);
    }
    // The arc last: what stands over it moves off it.
    ArcWithTool(k.arc.tool, k.first + k.arc.from, k.arc.fromRow, k.first + k.arc.to, k.arc.toRow, k.line);
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      QRectF arc, over;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kArc && d.tag.shown == shown && d.tag.column == k.first + k.arc.from) arc |= d.ink;
        const bool is = k.over == Over::kTempo ? d.tag.kind == InkKind::kText && d.tag.row == 0 && d.tag.shown == 0
                        : k.over == Over::kHeading
                            ? d.tag.kind == InkKind::kHeading && (d.text == MusicBy || d.text == WordsBy)
                                                   : d.tag.kind == InkKind::kText && d.tag.shown == shown &&
                                                         d.tag.column >= k.first + k.from &&
                                                         d.tag.column <= k.first + std::max(k.from, k.to) &&
                                                         d.tag.row != 0;
        if (is) over |= d.ink;
      }
      ASSERT_FALSE(arc.isEmpty() || over.isEmpty()) << p.name << ": " << k.what;
      // The author lines keep the gap they keep to the marks under them.
      const double gap = k.over == Over::kHeading ? 0 : 15;
      if (k.over == Over::kOctaveBelow || (k.over == Over::kText && k.row > 23))
        EXPECT_GT(over.top() - arc.bottom(), gap) << p.name << ": " << k.what;
      else
        EXPECT_GT(arc.top() - over.bottom(), gap) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// The title over what the first system draws high over its staff under
// it: a volta bracket and an octave line lifted over a tuplet's arc and
// number over high notes, on one staff and on the upper staff of a piano
// system; then a note added under the tuplet lifts them further. The title
// moves up, clear of them: on the window and on both papers it stands over
// everything of the first line under it and nothing meets anything, and
// the page the window's own redraws leave is the page a whole redraw
// draws.
TEST_F(EngravingWindowTest, TheTitleStandsClearOfTheArcsOfTheFirstSystemUnderIt) {
  enum class Over { kVolta, kOctave };
  struct Case {
    std::string what;
    int templ;  // the wizard's template: 1 a piano system
    Over over;  // over the tuplet over three eighths of row 12
  };
  const std::vector<Case> cases = {
      {"a volta bracket over a tuplet over high notes", 0, Over::kVolta},
      {"an octave line over a tuplet over high notes", 0, Over::kOctave},
      {"a volta bracket over a tuplet on the upper staff of a piano system", 1, Over::kVolta},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OpenTemplate(k.templ);
    // The wizard's placeholder selected, and typed over.
    TypeHeading({{"Text3", "春天在哪里"}});
    ASSERT_EQ(ScoreTitle, "春天在哪里");
    // Under the title, which stands about its middle column.
    const int middle = (ColumnsPerRow - FirstNoteColumn) / 2, from = middle - 4, to = middle;
    Press("a-4");
    for (const auto& [column, row] : {std::pair{from, 12}, {from + 2, 12}, {to, 12}}) {
      Click(column, row, 0);
      ASSERT_EQ(Cell(column, row, 0).符号类别, 5);
    }
    if (k.over == Over::kOctave) {
      Press("a43");
      Click(from, 16, 0);
      Press("a44");
      Click(to, 16, 0);
      Press("a-3");
    }
    ArcWithTool("a12", from, 12, to, 12, 0);
    if (HasFatalFailure()) return;
    if (k.over == Over::kVolta) Volta(1, from, to, 0);
    if (HasFatalFailure()) return;
    // A note added to the middle chord lifts all of them a step further,
    // the title with them.
    Press("a-4");
    Click(from + 2, 11, 0);
    ASSERT_EQ(Cell(from + 2, 11, 0).符号类别, 5);
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      QRectF title, arcs, under;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kHeading && d.text == ScoreTitle) title |= d.ink;
        if (d.tag.kind == InkKind::kHeading || d.tag.shown != 0 || d.tag.column < from || d.tag.column > to) continue;
        under |= d.ink;
        if (d.tag.kind == InkKind::kArc) arcs |= d.ink;
      }
      ASSERT_FALSE(title.isEmpty() || arcs.isEmpty()) << p.name;
      EXPECT_GT(under.top(), title.bottom()) << p.name;
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// The title and the author lines over a chord of high notes whose double
// flats reach over their heads: under the author lines on one staff and on
// the upper staff of a piano system, and under the title. The heading moves
// up clear of the signs as of the notes: on the window and on both papers
// it stands over everything of the first line under it and nothing meets
// anything.
TEST_F(EngravingWindowTest, TheHeadingStandsClearOfTheSignsOfHighNotesUnderIt) {
  struct Case {
    std::string what;
    int templ;    // the wizard's template: 1 a piano system
    bool title;   // under the title, else under the author lines
  };
  const std::vector<Case> cases = {
      {"double flats under the author lines", 0, false},
      {"double flats under the author lines of a piano system", 1, false},
      {"double flats under the title", 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OpenTemplate(k.templ);
    TypeHeading({{"Text3", "春天在哪里"}, {"Text1", "张三丰"}, {"Text2", "周七"}});
    ASSERT_EQ(MusicBy, "张三丰");
    const int column = k.title ? (ColumnsPerRow - FirstNoteColumn) / 2 : ColumnsPerRow - 7;
    Press("a-5");
    for (const int row : {13, 11}) Click(column, row, 0);
    for (const int row : {13, 11}) {
      Press("a70");
      Click(column - 1, row, 0);
      ASSERT_NE(Cell(column, row, 0).升降记号, 0) << row;
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      QRectF heading, signs;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kHeading &&
            (k.title ? d.text == ScoreTitle : d.text == MusicBy || d.text == WordsBy))
          heading |= d.ink;
        if (d.tag.kind == InkKind::kSign && d.tag.shown == 0 && d.tag.column == column) signs |= d.ink;
      }
      ASSERT_FALSE(heading.isEmpty() || signs.isEmpty()) << p.name;
      EXPECT_GT(signs.top(), heading.bottom()) << p.name;
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// A dotted chord with a second and a flat, two columns after an end repeat
// and two columns left of the author lines, under a key signature: it moves
// right for the repeat and for its sign, and its dot reaches under the
// author lines from a column left of them, where its heads do not. The
// author lines move up clear of the dot as of the notes under them, on one
// staff and on the upper staff of a piano system: on the window and on both
// papers they stand over the dot and nothing meets anything.
TEST_F(EngravingWindowTest, TheAuthorLinesStandClearOfTheDotOfAChordLeftOfThem) {
  struct Case {
    std::string what;
    int templ;  // the wizard's template: 1 a piano system
    int key;    // the key dialog's item
    std::vector<std::pair<int, const char*>> rows;  // the heads, the dot on the first, and their sign tools
  };
  const std::vector<Case> cases = {
      {"a piano system, a flat on a second", 1, 12, {{17, "a46"}, {16, nullptr}, {14, nullptr}}},
      {"one staff, a flat on a second", 0, 12, {{17, "a46"}, {16, nullptr}, {14, nullptr}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OpenTemplate(k.templ);
    TypeHeading({{"Text3", "茉莉花"}, {"Text1", "赵四"}, {"Text2", "吴八"}});
    ASSERT_EQ(MusicBy, "赵四");
    QueueDialogScript([&k](QDialog& d) { ClickItem(d, "List1", k.key); });
    Press("a42");
    Click(FirstColumn + 1, 23, 0);
    const int column = ColumnsPerRow - 11;
    Press("a-5");
    Click(column - 5, 20, 0);
    Press("a61");
    Click(column - 2, 23, 0);
    ASSERT_NE(Cell(column - 2, kBarRow, 0).符号类别, 0);
    ASSERT_NO_FATAL_FAILURE(EnterChord(column, 0, "a-3", k.rows));
    Press("a15");
    Click(column + 1, k.rows.front().first, 0);
    ASSERT_NE(Cell(column, k.rows.front().first, 0).附点音符, 0);
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      const QRectF authors = AuthorLinesOn(p), dots = FirstLineInkOn(p, InkKind::kDot, column);
      ASSERT_FALSE(authors.isEmpty() || dots.isEmpty()) << p.name;
      ASSERT_GT(dots.right(), authors.left()) << p.name << ": the dot reaches under the author lines";
      EXPECT_GT(dots.top(), authors.bottom()) << p.name;
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// The author lines stand over what the first line draws under them, and
// only over that: a note clicked high under them and deleted leaves them
// where they stood before it (its emptied cell draws nothing), and a typed
// text two columns left of them, whose ink reaches on under them, is
// cleared by them as a mark there is. On one staff and on the upper staff
// of a piano system, on the window and on both papers.
TEST_F(EngravingWindowTest, TheAuthorLinesStandOverWhatTheFirstLineDrawsUnderThem) {
  for (const int templ : {0, 1}) {
    SCOPED_TRACE(templ == 1 ? "a piano system" : "one staff");
    OpenTemplate(templ);
    TypeHeading({{"Text3", "茉莉花"}, {"Text1", "赵四"}, {"Text2", "吴八"}});
    ASSERT_EQ(MusicBy, "赵四");
    const int column = ColumnsPerRow - 7;
    Press("a-3");
    Click(column, 25, 0);
    std::vector<QRectF> before;
    for (const Page& p : Pages()) before.push_back(AuthorLinesOn(p));
    // A note high over the staff under the author lines, in the chord of a
    // note in the staff, lifts them; deleted with a double click, it leaves
    // its cell empty, and they stand where they stood.
    Click(column, 12, 0);
    ASSERT_EQ(Cell(column, 12, 0).符号类别, 5);
    std::vector<Page> pages = Pages();
    ASSERT_EQ(pages.size(), before.size());
    EXPECT_LT(AuthorLinesOn(pages[0]).top(), before[0].top() - 100) << "the note under them lifts them";
    DoubleClick(column, 12, 0);
    ASSERT_EQ(Cell(column, 12, 0).符号类别, 0);
    pages = Pages();
    ASSERT_EQ(pages.size(), before.size());
    for (size_t k = 0; k < pages.size(); ++k) EXPECT_EQ(AuthorLinesOn(pages[k]).top(), before[k].top()) << pages[k].name;
    // A text typed two columns left of them, reaching on under them.
    TypedText("渐慢渐慢", ColumnsPerRow - 11, 14, 0);
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      const QRectF authors = AuthorLinesOn(p), text = FirstLineInkOn(p, InkKind::kText, ColumnsPerRow - 11);
      ASSERT_FALSE(authors.isEmpty() || text.isEmpty()) << p.name;
      ASSERT_GT(text.right(), authors.left()) << p.name << ": the text reaches under the author lines";
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// A chord of high notes with signs just right of the author lines, whose
// signs, two abreast, reach back under them: the author lines stand over
// the signs as over the notes under them. On one staff and on the upper
// staff of a piano system, on the window and on both papers.
TEST_F(EngravingWindowTest, TheAuthorLinesStandOverTheSignsOfAChordRightOfThem) {
  for (const int templ : {0, 1}) {
    SCOPED_TRACE(templ == 1 ? "a piano system" : "one staff");
    OpenTemplate(templ);
    TypeHeading({{"Text3", "歌声与微笑"}, {"Text1", "王一"}, {"Text2", "吴八"}});
    ASSERT_EQ(MusicBy, "王一");
    const int column = ColumnsPerRow - 5;
    EnterChord(column, 0, "a-5", {{21, nullptr}, {19, nullptr}, {16, "a70"}, {14, "a46"}});
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      const QRectF authors = AuthorLinesOn(p), signs = FirstLineInkOn(p, InkKind::kSign, column);
      ASSERT_FALSE(authors.isEmpty() || signs.isEmpty()) << p.name;
      ASSERT_LT(signs.left(), authors.right()) << p.name << ": the signs reach back under the author lines";
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// A title wide enough to reach over the first notes and over the author
// lines, typed in 设置作词作曲曲名 with both author lines, over a score whose
// first line lifts the tempo mark or the author lines: a tuplet over high
// eighths under the tempo mark or under the author lines, a volta bracket
// over it; on one staff and on a piano system. The tempo mark and the
// author lines move up off what lies under them, and the title, however
// wide, stands over them: on the window and on both papers the title keeps
// clear of the tempo mark and of the author lines, and nothing meets
// anything.
TEST_F(EngravingWindowTest, AWideTitleStandsOverTheTempoMarkAndTheAuthorLines) {
  struct Case {
    std::string what;
    int templ;    // the wizard's template: 1 a piano system
    bool tempo;   // under the tempo mark, or under the author lines
    bool volta;   // a volta bracket over the tuplet
  };
  const std::vector<Case> cases = {
      {"a tuplet under the tempo mark", 0, true, false},
      {"a volta bracket over a tuplet under the tempo mark", 0, true, true},
      {"a tuplet under the author lines", 0, false, false},
      {"a volta bracket over a tuplet under the author lines", 0, false, true},
      {"a volta bracket over a tuplet under the tempo mark of a piano system", 1, true, true},
  };
  const std::string title = "春天在哪里春天在哪里春天在哪里春天在哪里春天在哪里春天在哪里";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    OpenTemplate(k.templ);
    TypeHeading({{"Text3", title}, {"Text1", "作曲：聂耳"}, {"Text2", "作词：田汉"}});
    ASSERT_EQ(ScoreTitle, title);
    ASSERT_EQ(MusicBy, "作曲：聂耳");
    const int from = k.tempo ? FirstNoteColumn + 1 : ColumnsPerRow - 8, to = from + 4;
    Press("a-4");
    for (const int column : {from, from + 2, to}) {
      Click(column, 12, 0);
      ASSERT_EQ(Cell(column, 12, 0).符号类别, 5);
    }
    ArcWithTool("a12", from, 12, to, 12, 0);
    if (HasFatalFailure()) return;
    if (k.volta) Volta(1, from, to, 0);
    if (HasFatalFailure()) return;
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      QRectF titleInk, under;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kHeading && d.text == ScoreTitle) titleInk |= d.ink;
        const bool tempo = d.tag.kind == InkKind::kText && d.tag.shown == 0 && d.tag.column == FirstNoteColumn &&
                           d.tag.row == 0;
        const bool authors = d.tag.kind == InkKind::kHeading && (d.text == MusicBy || d.text == WordsBy);
        if (k.tempo ? tempo : authors) under |= d.ink;
      }
      ASSERT_FALSE(titleInk.isEmpty() || under.isEmpty()) << p.name;
      ASSERT_TRUE(titleInk.left() < under.right() && titleInk.right() > under.left()) << p.name;
      EXPECT_GE(under.top() - titleInk.bottom(), 15) << p.name;
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// Ties drawn with their tool between chords whose other notes put ledger
// lines beside the tied note's end: over the lower note of a chord over the
// staff, under the upper note of a chord under it; on the first system and
// later ones. Each tie starts and ends clear of the ledger lines beside its
// ends: on the window and on both papers nothing meets anything.
TEST_F(EngravingWindowTest, TiesClearTheLedgerLinesBesideTheirEnds) {
  struct Case {
    std::string what;
    int line, column;
    std::vector<int> rows;  // the chord's, entered in both columns
    int tied;               // the row the tie joins
  };
  const std::vector<Case> cases = {
      {"a tie over the lower note of a chord over the staff", 0, FirstNoteColumn + 4, {16, 14}, 16},
      {"a tie under the upper note of a chord under the staff", 1, FirstNoteColumn + 12, {30, 32}, 30},
      {"a tie over the lower note of a chord high over the staff", 2, FirstNoteColumn + 20, {14, 12}, 14},
      {"a tie under the upper note of a chord low under the staff", 3, FirstNoteColumn + 4, {32, 34}, 32},
  };
  ASSERT_GE(VisibleLineCount(), 4);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a-3");
    for (const int c : {k.column, k.column + 3})
      for (const int r : k.rows) {
        Click(c, r, k.line);
        ASSERT_EQ(Cell(c, r, k.line).符号类别, 5);
      }
    Press("a39");
    Click(k.column, k.tied, k.line);
    Click(k.column + 3, k.tied, k.line);
    Press("a-3");
    ASSERT_NE(Cell(k.column + 3, k.tied, k.line).文本串.find('~'), std::string::npos);
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      QRectF tie;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kArc && d.tag.shown == shown && d.tag.column == k.column && !d.ink.isEmpty())
          tie |= d.ink;
      ASSERT_FALSE(tie.isEmpty()) << p.name << ": " << k.what;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kLedger && d.tag.shown == shown &&
            (d.tag.column == k.column || d.tag.column == k.column + 3))
          EXPECT_FALSE(d.ink.intersects(tie)) << p.name << ": " << k.what << ": the ledger line of column "
                                              << d.tag.column << " row " << d.tag.row;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Slurs and tuplet brackets drawn with their tools from and to notes whose
// ledger lines lie on the arc's side: a slur over from a low chord whose
// stem points down (beamed with a high note) and one over to such a note, a
// slur under from a high chord whose stem points up (beamed with a low
// note), a slur over from a low whole note and a tuplet over low whole
// notes; on the first system and later ones. Each arc stands clear of the ledger lines of the chords
// it joins: on the window and on both papers nothing meets anything.
TEST_F(EngravingWindowTest, SlursAndTupletsClearTheLedgerLinesOfTheChordsTheyJoin) {
  struct Case {
    std::string what;
    int line;
    const char* value;                 // the notes' tool
    std::vector<int> fromRows, toRows;  // the chords at two columns apart (three for whole notes)
    const char* tool;                  // a11 slur, a12 tuplet
    int fromRow, toRow;                // the rows clicked with the tool
  };
  const std::vector<Case> cases = {
      {"a slur over from a low chord whose stem points down", 0, "a-4", {34, 32}, {14, 11}, "a11", 32, 11},
      {"a slur over to a low note whose stem points down", 1, "a-4", {14, 12}, {32}, "a11", 12, 32},
      {"a slur under from a high chord whose stem points up", 2, "a-4", {12, 14}, {33, 35}, "a11", 14, 35},
      {"a slur over from a low whole note to a high one", 3, "a-1", {32}, {14}, "a11", 32, 14},
      {"a tuplet over low whole notes", 3, "a-1", {33}, {32}, "a12", 33, 33},
  };
  ASSERT_GE(VisibleLineCount(), 4);
  std::vector<int> firsts;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.what);
    const bool whole = std::string(k.value) == "a-1";
    const int from = FirstNoteColumn + 4 + (i == 4 ? 24 : 0), to = from + (whole ? 8 : 2);
    firsts.push_back(from);
    Press(k.value);
    for (const auto& [c, rows] : {std::pair{from, k.fromRows}, {to, k.toRows}})
      for (const int r : rows) {
        Click(c, r, k.line);
        ASSERT_EQ(Cell(c, r, k.line).符号类别, 5);
      }
    ArcWithTool(k.tool, from, k.fromRow, to, k.toRow, k.line);
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& k = cases[i];
      const int shown = LineMapInverse(k.line), from = firsts[i];
      QRectF arc;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kArc && d.tag.shown == shown && d.tag.column == from && !d.ink.isEmpty()) arc |= d.ink;
      ASSERT_FALSE(arc.isEmpty()) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Tuplet brackets and slurs drawn with their tools from a chord with signs
// two columns after a bar line that a sixteenth chord with signs right
// before it (an eighth before that leaves its signs little room) moves
// right, to an eighth with a sharp: on a staff of its own, on the first
// system and a later one, and on the lower staff of a piano system. The
// chords move right for their signs; the arc starts and ends over their
// heads, never over the signs or the bar line before them: on the window
// and on both papers the arc meets no bar line and nothing meets anything.
TEST_F(EngravingWindowTest, ArcsStartOverTheirChordRightOfTheBarLineBeforeIt) {
  struct Case {
    std::string what;
    int templ;  // the wizard's template: 0 a staff of its own, 1 a piano system
    int line;
    const char* tool;  // a12 tuplet, a11 slur
    bool above;        // a bar line two columns before the eighth, and an eighth chord with signs two columns
                       // after it on the staff above
  };
  const std::vector<Case> cases = {
      {"a tuplet on the first system", 0, 0, "a12", false},
      {"a tuplet on a later system", 0, 2, "a12", false},
      {"a slur on a later system", 0, 3, "a11", false},
      {"a tuplet on the lower staff of a piano system", 1, 1, "a12", true},
  };
  // Row and sign tool (none) of each note of the chords.
  using Chord = std::vector<std::pair<int, const char*>>;
  const Chord before = {{19, "a45"}, {21, nullptr}, {24, "a70"}};
  const Chord above = {{27, "a71"}, {28, "a69"}, {30, "a46"}, {31, "a46"}};
  const Chord first = {{25, nullptr}, {27, "a71"}, {29, "a46"}};
  const int bar = FirstNoteColumn + 8, from = bar + 2, to = from + 2;
  for (const int templ : {0, 1}) {
    OpenTemplate(templ);
    for (const Case& k : cases) {
      if (k.templ != templ) continue;
      SCOPED_TRACE(k.what);
      if (templ == 1) {
        for (const int at : {bar - 4, bar}) JoinedBar("a13", at, k.line);
        if (HasFatalFailure()) return;
      } else {
        Press("a13");
        Click(bar, 23, k.line);
        ASSERT_NE(Cell(bar, kBarRow, k.line).符号类别, 0);
      }
      Press("a-4");
      Click(bar - 3, 24, k.line);
      for (const auto& [c, line, value, notes] :
           {std::tuple{bar - 1, k.line, "a-5", before}, {from, k.line, "a-4", first}, {bar - 2, k.line - 1, "a-4", above}}) {
        if (line != k.line && !k.above) continue;
        Press(value);
        for (const auto& [row, sign] : notes) Click(c, row, line);
        for (const auto& [row, sign] : notes) {
          if (sign == nullptr) continue;
          Press(sign);
          Click(c - 1, row, line);
          ASSERT_NE(Cell(c, row, line).升降记号, 0) << c << " " << row;
        }
      }
      // The sixteenth dotted.
      Press("a15");
      Click(bar, 19, k.line);
      Press("a-4");
      Click(to, 25, k.line);
      Press("a45");
      Click(to - 1, 25, k.line);
      ASSERT_NE(Cell(to, 25, k.line).升降记号, 0);
      ArcWithTool(k.tool, from, 25, to, 25, k.line);
      if (HasFatalFailure()) return;
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (const Case& k : cases) {
        if (k.templ != templ) continue;
        const int shown = LineMapInverse(k.line);
        QRectF arc;
        for (const Drawn& d : p.items)
          if (d.tag.kind == InkKind::kArc && d.tag.shown == shown && d.tag.column == from && !d.ink.isEmpty())
            arc |= d.ink;
        ASSERT_FALSE(arc.isEmpty()) << p.name << ": " << k.what;
        ExpectClearOfTheBarLines(p, arc, p.name + ": " + k.what);
        // It starts over the heads of its first chord, right of their signs,
        // and ends over those of its last, a sharp moved right.
        for (const auto& [column, end] : {std::pair{from, arc.left()}, {to, arc.right()}}) {
          QRectF heads;
          for (const Drawn& d : p.items)
            if (d.tag.kind == InkKind::kHead && d.tag.shown == shown && d.tag.column == column) heads |= d.ink;
          ASSERT_FALSE(heads.isEmpty()) << p.name << ": " << k.what;
          EXPECT_GE(end, heads.left()) << p.name << ": " << k.what << ": the end at column " << column;
          EXPECT_LE(end, heads.right()) << p.name << ": " << k.what << ": the end at column " << column;
        }
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// Tuplet brackets drawn with their tool over eighths whose signs move
// them right, with a mark from the tools over the chord at one end: an
// accent over the last chord, a fermata over the first, a staccato over
// the last on a later system. The mark moves right with its chord, and the
// bracket stands over it as over the marks of chords that stay: on the
// window and on both papers the bracket meets no mark, nothing meets
// anything, and the page the window's own redraws leave is the page a
// whole redraw draws.
TEST_F(EngravingWindowTest, TupletsStandOverTheMarksOfChordsTheirSignsMoved) {
  struct Case {
    std::string what;
    int line;
    int markAt;  // 0 the first chord, 1 the last
    const char* mark;
  };
  const std::vector<Case> cases = {
      {"an accent over the last chord", 0, 1, "a16"},
      {"a fermata over the first chord", 1, 0, "a14"},
      {"a staccato over the last chord on a later system", 3, 1, "a17"},
  };
  // Row and sign tool of each note of the two chords.
  using Chord = std::vector<std::pair<int, const char*>>;
  const Chord chords[2] = {{{20, "a46"}, {22, "a70"}, {24, "a45"}}, {{19, "a46"}, {21, "a70"}, {23, "a45"}}};
  ASSERT_GE(VisibleLineCount(), 4);
  const int from = FirstNoteColumn + 6, to = from + 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const int end : {0, 1}) {
      const int c = end == 0 ? from : to;
      Press("a-4");
      for (const auto& [row, sign] : chords[end]) Click(c, row, k.line);
      for (const auto& [row, sign] : chords[end]) {
        Press(sign);
        Click(c - 1, row, k.line);
        ASSERT_NE(Cell(c, row, k.line).升降记号, 0) << c << " " << row;
      }
    }
    Press(k.mark);
    const int at = k.markAt == 0 ? from : to;
    Click(at, chords[k.markAt].front().first - 1, k.line);
    ArcWithTool("a12", from, 20, to, 19, k.line);
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line), at = k.markAt == 0 ? from : to;
      QRectF arc, mark;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty() || d.tag.shown != shown) continue;
        if (d.tag.kind == InkKind::kArc && d.tag.column == from) arc |= d.ink;
        if (d.tag.kind == InkKind::kMark && d.tag.column == at) mark |= d.ink;
      }
      ASSERT_FALSE(arc.isEmpty() || mark.isEmpty()) << p.name << ": " << k.what;
      EXPECT_LT(arc.bottom(), mark.top()) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Slurs and tuplet brackets drawn with their tools to a note with a chord
// two columns after it whose double flats (on the outer notes of a cluster
// of three) reach back over the arc's end: a slur over the notes to a
// chord of high double flats, one under low notes to a chord of low ones,
// a slur on a later system, and a tuplet over the notes, whose end goes
// down to them. (A tie's end stands beside its note, short of such signs.)
// The end stands clear of the signs: on the window and on both papers
// nothing meets anything, and the page the window's own redraws leave is
// the page a whole redraw draws.
TEST_F(EngravingWindowTest, ArcsEndClearOfTheSignsOfTheChordAfterThem) {
  struct Case {
    std::string what;
    int line;
    const char* tool;  // a11 slur, a12 tuplet
    int row;           // the notes the arc joins (eighths)
    std::vector<int> after;  // the rows of the chord after (halves), the first and last with a double flat
  };
  const std::vector<Case> cases = {
      {"a slur over the notes", 0, "a11", 21, {18, 17, 16}},
      {"a slur under low notes", 1, "a11", 26, {29, 30, 31}},
      {"a slur over the notes on a later system", 3, "a11", 21, {18, 17, 16}},
      {"a tuplet over the notes", 2, "a12", 21, {18, 17, 16}},
  };
  ASSERT_GE(VisibleLineCount(), 4);
  const int from = FirstNoteColumn + 6, to = from + 4, next = to + 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a-4");
    for (const int c : {from, to}) {
      Click(c, k.row, k.line);
      ASSERT_EQ(Cell(c, k.row, k.line).符号类别, 5);
    }
    Press("a-2");
    for (const int row : k.after) Click(next, row, k.line);
    for (const int row : {k.after.front(), k.after.back()}) {
      Press("a70");
      Click(next - 1, row, k.line);
      ASSERT_NE(Cell(next, row, k.line).升降记号, 0) << row;
    }
    ArcWithTool(k.tool, from, k.row, to, k.row, k.line);
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      QRectF arc;
      std::vector<QRectF> signs;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty() || d.tag.shown != shown) continue;
        if (d.tag.kind == InkKind::kArc && d.tag.column == from) arc |= d.ink;
        if (d.tag.kind == InkKind::kSign && d.tag.column == next) signs.push_back(d.ink);
      }
      // The signs reach back over the arc's end: the audit below finds
      // where they meet it.
      ASSERT_FALSE(arc.isEmpty() || signs.empty()) << p.name << ": " << k.what;
      double signsLeft = 1e18;
      for (const QRectF& sign : signs) signsLeft = std::min(signsLeft, sign.left());
      EXPECT_LT(signsLeft, arc.right()) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Slurs drawn with their tool across a bar line of a piano system right
// before their last note: over the digits of the upper line and of the
// lower one in plain numbered notation (whose bar lines run from the lower
// line up through the upper one), on the first system and the second, and
// under low notes of the upper staff, where the slur dips into the gap the
// joining bar line runs through. Each slur runs on over the bar line
// between its ends, as over a bar line of its own line: on the window and
// on both papers nothing meets anything.
TEST_F(EngravingWindowTest, ArcsOfAPianoSystemRunOnOverTheBarLinesBetweenTheirEnds) {
  struct Case {
    std::string what;
    int line, row;  // its notes' (a digit's row 23)
  };
  const std::vector<std::vector<Case>> scores = {
      {
          {"a slur over digits of the upper line", 0, 23},
          {"a slur over digits of the upper line of the second system", 2, 23},
          {"a slur over digits of the lower line", 3, 23},
      },
      {
          {"a slur under low notes of the upper staff", 0, 30},
      },
  };
  const int from = FirstNoteColumn + 4, to = from + 3, bar = to - 1;
  for (size_t score = 0; score < scores.size(); ++score) {
    const bool plain = score == 0;
    OpenTemplate(1);
    ASSERT_EQ(Sz(kVoices), 2);
    if (plain) w->MenuAction("CCYF")->trigger();
    ASSERT_EQ(Sz(kPlainNotes), plain ? 1 : 0);
    const std::vector<Case>& cases = scores[score];
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      JoinedBar("a13", bar, k.line);
      if (HasFatalFailure()) return;
      Press(plain ? "a33" : "a-3");
      for (const int c : {from, to}) {
        Click(c, k.row, k.line);
        ASSERT_NE(Cell(c, k.row, k.line).符号类别, 0);
      }
      ArcWithTool("a11", from, k.row, to, k.row, k.line);
      if (HasFatalFailure()) return;
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (const Case& k : cases) {
        const int shown = LineMapInverse(k.line);
        QRectF arc;
        for (const Drawn& d : p.items)
          if (d.tag.kind == InkKind::kArc && d.tag.shown == shown && d.tag.column == from && !d.ink.isEmpty())
            arc |= d.ink;
        ASSERT_FALSE(arc.isEmpty()) << p.name << ": " << k.what;
        // The bar line between its ends, of its line or of the line under it.
        bool crossed = false;
        for (const Drawn& d : p.items)
          crossed = crossed || (d.tag.kind == InkKind::kBarLine && d.tag.column == bar &&
                                (d.tag.shown == shown || d.tag.shown == shown + 1) && d.ink.intersects(arc));
        EXPECT_TRUE(crossed) << p.name << ": " << k.what;
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
    if (plain) w->MenuAction("CCYF")->trigger();
  }
}

// Marks from the tools at the notes a tie joins: a fermata over the note a
// tie reaches, which a natural before it lifts the tie over, an accent
// over the note a tie leaves, a staccato under the note a tie under low
// notes reaches; on the first system and later ones. Each mark moves off
// the tie as off its notes: on the window and on both papers nothing meets
// anything, and the page the window's own redraws leave is the page a
// whole redraw draws.
TEST_F(EngravingWindowTest, MarksAtTheNotesATieJoinsStandClearOfTheTie) {
  struct Case {
    std::string what;
    int line, row;      // the tied notes' (quarters)
    const char* sign;   // a sign's tool for the second note, or none
    int markAt;         // 0 the first note, 1 the second
    const char* mark;   // the mark's tool
    int markRow;
  };
  const std::vector<Case> cases = {
      {"a fermata over the note a tie over a natural reaches", 0, 16, "a71", 1, "a14", 15},
      {"an accent over the note a tie leaves", 1, 16, nullptr, 0, "a16", 15},
      {"a staccato under the note a tie under low notes reaches", 2, 30, nullptr, 1, "a17", 31},
      {"a fermata over the note a tie reaches", 3, 17, nullptr, 1, "a14", 16},
  };
  ASSERT_GE(VisibleLineCount(), 4);
  const int from = FirstNoteColumn + 4, to = from + 3;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a-3");
    for (const int c : {from, to}) {
      Click(c, k.row, k.line);
      ASSERT_EQ(Cell(c, k.row, k.line).符号类别, 5);
    }
    if (k.sign != nullptr) {
      Press(k.sign);
      Click(to, k.row, k.line);
      Press("a-3");
    }
    ArcWithTool("a39", from, k.row, to, k.row, k.line);
    if (HasFatalFailure()) return;
    Press(k.mark);
    Click(k.markAt == 0 ? from : to, k.markRow, k.line);
    Press("a-3");
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line), at = k.markAt == 0 ? from : to;
      QRectF tie, mark;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty() || d.tag.shown != shown) continue;
        if (d.tag.kind == InkKind::kArc && d.tag.column == from) tie |= d.ink;
        if (d.tag.kind == InkKind::kMark && d.tag.column == at) mark |= d.ink;
      }
      ASSERT_FALSE(tie.isEmpty() || mark.isEmpty()) << p.name << ": " << k.what;
      EXPECT_FALSE(tie.intersects(mark)) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Marks under the notes a tie under low notes joins, on lines with two
// verses typed into their boxes: a staccato at the note the tie reaches,
// the palette's fermata at the note it leaves, an accent on a later
// system. Each mark moves down off the tie, and the verses hang below the
// mark where it then stands: on the window and on both papers no verse
// meets a mark, nothing meets anything, and the page the window's own
// redraws leave is the page a whole redraw draws.
TEST_F(EngravingWindowTest, VersesHangBelowAMarkMovedOffATie) {
  struct Case {
    std::string what;
    int line, row;  // the tied notes' (quarters)
    int markAt;     // 0 the first note, 1 the second
    const char* mark;
  };
  const std::vector<Case> cases = {
      {"a staccato under the note a tie reaches", 0, 30, 1, "a17"},
      {"the palette's fermata under the note a tie leaves", 1, 31, 0, "a121"},
      {"an accent under the note a tie reaches on a later system", 3, 29, 1, "a16"},
  };
  ASSERT_GE(VisibleLineCount(), 4);
  const int from = FirstNoteColumn + 4, to = from + 3;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a-3");
    for (const int c : {from, to}) {
      Click(c, k.row, k.line);
      ASSERT_EQ(Cell(c, k.row, k.line).符号类别, 5);
    }
    ArcWithTool("a39", from, k.row, to, k.row, k.line);
    if (HasFatalFailure()) return;
    // The palette's marks show when their category is open.
    if (std::string(k.mark) == "a121" && Sz(kPaletteCategoryOpen) != 1) Press("a100");
    Press(k.mark);
    Click(k.markAt == 0 ? from : to, k.row + 1, k.line);
    Press("a-3");
  }
  TypeTwoVerses({0, 1, 3}, QString::fromUtf8("山高水长路远"), QString::fromUtf8("la la la la la la"));
  if (HasFatalFailure()) return;
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line), at = k.markAt == 0 ? from : to;
      QRectF tie, mark, verses;
      for (const Drawn& d : p.items) {
        if (d.ink.isEmpty() || d.tag.shown != shown) continue;
        if (d.tag.kind == InkKind::kArc && d.tag.column == from) tie |= d.ink;
        if (d.tag.kind == InkKind::kMark && d.tag.column == at) mark |= d.ink;
        if (d.tag.kind == InkKind::kLyric) verses |= d.ink;
      }
      ASSERT_FALSE(tie.isEmpty() || mark.isEmpty() || verses.isEmpty()) << p.name << ": " << k.what;
      EXPECT_FALSE(tie.intersects(mark)) << p.name << ": " << k.what;
      EXPECT_LT(mark.bottom(), verses.top()) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// The least room (twips) between the pens of two drawn items: curves along
// their paths, anything else by its ink's rectangle.
double RoomBetween(const Drawn& a, const Drawn& b) {
  auto points = [](const Drawn& d) {
    if (!d.path.empty()) return d.path;
    const QRectF& r = d.ink;
    std::vector<QPointF> edge;
    for (int k = 0; k <= 8; ++k) {
      const double t = k / 8.0;
      for (const QPointF& p : {QPointF(r.left() + t * r.width(), r.top()), QPointF(r.left() + t * r.width(), r.bottom()),
                               QPointF(r.left(), r.top() + t * r.height()), QPointF(r.right(), r.top() + t * r.height())})
        edge.push_back(p);
    }
    return edge;
  };
  // Points of a path taken every few twips along it.
  auto dense = [](const std::vector<QPointF>& path) {
    std::vector<QPointF> out;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const int n = std::max(1, static_cast<int>(std::ceil(QLineF(path[i], path[i + 1]).length() / 4)));
      for (int k = 0; k < n; ++k) out.push_back(path[i] + (path[i + 1] - path[i]) * (static_cast<double>(k) / n));
    }
    if (!path.empty()) out.push_back(path.back());
    return out;
  };
  const std::vector<QPointF> pa = dense(points(a)), pb = dense(points(b));
  double least = std::numeric_limits<double>::infinity();
  for (const QPointF& p : pa)
    for (const QPointF& q : pb) least = std::min(least, QLineF(p, q).length());
  return least - a.penWidth / 2 - b.penWidth / 2;
}

// Slurs and tuplet brackets drawn with their tools over notes a tie joins:
// a slur over two tied high notes and under two tied low ones, a slur
// rising from a low note to a tied high one and one falling from a tied
// high note to a low one, over a tie between its ends, over one across a
// bar line and under one between low notes; a tuplet over tied notes; a
// slur that ends at the note a tie leaves and one from the note a tie
// reaches (the tie outside it); on the first system and later ones. Each
// arc stands outside the ties under it, a slur that ends at a tied note
// over (or under) the tie's end: on the window and on both papers the arc
// keeps two and a half points from every tie (the room a slur keeps from
// the notes it passes), and nothing meets anything.
TEST_F(EngravingWindowTest, SlursAndTupletsStandOutsideTheTiesOfTheirNotes) {
  struct Case {
    std::string what;
    int line, first;        // the notes stand three columns apart from the first
    std::vector<int> rows;  // of each note
    int tieFrom;            // the tie joins this note and the next
    const char* tool;       // a11 slur, a12 tuplet
    int arcFrom, arcTo;     // the notes the arc joins
    int barBefore = -1;     // a bar line right before this note
  };
  const int a = FirstNoteColumn + 2, b = FirstNoteColumn + 16;
  const std::vector<Case> cases = {
      {"a slur over two tied high notes", 0, a, {16, 16}, 0, "a11", 0, 1},
      {"a slur over high notes with a tie across a bar line", 0, b, {14, 16, 16, 14}, 1, "a11", 0, 3, 2},
      {"a slur rising from a low note to a tied high note", 1, a, {26, 16, 16}, 1, "a11", 0, 2},
      {"a tuplet over tied notes", 1, b, {16, 16, 17}, 0, "a12", 0, 2},
      {"a slur falling from a tied high note to a low note", 2, a, {16, 16, 26}, 0, "a11", 0, 2},
      {"a slur that ends at the note a tie leaves", 2, b, {14, 16, 16}, 1, "a11", 0, 1},
      {"a slur under two tied low notes", 3, a, {30, 30}, 0, "a11", 0, 1},
      {"a slur from the note a tie reaches", 3, b, {16, 16, 14}, 0, "a11", 1, 2},
      {"a slur over high notes with a tie between", 4, a, {14, 16, 16, 14}, 1, "a11", 0, 3},
      {"a slur under low notes with a tie between", 4, b, {30, 32, 32, 30}, 1, "a11", 0, 3},
  };
  auto column = [](const Case& k, int note) { return k.first + 3 * note; };
  constexpr double kArcRoom = 50;
  ASSERT_GE(VisibleLineCount(), 5);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.barBefore >= 0) {
      Press("a13");
      Click(column(k, k.barBefore) - 1, 23, k.line);
      ASSERT_NE(Cell(column(k, k.barBefore) - 1, kBarRow, k.line).符号类别, 0);
    }
    Press("a-3");
    for (size_t i = 0; i < k.rows.size(); ++i) {
      Click(column(k, static_cast<int>(i)), k.rows[i], k.line);
      ASSERT_EQ(Cell(column(k, static_cast<int>(i)), k.rows[i], k.line).符号类别, 5);
    }
    ArcWithTool("a39", column(k, k.tieFrom), k.rows[k.tieFrom], column(k, k.tieFrom + 1), k.rows[k.tieFrom], k.line);
    if (HasFatalFailure()) return;
    ArcWithTool(k.tool, column(k, k.arcFrom), k.rows[k.arcFrom], column(k, k.arcTo), k.rows[k.arcTo], k.line);
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line), tieFrom = column(k, k.tieFrom);
      // The tie starts right of the head it leaves; a slur over the same
      // two notes (named alike) starts over it.
      double headRight = -std::numeric_limits<double>::infinity();
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kHead && d.tag.shown == shown && d.tag.column == tieFrom && !d.ink.isEmpty())
          headRight = std::max(headRight, d.ink.right());
      std::vector<const Drawn*> arc, tie;
      for (const Drawn& d : p.items) {
        if (d.tag.kind != InkKind::kArc || d.tag.shown != shown || d.ink.isEmpty()) continue;
        const bool tied = d.tag.column == tieFrom && d.tag.column2 == column(k, k.tieFrom + 1) && !d.path.empty() &&
                          d.path.front().x() >= headRight;
        if (tied) tie.push_back(&d);
        else if (d.tag.column == column(k, k.arcFrom) && d.tag.column2 == column(k, k.arcTo)) arc.push_back(&d);
      }
      ASSERT_FALSE(arc.empty() || tie.empty()) << p.name << ": " << k.what;
      for (const Drawn* x : arc)
        for (const Drawn* y : tie) EXPECT_GE(RoomBetween(*x, *y), kArcRoom) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// A slur or a tuplet bracket drawn with its tool over the notes a tie joins,
// from the same head to the same head: over two tied high notes and under
// two tied low ones, a tuplet over tied notes and a slur over tied digits;
// on the first system and later ones. On the window and on both papers the page draws them as
// two items, the tie and the slur (or tuplet), so that the audit sees the
// one meet the other; and nothing meets anything.
TEST_F(EngravingWindowTest, ASlurOrTupletOverTiedNotesIsAnItemApartFromTheTie) {
  struct Case {
    std::string what;
    int line, first, row;  // two notes (digits on row 23) three columns apart
    const char* tool;      // a11 slur, a12 tuplet
    const char* sort;      // what the audit names the arc
  };
  const int a = FirstNoteColumn + 2, b = FirstNoteColumn + 16;
  const std::vector<Case> cases = {
      {"a slur over two tied high notes", 0, a, 16, "a11", "slur"},
      {"a slur under two tied low notes", 0, b, 30, "a11", "slur"},
      {"a tuplet over two tied notes", 1, a, 17, "a12", "tuplet"},
      {"a slur over two tied digits", 2, b, 23, "a11", "slur"},
      {"a slur under two tied low notes on a later system", 4, a, 31, "a11", "slur"},
  };
  ASSERT_GE(VisibleLineCount(), 5);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const int c : {k.first, k.first + 3}) {
      Press(k.row == 23 ? "a33" : "a-4");
      Click(c, k.row, k.line);
      ASSERT_NE(Cell(c, k.row, k.line).符号类别, 0);
    }
    ArcWithTool("a39", k.first, k.row, k.first + 3, k.row, k.line);
    if (HasFatalFailure()) return;
    ArcWithTool(k.tool, k.first, k.row, k.first + 3, k.row, k.line);
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      // The arcs from the first note to the second, by the name the audit
      // gives them.
      std::set<std::string> sorts;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kArc && d.tag.shown == LineMapInverse(k.line) && !d.ink.isEmpty() &&
            d.tag.column == k.first && d.tag.column2 == k.first + 3)
          sorts.insert(InkItemName(d).substr(0, InkItemName(d).find(' ')));
      EXPECT_EQ(sorts, (std::set<std::string>{"tie", k.sort})) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Slurs and tuplet brackets drawn with their tools over the same notes as
// other slurs and tuplets: a tuplet over a slur of the same notes and over
// one within its span, a slur over a tuplet within its span, a tuplet
// within another and one ending where the other ends, two slurs under low
// notes one within the other, two slurs that cross, a tuplet over a slur
// of digits, and on each staff of a piano system;
// on the first system and later ones. The arc that spans more columns (a
// tuplet over a slur of the same notes) stands outside the other, its
// number included: on the window and on both papers nothing meets
// anything, and the page the window's own redraws leave is the page a
// whole redraw draws.
TEST_F(EngravingWindowTest, SlursAndTupletsStandOutsideTheArcsTheyEnclose) {
  struct Arc {
    const char* tool;  // a11 slur, a12 tuplet
    int from, fromRow, to, toRow;
  };
  struct Case {
    std::string what;
    int line;
    std::vector<std::pair<int, int>> notes;  // column (from the first of the cases), row: eighths (digits for 23)
    Arc inner, outer;
  };
  const int first = FirstNoteColumn + 4;
  const std::vector<std::vector<Case>> scores = {
      {
          {"a tuplet over a slur of the same notes", 0, {{0, 20}, {2, 19}, {4, 20}},
           {"a11", 0, 20, 4, 20}, {"a12", 0, 20, 4, 20}},
          {"a slur over a tuplet within its span", 0, {{20, 19}, {23, 20}, {25, 19}, {27, 20}, {30, 19}},
           {"a12", 23, 20, 27, 20}, {"a11", 20, 19, 30, 19}},
          {"a tuplet over a slur within its span", 1, {{0, 18}, {2, 19}, {4, 20}, {6, 19}, {8, 18}},
           {"a11", 2, 19, 6, 19}, {"a12", 0, 18, 8, 18}},
          {"a tuplet within a tuplet", 1, {{20, 19}, {22, 18}, {24, 19}, {26, 18}, {28, 19}, {30, 18}},
           {"a12", 22, 18, 26, 18}, {"a12", 20, 19, 30, 19}},
          {"a tuplet ending on the chord where a longer one ends", 2,
           {{0, 21}, {2, 20}, {4, 19}, {6, 20}, {8, 19}, {8, 21}}, {"a12", 4, 19, 8, 19}, {"a12", 0, 21, 8, 21}},
          {"a slur under low notes within another", 2, {{20, 28}, {23, 29}, {25, 30}, {27, 29}, {30, 28}},
           {"a11", 23, 29, 27, 29}, {"a11", 20, 28, 30, 28}},
          {"two slurs over the notes that cross", 3, {{0, 20}, {3, 19}, {6, 20}, {9, 19}, {12, 20}, {15, 19}},
           {"a11", 0, 20, 9, 19}, {"a11", 3, 19, 15, 19}},
          {"a tuplet over a slur of digits", 3, {{20, 23}, {22, 23}, {24, 23}},
           {"a11", 20, 23, 24, 23}, {"a12", 20, 23, 24, 23}},
      },
      {
          {"a slur over a tuplet within its span on the upper staff of a piano system", 0,
           {{0, 19}, {2, 20}, {4, 19}, {6, 20}, {8, 19}}, {"a12", 2, 20, 6, 20}, {"a11", 0, 19, 8, 19}},
          {"a tuplet over a slur of the same notes on the lower staff of a piano system", 1,
           {{20, 20}, {22, 19}, {24, 20}}, {"a11", 20, 20, 24, 20}, {"a12", 20, 20, 24, 20}},
      },
  };
  for (size_t score = 0; score < scores.size(); ++score) {
    if (score == 1) {
      OpenTemplate(1);
      ASSERT_EQ(Sz(kVoices), 2);
    }
    ASSERT_GE(VisibleLineCount(), 4);
    const std::vector<Case>& cases = scores[score];
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      const int from = first;
      for (const auto& [column, row] : k.notes) {
        const int c = from + column;
        if (row == 23) {
          Press("a33");
          Click(c, row, k.line);
          ASSERT_NE(Cell(c, row, k.line).符号类别, 0);
        } else {
          Press("a-4");
          Click(c, row, k.line);
          ASSERT_EQ(Cell(c, row, k.line).符号类别, 5);
        }
      }
      for (const Arc& a : {k.inner, k.outer}) {
        ArcWithTool(a.tool, from + a.from, a.fromRow, from + a.to, a.toRow, k.line);
        if (HasFatalFailure()) return;
      }
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (const Case& k : cases) {
        const int from = first;
        const int shown = LineMapInverse(k.line);
        // An arc by the columns it joins, a tuplet's with its number: a
        // slur on the row of its first note, a tuplet on the row of its
        // ends, over the notes.
        auto ink = [&](const Arc& a) {
          const bool slur = std::string(a.tool) == "a11";
          QRectF box;
          for (const Drawn& d : p.items)
            if (d.tag.kind == InkKind::kArc && d.tag.shown == shown && !d.ink.isEmpty() &&
                d.tag.column == from + a.from && d.tag.column2 == from + a.to &&
                (slur ? d.tag.row == a.fromRow : d.tag.row < a.fromRow))
              box |= d.ink;
          return box;
        };
        const QRectF inner = ink(k.inner), outer = ink(k.outer);
        ASSERT_FALSE(inner.isEmpty() || outer.isEmpty()) << p.name << ": " << k.what;
        const bool under = k.outer.fromRow >= 28;
        if (under)
          EXPECT_GT(outer.bottom(), inner.bottom()) << p.name << ": " << k.what;
        else
          EXPECT_LT(outer.top(), inner.top()) << p.name << ": " << k.what;
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// Ties drawn with their tool to chords whose signs fill the space before
// them, from chords whose ledger lines, dots or seconds reach into it: over
// the top note of a chord under a chord high over the staff, under the
// bottom note of a chord over a chord low under it, over the lower note of
// a dotted second, under a note of a cluster; on the first system and later
// ones. With no room beside its notes a tie stands farther out, clear of
// the signs, the ledger lines, the dots and the heads: on the window and on
// both papers nothing meets anything.
TEST_F(EngravingWindowTest, ATieWithNoRoomBesideItsNotesStandsClearOfTheSignsAndLedgerLines) {
  struct Note {
    int row;
    const char* sign;  // a sign's tool, or none
  };
  struct Case {
    std::string what;
    int line, column;
    const char* value;  // the note tool of the first chord
    std::vector<Note> from, to;  // the chord the tie leaves (dotted where `dotted`), the one it reaches
    int tied;
    bool dotted = false;
  };
  const std::vector<Case> cases = {
      {"a tie over the bottom note of a chord high over the staff", 0, FirstNoteColumn + 4, "a-4",
       {{18, nullptr}, {14, nullptr}, {12, nullptr}},
       {{20, "a70"}, {19, "a46"}, {18, "a70"}}, 18},
      {"a tie under the top note of a chord low under the staff", 1, FirstNoteColumn + 12, "a-4",
       {{28, nullptr}, {32, nullptr}, {34, nullptr}},
       {{28, "a45"}, {29, "a45"}, {30, "a45"}}, 28},
      {"a tie over the lower note of a dotted second", 2, FirstNoteColumn + 20, "a-5",
       {{20, nullptr}, {19, nullptr}},
       {{22, "a45"}, {21, "a71"}, {20, "a46"}}, 20, true},
      {"a tie under a note of a cluster", 3, FirstNoteColumn + 4, "a-4",
       {{27, nullptr}, {28, nullptr}, {29, nullptr}},
       {{27, "a45"}, {28, "a46"}, {29, "a69"}}, 28},
  };
  ASSERT_GE(VisibleLineCount(), 4);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const auto& [c, notes, value] : {std::tuple{k.column, k.from, k.value}, std::tuple{k.column + 2, k.to, "a-5"}}) {
      Press(value);
      for (const Note& n : notes) {
        Click(c, n.row, k.line);
        ASSERT_EQ(Cell(c, n.row, k.line).符号类别, 5) << "row " << n.row;
      }
      for (const Note& n : notes) {
        if (n.sign == nullptr) continue;
        Press(n.sign);
        Click(c, n.row, k.line);
        ASSERT_NE(Cell(c, n.row, k.line).升降记号, 0);
      }
    }
    if (k.dotted) {
      Press("a15");
      Click(k.column + 1, k.from.front().row, k.line);
      ASSERT_NE(Cell(k.column, k.from.front().row, k.line).附点音符, 0);
    }
    Press("a39");
    Click(k.column, k.tied, k.line);
    Click(k.column + 2, k.tied, k.line);
    Press("a-3");
    ASSERT_NE(Cell(k.column + 2, k.tied, k.line).文本串.find('~'), std::string::npos);
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      QRectF tie;
      for (const Drawn& d : p.items)
        if (d.tag.kind == InkKind::kArc && d.tag.shown == shown && d.tag.column == k.column && !d.ink.isEmpty())
          tie |= d.ink;
      ASSERT_FALSE(tie.isEmpty()) << p.name << ": " << k.what;
      for (const Drawn& d : p.items) {
        // The signs' boxes reach past their ink: theirs is met where ink
        // meets ink.
        if ((d.tag.kind == InkKind::kLedger || d.tag.kind == InkKind::kHead || d.tag.kind == InkKind::kDot) &&
            d.tag.shown == shown && (d.tag.column == k.column || d.tag.column == k.column + 2)) {
          EXPECT_FALSE(d.ink.intersects(tie)) << p.name << ": " << k.what << ": the " << InkItemName(d);
        }
      }
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Hairpins drawn with their tool over the columns of slurs and tuplet
// brackets: under a slur under low notes, under the end of one, over a
// tuplet over high notes, and one drawn before the slur over it; on the
// first system and later ones. Each hairpin stands off the arc on its side
// of the notes: on the window and on both papers nothing meets anything,
// and the page the window's own redraws leave is the page a whole redraw
// draws.
TEST_F(EngravingWindowTest, HairpinsStandOffTheSlursAndTupletsOverTheirColumns) {
  struct Arc {
    const char* tool;  // a11 slur, a12 tuplet
    int from, fromRow, to, toRow;
  };
  struct Case {
    std::string what;
    int line;
    const char* value;                       // the notes' tool
    std::vector<std::pair<int, int>> notes;  // column (from the first of the cases), row
    Arc arc;
    int from, to, row;  // the hairpin's
    bool hairpinFirst = false;
  };
  const int first = FirstNoteColumn + 4;
  const std::vector<Case> cases = {
      {"a hairpin under a slur under low notes", 0, "a-3", {{0, 28}, {3, 30}, {6, 28}},
       {"a11", 0, 28, 6, 28}, 0, 6, 32},
      {"a hairpin under the end of a slur under the notes", 1, "a-3", {{0, 27}, {3, 29}, {6, 31}, {10, 27}},
       {"a11", 0, 27, 6, 31}, 4, 10, 33},
      {"a hairpin over a tuplet over high notes", 2, "a-4", {{0, 17}, {2, 16}, {4, 17}},
       {"a12", 0, 17, 4, 17}, 0, 6, 13},
      {"a hairpin drawn before the slur over its columns", 3, "a-3", {{0, 28}, {3, 31}, {6, 28}},
       {"a11", 0, 28, 6, 28}, 0, 6, 32, true},
      {"a hairpin under a tie under low notes", 0, "a-3", {{14, 30}, {20, 30}}, {"a39", 14, 30, 20, 30}, 14, 20, 32},
      {"a hairpin over a tie over high notes", 2, "a-4", {{12, 16}, {18, 16}}, {"a39", 12, 16, 18, 16}, 12, 18, 14},
  };
  ASSERT_GE(VisibleLineCount(), 4);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press(k.value);
    for (const auto& [column, row] : k.notes) {
      Click(first + column, row, k.line);
      ASSERT_EQ(Cell(first + column, row, k.line).符号类别, 5);
    }
    auto hairpin = [&] {
      Press("a73");
      Click(first + k.from, k.row, k.line);
      Click(first + k.to, k.row, k.line);
      Press("a-3");
      ASSERT_NE(Cell(first + k.to, k.row, k.line).符号类别, 0);
    };
    if (k.hairpinFirst) hairpin();
    if (HasFatalFailure()) return;
    ArcWithTool(k.arc.tool, first + k.arc.from, k.arc.fromRow, first + k.arc.to, k.arc.toRow, k.line);
    if (HasFatalFailure()) return;
    if (!k.hairpinFirst) hairpin();
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      // The arc by its columns and its first note's row (a tuplet's, on the
      // row of its ends, over the notes); the hairpin by its columns, on
      // another row.
      const bool slur = std::string(k.arc.tool) != "a12";  // a slur's or a tie's
      QRectF arc, wedge;
      for (const Drawn& d : p.items) {
        if (d.tag.kind != InkKind::kArc || d.tag.shown != shown || d.ink.isEmpty()) continue;
        if (d.tag.column == first + k.arc.from && d.tag.column2 == first + k.arc.to &&
            (slur ? d.tag.row == k.arc.fromRow : d.tag.row < k.arc.fromRow))
          arc |= d.ink;
        else if (d.tag.column == first + k.from && d.tag.column2 == first + k.to)
          wedge |= d.ink;
      }
      ASSERT_FALSE(arc.isEmpty() || wedge.isEmpty()) << p.name << ": " << k.what;
      if (k.row > 23)
        EXPECT_GT(wedge.top(), arc.bottom()) << p.name << ": " << k.what;
      else
        EXPECT_LT(wedge.bottom(), arc.top()) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// A dotted eighth of three seconds whose signs stand in three columns, three
// columns after a chord with ledger lines and two before a bar line with a
// second bar line right after it (a bar of one empty column, as a repeat put
// before a bar line the new score laid makes): the first bar line moves on
// for the chord's dots and the chord moves right for its signs, so the
// second bar line moves on with them into the empty columns after it. On the
// lower staff of a piano system (a start repeat before the template's bar
// line), on the upper staff of a later one (an end repeat and a start
// repeat), and on one staff on the first system and a later one; with the
// chord before it three columns farther off and the chord a column farther
// from the bar lines, undotted, neither bar line moves. On the window and on
// A4 and 16K paper nothing meets anything and the bar lines keep apart, and
// the clicks leave the window's page as a whole redraw draws it.
TEST_F(EngravingWindowTest, BarLinesSideBySideMoveOnTogetherForAChordCrowdedBeforeThem) {
  struct Case {
    std::string what;
    int line;
    int at;                  // the first bar line's column
    const char* bar;         // its tool
    const char* next;        // the tool of the bar line right after it; none: the new score laid one there
    bool room = false;       // the chords spread out, with the room they need
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  // The new score lays a bar line in the column after `laid`; none after
  // `spare` and the four columns on.
  const int laid = FirstNoteColumn + 16, spare = FirstNoteColumn + 24;
  const std::vector<Score> scores = {
      {0,
       {{"two bar lines on one staff, first system", 0, spare, "a13", "a13"},
        {"a double bar line and a laid bar line on a later system", 2, laid, "a78", nullptr},
        {"two bar lines, the chords with room", 3, spare, "a13", "a13", true}}},
      {1,
       {{"a start repeat before a laid bar line on the lower staff of a piano system", 1, laid, "a61", nullptr},
        {"an end repeat and a start repeat on the upper staff of a later piano system", 2, spare, "a62", "a61"}}},
  };
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    std::vector<std::vector<int>> systems;
    std::vector<std::map<int, double>> unmoved[2];
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      const std::vector<int> system = ShownSystemOf(k.line);
      systems.push_back(system);
      const int at = k.at;
      Press(k.bar);
      Click(at, 23, k.line);
      ASSERT_NE(Cell(at, kBarRow, k.line).符号类别, 0);
      ASSERT_EQ(Cell(at + 1, kBarRow, k.line).符号类别 == 0, k.next != nullptr);
      if (k.next != nullptr) {
        Press(k.next);
        Click(at + 1, 23, k.line);
      }
      ASSERT_NE(Cell(at + 1, kBarRow, k.line).符号类别, 0);
      const std::vector<Drawn> before = WindowItems();
      for (int b = 0; b < 2; ++b) {
        unmoved[b].push_back(BarLeftByLine(before, at + b, system));
        ASSERT_FALSE(unmoved[b].back().empty());
      }
      Press("a-3");
      const int low = at - (k.room ? 8 : 5);
      for (const int row : {33, 30, 27}) Click(low, row, k.line);
      Press("a46");
      Click(low, 33, k.line);
      ASSERT_NE(Cell(low, 33, k.line).升降记号, 0);
      const int c = at - (k.room ? 3 : 2);
      Press("a-4");
      const std::vector<std::pair<int, const char*>> crowded = {{30, nullptr}, {28, "a70"}, {27, "a45"}, {26, "a45"}};
      for (const auto& [row, sign] : crowded) Click(c, row, k.line);
      for (const auto& [row, sign] : crowded) {
        ASSERT_EQ(Cell(c, row, k.line).符号类别, 5) << row;
        if (sign == nullptr) continue;
        Press(sign);
        Click(c, row, k.line);
        ASSERT_NE(Cell(c, row, k.line).升降记号, 0) << row;
      }
      if (!k.room) {
        Press("a15");
        Click(c + 1, 30, k.line);
        ASSERT_NE(Cell(c, 30, k.line).附点音符, 0);
      }
      Press("a-4");
      for (const int row : {24, 20, 17, 15}) Click(at + 4, row, k.line);
      ASSERT_EQ(Cell(at + 4, 24, k.line).符号类别, 5);
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    const std::vector<Drawn> window = WindowItems();
    for (size_t i = 0; i < score.cases.size(); ++i) {
      const Case& k = score.cases[i];
      if (!k.room) continue;
      SCOPED_TRACE(k.what);
      for (int b = 0; b < 2; ++b) EXPECT_EQ(BarLeftByLine(window, k.at + b, systems[i]), unmoved[b][i]) << "bar " << b;
    }
    for (const Page& p : Pages()) {
      for (size_t i = 0; i < score.cases.size(); ++i) {
        SCOPED_TRACE(score.cases[i].what);
        EXPECT_EQ(BarLinesMeeting(p.items, score.cases[i].at, systems[i]), "") << p.name;
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// A chord of four notes whose signs stand in four columns, two columns after
// a bar line that stands right after another bar line (an end repeat and a
// start repeat, a double bar line after a bar line), two columns before the
// next bar line and two quarters after that one: the chord has not the room
// its signs need, the second bar line moves left into the column of the
// first, and the first moves left with it, as far as keeps the two apart,
// short of the metre or of a flagged second before them.
// On one staff right after the metre on the first system and further in, on
// a later system after a bar line the new score laid, on the lower staff of
// a piano system and the upper staff of a later one, the second bar line
// entered first or last; with two columns more after the chord it has the
// room, and neither bar line moves. On the window and on A4 and 16K paper
// nothing of the chord meets a bar line, the bar lines keep apart and nothing
// meets anything, and the clicks leave the window's page as a whole redraw
// draws it.
TEST_F(EngravingWindowTest, BarLinesSideBySideMoveBackTogetherForACrowdedChordAfterThem) {
  struct Case {
    std::string what;
    int line;
    int at;                   // the second bar line's column; the first stands in the column before
    const char* first;        // the first bar line's tool; none: the new score laid one there
    const char* second;       // the second bar line's tool
    bool secondLast = false;  // the second bar line entered after the chords
    int after = 4;            // columns from the second bar line to the next
    bool flagged = true;      // a flagged second four columns before the first bar line
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
  };
  // The new score lays a bar line in the column after `laid`; none after
  // `spare` and the twelve columns on.
  const int laid = FirstNoteColumn + 16, spare = FirstNoteColumn + 24;
  const std::vector<Score> scores = {
      {0,
       {{"a bar line and a double bar line right after the metre, first system", 0, FirstNoteColumn + 3, "a13",
         "a78", false, 4, false},
        {"an end repeat and a start repeat further in, the start repeat entered last", 1, spare, "a62", "a61", true},
        {"a double bar line after a laid bar line on a later system", 2, laid + 2, nullptr, "a78"},
        {"the same, two columns more after the chord", 3, laid + 2, nullptr, "a78", false, 6}}},
      {1,
       {{"an end repeat and a start repeat on the lower staff of a piano system", 1, spare, "a62", "a61"},
        {"a bar line and a double bar line on the upper staff of a later piano system, entered last", 2, spare,
         "a13", "a78", true}}},
  };
  const std::vector<std::pair<int, const char*>> crowded = {{30, "a70"}, {28, "a70"}, {26, "a69"}, {25, "a45"}};
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    std::vector<std::vector<int>> systems;
    std::vector<std::map<int, double>> unmoved[2];
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      const std::vector<int> system = ShownSystemOf(k.line);
      systems.push_back(system);
      auto bar = [&](const char* tool, int column) {
        Press(tool);
        Click(column, 23, k.line);
        ASSERT_NE(Cell(column, kBarRow, k.line).符号类别, 0);
      };
      if (k.first != nullptr) bar(k.first, k.at - 1);
      ASSERT_NE(Cell(k.at - 1, kBarRow, k.line).符号类别, 0);
      ASSERT_EQ(Cell(k.at, kBarRow, k.line).符号类别, 0);
      bar("a13", k.at + k.after);
      bar(k.second, k.at);
      const std::vector<Drawn> before = WindowItems();
      for (int b = 0; b < 2; ++b) {
        unmoved[b].push_back(BarLeftByLine(before, k.at - 1 + b, system));
        ASSERT_FALSE(unmoved[b].back().empty());
      }
      if (k.secondLast) {
        Undo(1);
        ASSERT_EQ(Cell(k.at, kBarRow, k.line).符号类别, 0);
      }
      // A flagged second with a flat four columns before the first bar line.
      Press("a-5");
      if (k.flagged) {
        for (int row : {30, 29}) Click(k.at - 5, row, k.line);
        Press("a46");
        Click(k.at - 6, 30, k.line);
        ASSERT_NE(Cell(k.at - 5, 30, k.line).升降记号, 0);
        Press("a-5");
      }
      for (const auto& [row, sign] : crowded) Click(k.at + 2, row, k.line);
      for (const auto& [row, sign] : crowded) {
        Press(sign);
        Click(k.at + 1, row, k.line);
        ASSERT_NE(Cell(k.at + 2, row, k.line).升降记号, 0) << row;
      }
      // Two quarters right after the next bar line leave it no room to
      // move on.
      Press("a-3");
      for (int c = k.at + k.after + 1; c <= k.at + k.after + 2; ++c) {
        Click(c, 24, k.line);
        ASSERT_EQ(Cell(c, 24, k.line).符号类别, 5);
      }
      if (k.secondLast) bar(k.second, k.at);
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    const std::vector<Drawn> window = WindowItems();
    for (size_t i = 0; i < score.cases.size(); ++i) {
      const Case& k = score.cases[i];
      SCOPED_TRACE(k.what);
      for (int b = 0; b < 2; ++b) {
        const std::map<int, double> now = BarLeftByLine(window, k.at - 1 + b, systems[i]);
        ASSERT_EQ(now.size(), unmoved[b][i].size());
        for (const auto& [shown, left] : now) {
          if (k.after > 4)
            EXPECT_EQ(left, unmoved[b][i].at(shown)) << "bar " << b << ", shown line " << shown;
          else
            EXPECT_LT(left, unmoved[b][i].at(shown)) << "bar " << b << ", shown line " << shown;
        }
      }
    }
    for (const Page& p : Pages()) {
      for (size_t i = 0; i < score.cases.size(); ++i) {
        const Case& k = score.cases[i];
        SCOPED_TRACE(k.what);
        const int shown = LineMapInverse(k.line);
        EXPECT_EQ(ChordInkOnBarLine(p.items, shown, k.at + 2, k.at), "") << p.name;
        EXPECT_EQ(ChordInkOnBarLine(p.items, shown, k.at + 2, k.at + k.after), "") << p.name;
        EXPECT_EQ(BarLinesMeeting(p.items, k.at - 1, systems[i]), "") << p.name;
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// A digit of numbered notation clicked with its tool right after a bar line
// of each kind, and two columns after one, its sharp, flat or double sharp as
// a score opened from a file holds it (no tool gives a digit a sign): the bar
// line moves left into the empty columns before it for the sign, and the
// sign stands right of the bar line's ink, clear of it, on the window and on
// A4 and 16K paper, and nothing meets anything; the sign of the digit two
// columns on stands where it stood, two thirds of a column before the digit.
TEST_F(EngravingWindowTest, TheSignOfADigitRightAfterABarLineStandsClearOfIt) {
  struct Case {
    std::string what;
    const char* bar;  // the bar tool
    int line;
    int after;        // columns from the bar line to the digit
    int sign;         // 1 sharp, -1 flat, 2 double sharp
  };
  const std::vector<Case> cases = {
      {"a sharp right after a bar line, first system", "a13", 0, 1, 1},
      {"a flat right after a double bar line", "a78", 1, 1, -1},
      {"a double sharp right after a start repeat", "a61", 2, 1, 2},
      {"a sharp right after an end repeat", "a62", 3, 1, 1},
      {"a flat two columns after a bar line", "a13", 4, 2, -1},
  };
  const int bar = FirstNoteColumn + 8;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press(k.bar);
    Click(bar, 23, k.line);
    ASSERT_NE(Cell(bar, kBarRow, k.line).符号类别, 0);
    Press("a31");
    Click(bar + k.after, 23, k.line);
    ASSERT_EQ(Cell(bar + k.after, 23, k.line).符号类别, -1);
    Cells(bar + k.after, 23, k.line).升降记号 = static_cast<int16_t>(k.sign);
  }
  Press("a-3");
  RedrawWholePage();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      const int shown = LineMapInverse(k.line);
      QRectF sign, digit;
      double barRight = -1e18;
      for (const Drawn& d : p.items) {
        if (d.tag.shown != shown || d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kSign && d.tag.column == bar + k.after) sign |= d.ink;
        if (d.tag.kind == InkKind::kDigit && d.tag.column == bar + k.after) digit |= d.ink;
        if (d.tag.kind == InkKind::kBarLine && d.tag.column == bar) barRight = std::max(barRight, d.ink.right());
      }
      ASSERT_FALSE(sign.isEmpty()) << p.name;
      ASSERT_FALSE(digit.isEmpty()) << p.name;
      EXPECT_GT(sign.left(), barRight) << p.name;
      if (k.after == 2) {
        // Two thirds of a nominal column (120 twips) before the digit's
        // middle, as the sign's glyph lies about its place.
        EXPECT_LT(sign.right(), digit.center().x() - 120 + 15) << p.name;
      }
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// A digit of numbered notation right after a bar line of each kind that a
// second right before it moved right (the second on the digit's own line,
// or on the other staff or line of a piano system, on a staff or in plain
// numbered notation, on the first system and later ones), an eighth whose
// underline the tool puts under it and an octave dot over it, with a sign
// as a score opened from a file holds it (no tool gives a digit a sign) or
// none, and where asked more eighths in the columns after it, up to a bar
// line in the next column or not: the bar line cannot move left, so the
// digit moves on right with its sign, its dot and its underline, and the
// digits after it move on as far as keeps clear of it, and no farther than
// keeps clear of the bar line after them. On the window and on A4 and 16K
// paper the digit and its sign stand right of the bar line's ink, the digit
// right of its sign, each digit right of the one before and left of the bar
// line after them, the dot and the underline stand centred on their digit,
// and nothing meets anything.
TEST_F(EngravingWindowTest, ADigitRightAfterABarLineMovedRightForTheChordBeforeItMovesOnRight) {
  struct Case {
    std::string what;
    const char* bar;  // the bar tool
    int chordLine;    // the second's, right before the bar line
    int digitLine;
    int sign;         // 1 sharp, -1 flat, 2 double sharp, 3 natural, 0 none
    int after;        // eighths in the columns after the digit
    bool closed = false;  // a bar line in the column after the last
  };
  struct Score {
    int templ;  // the wizard's template, 0 the editor's first score
    std::vector<Case> cases;
    bool plain = false;  // numbered notation without staff lines
  };
  const std::vector<Score> scores = {
      {0,
       {{"a sharp after a bar line, first system", "a13", 0, 0, 1, 0},
        {"a flat after a double bar line, an eighth after it", "a78", 1, 1, -1, 1},
        {"a double sharp after a start repeat", "a61", 2, 2, 2, 0},
        {"a sharp after a repeat both ways, three eighths after it up to a bar line", "a79", 3, 3, 1, 3, true},
        {"a flat after an end repeat", "a62", 4, 4, -1, 0},
        {"no sign after a repeat both ways, an eighth after it", "a79", 5, 5, 0, 1}}},
      {1,
       {{"a sharp on the lower staff of a piano system after a second on the upper one", "a13", 0, 1, 1, 1},
        {"a flat on the lower staff of the second system after a second on the upper one", "a78", 2, 3, -1, 0},
        {"no sign on the lower staff of the third system after an end repeat", "a62", 4, 5, 0, 0}}},
      {1,
       {{"a natural on the lower line of plain numbered notation after a second on the upper one", "a13", 0, 1, 3, 1},
        {"a sharp on the upper line of plain numbered notation after a second on it, two eighths after it up to a "
         "bar line",
         "a61", 2, 2, 1, 2, true}},
       true},
  };
  const int bar = FirstNoteColumn + 8;
  for (const Score& score : scores) {
    SCOPED_TRACE("template " + std::to_string(score.templ));
    if (score.templ != 0) OpenTemplate(score.templ);
    if (score.plain != (Sz(kPlainNotes) == 1)) w->MenuAction("CCYF")->trigger();
    ASSERT_EQ(Sz(kPlainNotes), score.plain ? 1 : 0);
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      Press(k.bar);
      Click(bar, 23, k.chordLine);
      ASSERT_NE(Cell(bar, kBarRow, k.chordLine).符号类别, 0);
      ASSERT_NE(Cell(bar, kBarRow, k.digitLine).符号类别, 0);
      Press("a-2");
      for (int row : {26, 25}) Click(bar - 1, row, k.chordLine);
      if (k.closed) {
        Press("a13");
        Click(bar + k.after + 2, 23, k.digitLine);
        ASSERT_NE(Cell(bar + k.after + 2, kBarRow, k.digitLine).符号类别, 0);
      }
      for (int c = bar + 1; c <= bar + 1 + k.after; ++c) {
        Press("a31");
        Press("a7");
        Press("a21");
        Click(c, 23, k.digitLine);
        Press("a7");
        Press("a21");
        ASSERT_NE(Cell(c, 23, k.digitLine).符号类别, 0);
        ASSERT_NE(Cell(c, 22, k.digitLine).符号类别, 0);
        ASSERT_NE(Cell(c, 24, k.digitLine).符号类别, 0);
      }
      if (k.sign != 0) Cells(bar + 1, 23, k.digitLine).升降记号 = static_cast<int16_t>(k.sign);
    }
    Press("a-3");
    RedrawWholePage();
    for (const Case& k : score.cases) EXPECT_GT(BarShiftX(bar, k.digitLine, LineMapInverse(k.digitLine)), 0) << k.what;
    for (const Page& p : Pages()) {
      for (const Case& k : score.cases) {
        SCOPED_TRACE(k.what);
        const int shown = LineMapInverse(k.digitLine);
        QRectF sign;
        std::map<int, QRectF> digit, dot, under;
        double barRight = -1e18;
        for (const Drawn& d : p.items) {
          if (d.tag.shown != shown || d.ink.isEmpty()) continue;
          const int c = d.tag.column;
          if (d.tag.kind == InkKind::kSign && c == bar + 1) sign |= d.ink;
          if (d.tag.kind == InkKind::kDigit && c > bar) digit[c] |= d.ink;
          if (d.tag.kind == InkKind::kOctaveDot && c > bar) dot[c] |= d.ink;
          if (d.tag.kind == InkKind::kDigitLine && c > bar) under[c] |= d.ink;
        }
        // The bar line closing the digits where it runs beside them.
        double closingLeft = 1e18;
        for (const Drawn& d : p.items)
          if (k.closed && d.tag.kind == InkKind::kBarLine && d.tag.column == bar + k.after + 2 &&
              d.ink.top() < digit[bar + 1].bottom() && d.ink.bottom() > digit[bar + 1].top())
            closingLeft = std::min(closingLeft, d.ink.left());
        ASSERT_EQ(sign.isEmpty(), k.sign == 0) << p.name;
        ASSERT_FALSE(digit[bar + 1].isEmpty()) << p.name;
        // The bar line where it runs beside the digit: of the digit's line,
        // or drawn from the line below up through it.
        const QRectF beside = digit[bar + 1] | sign;
        for (const Drawn& d : p.items)
          if (d.tag.kind == InkKind::kBarLine && d.tag.column == bar && d.ink.top() < beside.bottom() &&
              d.ink.bottom() > beside.top())
            barRight = std::max(barRight, d.ink.right());
        ASSERT_GT(barRight, 0) << p.name;
        EXPECT_GT(beside.left(), barRight) << p.name;
        if (k.sign != 0) EXPECT_LT(sign.right(), digit[bar + 1].left()) << p.name;
        for (int c = bar + 2; c <= bar + 1 + k.after; ++c) {
          ASSERT_FALSE(digit[c].isEmpty()) << p.name << " column " << c;
          EXPECT_LT(digit[c - 1].right(), digit[c].left()) << p.name << " column " << c;
        }
        if (k.closed) {
          ASSERT_LT(closingLeft, 1e17) << p.name;
          EXPECT_LT(digit[bar + 1 + k.after].right(), closingLeft) << p.name;
          EXPECT_LT(under[bar + 1 + k.after].right(), closingLeft) << p.name;
        }
        for (int c = bar + 1; c <= bar + 1 + k.after; ++c) {
          ASSERT_FALSE(dot[c].isEmpty()) << p.name << " column " << c;
          ASSERT_FALSE(under[c].isEmpty()) << p.name << " column " << c;
          EXPECT_NEAR(dot[c].center().x(), digit[c].center().x(), 15) << p.name << " column " << c;
          EXPECT_LE(under[c].left(), digit[c].center().x()) << p.name << " column " << c;
          EXPECT_GE(under[c].right(), digit[c].center().x()) << p.name << " column " << c;
          EXPECT_GT(under[c].left(), barRight) << p.name << " column " << c;
        }
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// Digits of numbered notation with octave dots, one to three, above them
// or below them under their one to three underlines (eighths to
// thirty-seconds), each entered with the digit, octave and underline tools
// at a click: a fermata clicked under (or over) one, a slur drawn between
// two and bent under them in the curve dialog (or left over them), a tie
// under two (whose ends stand beside the digits, beyond their dots), and
// two verses typed under them; in plain numbered notation and on a staff (where
// the underlines drop into the staff space below the digit), on a line of
// its own and on either line of a piano system, on the first system and
// later ones, and under a digit that a bar line right before it (a second
// before that) moves right. What stands there keeps clear of the dots as they
// are drawn, under the underlines: on the window and on A4 and 16K paper it
// stands wholly beyond the dots on its side and nothing meets anything,
// and the page the window's own redraws leave is the page a whole redraw
// draws.
TEST_F(EngravingWindowTest, WhatStandsBeyondADigitsOctaveDotsClearsThemUnderItsUnderlines) {
  enum class Beyond { kMark, kSlur, kTie, kVerses };
  struct Case {
    std::string what;
    int line, column;     // from the first column of the cases
    const char* octave;   // a7 one up, a8 two up, a55 three up, a9 one down, a10 two down, a56 three down
    const char* value;    // a21 one underline, a22 two, a23 three
    Beyond beyond;
    bool below;
    const char* bar = nullptr;  // a bar tool: its bar line right before the digit, a second before that
  };
  struct Score {
    int templ;   // the wizard's template: 0 a staff of its own, 1 a piano system
    bool plain;  // numbered notation without the staff's lines
    std::vector<Case> cases;
  };
  const std::vector<Score> scores = {
      {0,
       true,
       {{"a fermata under a digit two octaves down with two underlines", 0, 0, "a10", "a22", Beyond::kMark, true},
        {"a fermata under a digit one octave down with three underlines", 0, 4, "a9", "a23", Beyond::kMark, true},
        {"a fermata under a digit three octaves down with one underline", 0, 8, "a56", "a21", Beyond::kMark, true},
        {"a fermata over a digit three octaves up with three underlines", 0, 12, "a55", "a23", Beyond::kMark, false},
        {"a slur under digits two octaves down with three underlines", 1, 0, "a10", "a23", Beyond::kSlur, true},
        {"a slur under digits three octaves down with two underlines", 1, 8, "a56", "a22", Beyond::kSlur, true},
        {"a slur over digits two octaves up with two underlines", 1, 16, "a8", "a22", Beyond::kSlur, false},
        {"a tie under digits two octaves down with two underlines", 2, 12, "a10", "a22", Beyond::kTie, true},
        {"verses under a digit two octaves down with three underlines", 2, 0, "a10", "a23", Beyond::kVerses, true},
        {"verses under a digit three octaves down with one underline", 2, 4, "a56", "a21", Beyond::kVerses, true},
        {"verses under a digit one octave down with two underlines", 2, 8, "a9", "a22", Beyond::kVerses, true},
        {"a fermata under a digit three octaves down with three underlines on a later system", 3, 4, "a56", "a23",
         Beyond::kMark, true},
        {"a fermata under a digit two octaves down with three underlines moved right after a bar line", 3, 12, "a10",
         "a23", Beyond::kMark, true, "a13"}}},
      {0,
       false,
       {{"a fermata under a digit two octaves down with two underlines on a staff", 0, 0, "a10", "a22", Beyond::kMark,
         true},
        {"a fermata under a digit one octave down with three underlines on a staff", 0, 6, "a9", "a23", Beyond::kMark,
         true},
        {"a slur under digits two octaves down with three underlines on a staff", 1, 0, "a10", "a23", Beyond::kSlur,
         true},
        {"verses under a digit three octaves down with two underlines on a staff", 2, 0, "a56", "a22",
         Beyond::kVerses, true},
        {"a fermata under a digit three octaves down with one underline moved right after a repeat on a staff", 3, 4,
         "a56", "a21", Beyond::kMark, true, "a62"}}},
      {1,
       true,
       {{"a fermata under a digit of the upper line of a piano system two octaves down with three underlines", 0, 0,
         "a10", "a23", Beyond::kMark, true},
        {"a slur under digits of the lower line three octaves down with two underlines", 1, 4, "a56", "a22",
         Beyond::kSlur, true},
        {"a fermata over a digit of the lower line of the second system two octaves up with two underlines", 3, 0,
         "a8", "a22", Beyond::kMark, false}}},
  };
  const int first = FirstNoteColumn + 4;
  for (const Score& score : scores) {
    SCOPED_TRACE(std::string(score.plain ? "plain numbered notation" : "on a staff") + ", template " +
                 std::to_string(score.templ));
    OpenTemplate(score.templ);
    ASSERT_EQ(Sz(kVoices), score.templ == 1 ? 2 : 1);
    if (score.plain != (Sz(kPlainNotes) == 1)) w->MenuAction("CCYF")->trigger();
    ASSERT_EQ(Sz(kPlainNotes), score.plain ? 1 : 0);
    ASSERT_GE(VisibleLineCount(), 4);
    std::vector<int> verseLines;
    for (const Case& k : score.cases) {
      SCOPED_TRACE(k.what);
      const int c = first + k.column;
      std::vector<int> digits = {c};
      if (k.beyond == Beyond::kSlur || k.beyond == Beyond::kTie) digits.push_back(c + 3);
      if (k.bar != nullptr) {
        Press(k.bar);
        Click(c - 1, 23, k.line);
        ASSERT_NE(Cell(c - 1, kBarRow, k.line).符号类别, 0);
        Press("a-2");
        for (const int row : {26, 25}) Click(c - 2, row, k.line);
        ASSERT_EQ(Cell(c - 2, 25, k.line).符号类别, 5);
      }
      for (const int d : digits) {
        Press("a33");
        Press(k.octave);
        Press(k.value);
        Click(d, 23, k.line);
        Press(k.octave);
        Press(k.value);
        ASSERT_NE(Cell(d, 23, k.line).符号类别, 0);
        ASSERT_TRUE(Cell(d, 22, k.line).符号类别 >= (k.below ? 61 : 58) &&
                    Cell(d, 22, k.line).符号类别 <= (k.below ? 63 : 60));
        ASSERT_TRUE(Cell(d, 24, k.line).符号类别 >= 64 && Cell(d, 24, k.line).符号类别 <= 66);
      }
      if (k.beyond == Beyond::kMark) {
        Press("a14");
        Click(c, k.below ? 30 : 16, k.line);
        ASSERT_GE(Cell(c, k.below ? 30 : 16, k.line).符号类别, 100);
      } else if (k.beyond == Beyond::kSlur) {
        ArcWithTool("a11", c, 23, c + 3, 23, k.line, k.below);
        if (HasFatalFailure()) return;
      } else if (k.beyond == Beyond::kTie) {
        ArcWithTool("a39", c, 23, c + 3, 23, k.line);
        if (HasFatalFailure()) return;
      } else if (std::find(verseLines.begin(), verseLines.end(), k.line) == verseLines.end()) {
        verseLines.push_back(k.line);
      }
    }
    Press("a-3");
    for (const Case& k : score.cases)
      if (k.bar != nullptr) EXPECT_GT(DigitShiftX(first + k.column, k.line, LineMapInverse(k.line)), 0) << k.what;
    for (const int line : verseLines) {
      // A syllable a column from the line's first note column on, under
      // every case of the line.
      TypeTwoVerses({line}, QString::fromUtf8("山高水长路远山高水长路远山高水长路远山高水长"),
                    QString::fromUtf8("la la la la la la la la la la la la la la la la"));
      if (HasFatalFailure()) return;
    }
    ExpectPageAsAWholeRedrawDrawsIt();
    for (const Page& p : Pages()) {
      for (const Case& k : score.cases) {
        SCOPED_TRACE(k.what);
        const int shown = LineMapInverse(k.line), c = first + k.column;
        QRectF dots;
        for (const Drawn& d : p.items)
          if (d.tag.kind == InkKind::kOctaveDot && d.tag.shown == shown && d.tag.column == c) dots |= d.ink;
        ASSERT_FALSE(dots.isEmpty()) << p.name;
        const InkKind kind = k.beyond == Beyond::kMark     ? InkKind::kMark
                             : k.beyond == Beyond::kVerses ? InkKind::kLyric
                                                           : InkKind::kArc;
        // What of its kind stands across from the dots on the line; the
        // tie from the digit, which leaves it beside its ink, beyond its
        // dots.
        QRectF beyond;
        for (const Drawn& d : p.items)
          if (d.tag.kind == kind && d.tag.shown == shown && !d.ink.isEmpty() &&
              (k.beyond == Beyond::kTie ? d.tag.column == c
                                        : d.ink.right() > dots.left() && d.ink.left() < dots.right()))
            beyond |= d.ink;
        ASSERT_FALSE(beyond.isEmpty()) << p.name;
        if (k.below)
          EXPECT_GT(beyond.top(), dots.bottom()) << p.name;
        else
          EXPECT_LT(beyond.bottom(), dots.top()) << p.name;
      }
      EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
    }
  }
}

// Slurs drawn with their tool past a beamed pair whose notes lie beyond the
// staff, so that its stems run on and its beam lies on the staff's middle
// line, further off the heads than their stems' own length: a slur under
// high notes with their stems down and one over low notes with their stems
// up, the pair at its start and at its end; on the first system and later
// ones. Each slur keeps its room to the beam: on
// the window and on both papers nothing meets anything.
TEST_F(EngravingWindowTest, SlursKeepClearOfBeamsThatRunOnToTheStaffsMiddle) {
  struct Case {
    std::string what;
    int line, group;        // the column (from the cases' first) of the group's first note
    std::vector<int> rows;  // of the group's eighths, two columns apart
    int from, fromRow, to, toRow;  // the slur's notes, columns from the cases' first
    bool under;  // bent under the notes in the curve dialog, else over them
  };
  const int first = FirstNoteColumn + 4;
  const std::vector<Case> cases = {
      {"a slur under from high eighths down to a low note", 0, 0, {14, 15}, 0, 14, 6, 30, true},
      {"a slur under from a low note up to high eighths", 1, 4, {15, 14}, 0, 30, 6, 14, true},
      {"a slur over from low eighths up to a high note", 2, 0, {32, 33}, 0, 32, 6, 17, false},
      {"a slur over from a low note to low eighths", 3, 4, {33, 32}, 0, 31, 6, 32, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a-4");
    for (size_t i = 0; i < k.rows.size(); ++i) Click(first + k.group + 2 * static_cast<int>(i), k.rows[i], k.line);
    ASSERT_NE(Cell(first + k.group, k.rows[0], k.line).共组合标, 0);
    Press("a-3");
    for (const auto& [c, r] : {std::pair{k.from, k.fromRow}, std::pair{k.to, k.toRow}})
      if (c < k.group || c > k.group + 2 * static_cast<int>(k.rows.size() - 1)) {
        Click(first + c, r, k.line);
        ASSERT_EQ(Cell(first + c, r, k.line).符号类别, 5);
      }
    ArcWithTool("a11", first + k.from, k.fromRow, first + k.to, k.toRow, k.line, k.under, !k.under);
    if (HasFatalFailure()) return;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      std::vector<const Drawn*> slur, beam;
      for (const Drawn& d : p.items) {
        if (d.tag.shown != shown || d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kArc && d.tag.column == first + k.from && d.tag.column2 == first + k.to)
          slur.push_back(&d);
        if (d.tag.kind == InkKind::kBeam && d.tag.column == first + k.group) beam.push_back(&d);
      }
      ASSERT_FALSE(slur.empty() || beam.empty()) << p.name << ": " << k.what;
      for (const Drawn* s : slur)
        for (const Drawn* b : beam) EXPECT_GE(RoomBetween(*s, *b), 30) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Volta brackets drawn with their tool and octave lines clicked with
// theirs over tied notes: a tie from a note before a bracket's start into
// it, and one from before the line to after it, no note under it; on the
// first system and later ones. The line stands over each tie with room to spare:
// on the window and on both papers nothing meets anything.
TEST_F(EngravingWindowTest, VoltaBracketsAndOctaveLinesStandOverTheTiesUnderThem) {
  enum Over { kVolta, kOctaveLine };
  struct Case {
    std::string what;
    Over over;
    int line, row;       // the tied notes' row
    int tieFrom, tieTo;  // their columns, from the cases' first
    int from, to;        // the bracket's (or the octave line's) columns, from the cases' first
  };
  const int first = FirstNoteColumn + 4;
  const std::vector<Case> cases = {
      {"a tie from before a volta bracket into it", kVolta, 0, 18, 0, 4, 2, 6},
      {"a tie under the whole of a volta bracket over no notes", kVolta, 1, 17, 0, 6, 2, 4},
      {"a tie under the whole of an octave line over no notes", kOctaveLine, 2, 17, 0, 6, 2, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Press("a-3");
    for (const int c : {k.tieFrom, k.tieTo}) {
      Click(first + c, k.row, k.line);
      ASSERT_EQ(Cell(first + c, k.row, k.line).符号类别, 5);
    }
    ArcWithTool("a39", first + k.tieFrom, k.row, first + k.tieTo, k.row, k.line);
    if (HasFatalFailure()) return;
    if (k.over == kVolta) {
      Volta(1, first + k.from, first + k.to, k.line);
      ASSERT_EQ(Cell(first + k.to, 16, k.line).符号类别, 35);
    } else {
      Press("a43");
      Click(first + k.from, 16, k.line);
      Press("a44");
      Click(first + k.to, 16, k.line);
      ASSERT_EQ(Cell(first + k.from, 16, k.line).符号类别, 129);
      ASSERT_EQ(Cell(first + k.to, 16, k.line).符号类别, 127);
    }
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Case& k : cases) {
      const int shown = LineMapInverse(k.line);
      std::vector<const Drawn*> over, tie;
      for (const Drawn& d : p.items) {
        if (d.tag.shown != shown || d.ink.isEmpty()) continue;
        if (d.tag.kind == InkKind::kArc && d.tag.arc == InkArc::kTie && d.tag.column == first + k.tieFrom)
          tie.push_back(&d);
        const InkKind kind = k.over == kVolta ? InkKind::kArc : InkKind::kText;
        if (d.tag.kind == kind && d.tag.arc == InkArc::kNone && d.tag.row == 16 && d.tag.column >= first + k.from &&
            d.tag.column <= first + k.to)
          over.push_back(&d);
      }
      ASSERT_FALSE(over.empty() || tie.empty()) << p.name << ": " << k.what;
      for (const Drawn* o : over)
        for (const Drawn* t : tie) EXPECT_GE(RoomBetween(*o, *t), 20) << p.name << ": " << k.what;
    }
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

// Volta brackets drawn with their tool from their start to their end and
// back from their end to their start, over an empty row and over a text
// typed where the start goes. Whichever end is clicked first, the start
// carries the ending chosen in the dialog and nothing else, the end no
// label; the page prints only the label: on the window and on both papers
// nothing meets anything.
TEST_F(EngravingWindowTest, AVoltaBracketClickedFromItsEndKeepsItsLabelAtItsStart) {
  struct Case {
    std::string what;
    int line, from, to;
    bool backwards;   // its end clicked first
    bool textFirst;   // a text typed on the start's cell before
  };
  const int a = FirstNoteColumn + 4;
  const std::vector<Case> cases = {
      {"clicked from its start", 0, a, a + 8, false, false},
      {"clicked from its end", 1, a, a + 8, true, false},
      {"clicked from its end, its start on a typed text", 2, a, a + 8, true, true},
      {"clicked from its start on a typed text", 3, a, a + 8, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.textFirst) {
      TypedText("mp", k.from, 16, k.line);
      if (HasFatalFailure()) return;
    }
    if (k.backwards)
      Volta(2, k.to, k.from, k.line);
    else
      Volta(2, k.from, k.to, k.line);
    ASSERT_EQ(Cell(k.from, 16, k.line).符号类别, 34);
    ASSERT_EQ(Cell(k.to, 16, k.line).符号类别, 35);
  }
  const std::string label = Cell(cases[0].from, 16, cases[0].line).文本串;
  ASSERT_FALSE(label.empty());
  for (const Case& k : cases) {
    EXPECT_EQ(Cell(k.from, 16, k.line).文本串, label) << k.what;
    EXPECT_EQ(Cell(k.to, 16, k.line).文本串, "") << k.what;
  }
  ExpectPageAsAWholeRedrawDrawsIt();
  for (const Page& p : Pages()) {
    for (const Drawn& d : p.items)
      if (!d.text.empty()) EXPECT_EQ(d.text.find('~'), std::string::npos) << p.name << ": " << d.text;
    EXPECT_TRUE(p.collisions.empty()) << p.name << "\n" << DescribeInkCollisions(p.collisions);
  }
}

