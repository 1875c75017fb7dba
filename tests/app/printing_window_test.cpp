// Printing as the window that main builds offers it: the preview and its
// buttons, the page set-up window, the precise print into a PDF file checked
// with the PDF tools, the picture export, and the duration-check button.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/page_setup_state.h"
#include "dialogs/print_score.h"
#include "dialogs/print_windows.h"
#include "engraving/redraw_score.h"
#include "editor_fixture.h"
#include "mainwindow/control_state.h"
#include "model/help_page.h"
#include "model/layout_values.h"
#include "model/message_texts.h"
#include "model/page_coordinates.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/cell_routines.h"
#include "model/bar_number_style.h"
#include "model/bar_numbers.h"
#include "model/page_settings.h"
#include "model/score_file.h"
#include "platform/image_surface.h"
#include "platform/recording_surface.h"
#include "platform/surfaces.h"
#include "drawn_ink.h"
#include "ink_collisions.h"
#include "scripted_dialogs.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompter.h"
#include "write_failure.h"

namespace {

template <class W>
W* Child(QWidget& parent, const QString& name) {
  W* w = parent.findChild<W*>(name);
  if (!w) ADD_FAILURE() << "no control " << name.toStdString();
  return w;
}

// Clicks a button near its left end, where a check box or option button
// has its mark.
void Click(QWidget& parent, const QString& name) {
  if (auto* b = Child<QAbstractButton>(parent, name)) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

std::string RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).toStdString();
}

// Dark pixels of a picture inside a band of rows (pixels).
int Ink(const QImage& picture, int top, int bottom) {
  const QImage g = picture.convertToFormat(QImage::Format_Grayscale8);
  int ink = 0;
  for (int y = std::max(0, top); y < std::min(g.height(), bottom); ++y)
    for (int x = 0; x < g.width(); ++x)
      if (qGray(g.pixel(x, y)) < 128) ++ink;
  return ink;
}

// A picture of plain red, width x height pixels, saved as `path`.
bool SaveRedPicture(const QString& path, int width, int height) {
  QImage swatch(width, height, QImage::Format_RGB32);
  swatch.fill(QColor(255, 0, 0));
  return swatch.save(path);
}

// The pixels of the main window's page picture whose colour `counted` takes.
int MainPicturePixels(const std::function<bool(QRgb)>& counted) {
  const QImage image = MainPicture.Image().convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (counted(image.pixel(x, y))) ++n;
  return n;
}

class PrintingWindowTest : public EditorTest {
 protected:
  // A one-voice score of lastLine + 1 lines, titled, with notes on the lines
  // 0..lastWritten (every line unless said).
  MainWindow& StartWithScore(int lastLine, std::optional<int> lastWritten = std::nullopt) {
    MainWindow& w = Start();
    DialogsRun().clear();
    if (lastLine > Sz(62)) GrowScoreLines(static_cast<Single>(lastLine));
    Sz(62) = static_cast<Single>(lastLine);
    for (int line = 0; line <= lastWritten.value_or(lastLine); ++line)
      for (int k = 0; k < 4; ++k) {
        ScoreCell& note = Cells(4 + 6 * k, 26 - k, line);
        note.符号类别 = 5;
        note.增减时线 = 12;
        Cells(4 + 6 * k, 46, line).符号类别 += 1;
      }
    ScoreTitle = "Tonvale Title";
    return w;
  }
  void Trigger(MainWindow& w, const char* item) {
    QAction* a = w.MenuAction(item);
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
  }
  // The printer dialog of the next print: output into the PDF file, the
  // pages from..to (counted from 1, 0 for all) and the copies.
  static void QueuePrinterDialog(const QString& pdf, int from = 0, int to = 0, int copies = 1) {
    QueueDialogScript([pdf, from, to, copies](QDialog& d) {
      auto* dialog = qobject_cast<QPrintDialog*>(&d);
      ASSERT_NE(dialog, nullptr);
      OfferedPages = {dialog->minPage(), dialog->maxPage()};
      QPrinter* printer = dialog->printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      if (from > 0) {
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(from, to);
      }
      printer->setCopyCount(copies);
      d.done(QDialog::Accepted);
    });
  }
  static void QueueStartPage(const QString& number) {
    QueueDialogScript([number](QDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "打印前设置");
      EXPECT_EQ(Child<QLabel>(d, "Label1")->text().toStdString(),
                "指定打印页码（默认为0）如要将多曲打印为一连续页码可用此选项");
      auto* field = Child<QLineEdit>(d, "Text1");
      field->selectAll();
      QTest::keyClicks(field, number);
      Click(d, "OKButton");
    });
  }
  std::string Pdf(const char* name) { return TestFolder() + name; }
  // The pages the last printer dialog offered, counted from 1.
  static inline std::pair<int, int> OfferedPages;
};

TEST_F(PrintingWindowTest, PreviewOpensFromItsMenuItemAndPagesThroughTheScore) {
  MainWindow& w = StartWithScore(15);
  Sz(61) = 3;
  const int originX = PageOriginX;
  Trigger(w, "dyyp");
  QWidget* preview = PreviewWindow();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(preview->windowTitle().toStdString(), "打印预览与设置");
  const std::pair<const char*, const char*> buttons[] = {
      {"Command1", "返回"}, {"Command2", "输出图片"}, {"Command3", "设置"}, {"Command4", "万能打印"},
      {"Command5", "打印"}, {"Command6", "复制图片"}, {"Command8", "下页"}, {"Command9", "上页"}};
  for (const auto& [name, text] : buttons) EXPECT_EQ(Child<QPushButton>(*preview, name)->text().toStdString(), text);
  // The page: heading at the top, staves below, the page number at the foot.
  const QImage& page = PreviewPicture().Image();
  ASSERT_EQ(page.width(), 794);
  ASSERT_EQ(page.height(), 1123);
  EXPECT_GT(Ink(page, 60, 90), 50);       // the title at y 1120 twips
  EXPECT_GT(Ink(page, 150, 1000), 5000);  // eight staves
  EXPECT_GT(Ink(page, 1020, 1040), 10);   // " 第 1页" at y 15360 twips
  EXPECT_EQ(PrintFlag, 0);
  EXPECT_EQ(Sz(61), 3);
  EXPECT_EQ(PageOriginX, originX);
  for (int line = 0; line <= 15; ++line) EXPECT_EQ(Cells.Read(FirstColumn - 1, 45, line).Velocity, 0);

  // 16 lines, 8 to a page: pages 0 and 1; the title stands on page 0 only.
  Click(*preview, "Command8");
  EXPECT_EQ(Sz(1176), 1);
  EXPECT_LT(Ink(PreviewPicture().Image(), 60, 90), 10);
  Click(*preview, "Command8");
  EXPECT_EQ(Sz(1176), 1);
  Click(*preview, "Command9");
  EXPECT_EQ(Sz(1176), 0);
  Click(*preview, "Command9");
  EXPECT_EQ(Sz(1176), 0);

  // The scroll bars move the picture.
  auto* vertical = Child<QScrollBar>(*preview, "VScroll1");
  EXPECT_EQ(vertical->maximum(), printshow::Picture.VScrollMax);

  Click(*preview, "Command1");
  EXPECT_EQ(PreviewWindow(), nullptr);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Sz(61), 0);
  EXPECT_EQ(Controls.ScrollValue, 0);
}

// The score's background picture lies behind the preview page; a picture
// that cannot be loaded leaves the page white and the preview still opens.
// A preview leaves the page of the window as it was: the key signatures at
// the start of its lines stand where they stood before.
TEST_F(PrintingWindowTest, TheWindowsPageIsTheSameAfterAPreview) {
  MainWindow& w = StartWithScore(15);
  for (int line = 0; line <= 15; ++line) Cells(FirstColumn, 5, line).升降记号 = static_cast<int16_t>(line % 2 ? -3 : 2);
  RedrawWholePage();
  const QImage before = MainWindowPicture().copy();
  Trigger(w, "dyyp");
  QWidget* preview = PreviewWindow();
  ASSERT_NE(preview, nullptr);
  Click(*preview, "Command1");
  ASSERT_EQ(PreviewWindow(), nullptr);
  EXPECT_TRUE(MainWindowPicture() == before);
}

TEST_F(PrintingWindowTest, PreviewShowsTheBackgroundPictureBehindThePage) {
  QTemporaryDir dir;
  const QString red = dir.filePath("red.png");
  ASSERT_TRUE(SaveRedPicture(red, 40, 30));
  const struct {
    QString path;
    QRgb corner;
  } cases[] = {{red, qRgb(255, 0, 0)}, {dir.filePath("missing.png"), qRgb(255, 255, 255)}};
  MainWindow& w = StartWithScore(15);
  for (const auto& c : cases) {
    StrSz(26) = c.path.toStdString();
    Trigger(w, "dyyp");
    QWidget* preview = PreviewWindow();
    ASSERT_NE(preview, nullptr);
    const QImage& page = PreviewPicture().Image();
    EXPECT_EQ(page.pixel(2, 2), c.corner) << c.path.toStdString();
    EXPECT_EQ(page.pixel(60, 2), qRgb(255, 255, 255)) << c.path.toStdString();
    EXPECT_GT(Ink(page, 150, 1000), 5000);
    Click(*preview, "Command1");
  }
  StrSz(26) = "";
}

// "改变背景主题": the chosen picture lies behind the main window's page, with
// the music drawn over it; a score saved with it shows it again when it is
// opened; Cancel takes it away.
TEST_F(PrintingWindowTest, BackgroundPictureLiesBehindTheWindowsPage) {
  QTemporaryDir dir;
  const QString red = dir.filePath("red.png");
  ASSERT_TRUE(SaveRedPicture(red, 400, 300));
  MainWindow& w = StartWithScore(7);
  // Black pixels (the red of the picture is dark grey to Ink).
  auto black = [] {
    return MainPicturePixels([](QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) < 100; });
  };
  auto corner = [] { return MainPicture.Image().pixel(3, 3); };
  Dialogs().answers = {std::nullopt};
  Trigger(w, "m32");
  QCoreApplication::processEvents();
  const int staves = black();
  EXPECT_EQ(corner(), qRgb(255, 255, 255));

  Dialogs().answers = {red.toStdString()};
  Trigger(w, "m32");
  QCoreApplication::processEvents();
  EXPECT_EQ(StrSz(26), red.toStdString());
  EXPECT_EQ(corner(), qRgb(255, 0, 0));
  // The music still stands on the page: dark pixels over the red and white.
  EXPECT_NEAR(black(), staves, staves / 20);

  const std::string saved = TestFolder() + "with picture.mus";
  Dialogs().answers = {saved};
  Trigger(w, "CXWJ");
  Dialogs().answers = {std::nullopt};
  Trigger(w, "m32");
  QCoreApplication::processEvents();
  EXPECT_EQ(StrSz(26), "");
  EXPECT_EQ(corner(), qRgb(255, 255, 255));

  Dialogs().answers = {saved};
  Boxes().answers = {kNo};  // the unsaved change: not saved
  Trigger(w, "m12");
  QCoreApplication::processEvents();
  EXPECT_EQ(StrSz(26), red.toStdString());
  EXPECT_EQ(corner(), qRgb(255, 0, 0));
  Dialogs().answers = {std::nullopt};
  Trigger(w, "m32");
}

TEST_F(PrintingWindowTest, PreviewAndPrintAreRefusedWhileTheScorePlays) {
  MainWindow& w = StartWithScore(15);
  Sz(kPlayActive) = 1;
  Trigger(w, "dyyp");
  Trigger(w, "精密打印");
  QTest::mouseClick(w.Tabs(), Qt::LeftButton, {}, w.Tabs()->tabRect(2).center());
  Sz(kPlayActive) = 0;
  EXPECT_EQ(PreviewWindow(), nullptr);
  EXPECT_TRUE(DialogsRun().empty());
}

// Three pages into a PDF file through "精密打印": the start page and printer
// dialogs, then the file as the PDF tools read it.
TEST_F(PrintingWindowTest, PrecisePrintWritesEveryPageIntoAPdfFile) {
  MainWindow& w = StartWithScore(23);
  const QString pdf = QString::fromStdString(Pdf("score.pdf"));
  QueueStartPage("0");
  QueuePrinterDialog(pdf);
  Trigger(w, "精密打印");
  EXPECT_EQ(DialogsRun(), (std::vector<std::string>{"指定页码", "CmDialog1"}));
  EXPECT_EQ(OfferedPages, (std::pair<int, int>{1, 3}));
  ASSERT_TRUE(QFile::exists(pdf));
  const std::string info = RunTool("pdfinfo", {pdf});
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  for (int k = 1; k <= 3; ++k) {
    const std::string text = RunTool("pdftotext", {"-f", QString::number(k), "-l", QString::number(k), pdf, "-"});
    EXPECT_NE(text.find("第 " + std::to_string(k) + "页"), std::string::npos) << k << ": " << text;
    EXPECT_EQ(text.find("Tonvale Title") != std::string::npos, k == 1) << k;
  }
  EXPECT_EQ(PrintFlag, 0);

  // Each printed page looks like the preview of that page.
  Trigger(w, "dyyp");
  QWidget* preview = PreviewWindow();
  ASSERT_NE(preview, nullptr);
  const QString prefix = QString::fromStdString(Pdf("page"));
  RunTool("pdftoppm", {"-r", "96", "-gray", pdf, prefix});
  for (int k = 1; k <= 3; ++k) {
    if (k > 1) Click(*preview, "Command8");
    QImage printed(prefix + QString("-%1.pgm").arg(k));
    ASSERT_FALSE(printed.isNull()) << k;
    const QImage shown = PreviewPicture().Image().convertToFormat(QImage::Format_Grayscale8);
    const QSize small(printed.width() / 4, printed.height() / 4);
    const QImage a = printed.convertToFormat(QImage::Format_Grayscale8).scaled(small, Qt::IgnoreAspectRatio,
                                                                               Qt::SmoothTransformation);
    const QImage b = shown.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double diff = 0, inkA = 0, inkB = 0;
    for (int y = 0; y < small.height(); ++y)
      for (int x = 0; x < small.width(); ++x) {
        const int ga = qGray(a.pixel(x, y)), gb = qGray(b.pixel(x, y));
        diff += std::abs(ga - gb);
        inkA += 255 - ga;
        inkB += 255 - gb;
      }
    const double pixels = small.width() * small.height();
    EXPECT_LT(diff / pixels, 6.0) << "page " << k;
    EXPECT_NEAR(inkA / inkB, 1.0, 0.3) << "page " << k;
  }
}

// The PDF holds the pages that hold music and no more: a score whose last
// lines are empty ends with its last written line; an empty score is one
// page. The printer dialog and the preview's "下页" offer the same pages.
TEST_F(PrintingWindowTest, PrintedPagesEndWithTheLastWrittenLine) {
  struct Case {
    const char* name;
    int lastLine, lastWritten, pages;
  };
  const Case cases[] = {{"one line", 15, 0, 1}, {"two pages", 31, 12, 2}, {"empty", 15, -1, 1}};
  for (const Case& c : cases) {
    MainWindow& w = StartWithScore(c.lastLine, c.lastWritten);
    const QString pdf = QString::fromStdString(Pdf(c.name) + ".pdf");
    QueueStartPage("0");
    QueuePrinterDialog(pdf);
    Trigger(w, "精密打印");
    EXPECT_EQ(OfferedPages, (std::pair<int, int>{1, c.pages})) << c.name;
    const std::string info = RunTool("pdfinfo", {pdf});
    EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages) + "\n"), std::string::npos) << c.name << info;
    const std::string last = std::to_string(c.pages);
    const std::string text = RunTool("pdftotext", {"-f", QString::fromStdString(last), "-l",
                                                   QString::fromStdString(last), pdf, "-"});
    EXPECT_NE(text.find("第 " + last + "页"), std::string::npos) << c.name << text;

    Trigger(w, "dyyp");
    QWidget* preview = PreviewWindow();
    ASSERT_NE(preview, nullptr);
    for (int k = 0; k < c.pages + 1; ++k) Click(*preview, "Command8");
    EXPECT_EQ(Sz(1176), c.pages - 1) << c.name;
    Click(*preview, "Command1");
    CloseEditor();
    ResetAppState();
  }
}

namespace {

// The characters of a text without its blanks and line ends, in order.
std::u32string Visible(const QString& text) {
  std::u32string chars;
  for (char32_t c : text.toUcs4())
    if (!QChar::isSpace(c)) chars.push_back(c);
  return chars;
}

}  // namespace

// The PDF's text is the page's text: every character the printed page draws
// as text is read from the file as itself, and nothing else is. Digits, the
// Latin pairs a font joins into one glyph ("fi", "fl") and Chinese with
// ideographs whose glyphs radicals share stand in every text of the page
// (the title, the author lines, a lyric line, a part label, a free text, a
// span's text), beside bar numbers, the tempo mark, the metre, numbered
// digits, a bracket's count, a FINE and the page number.
TEST_F(PrintingWindowTest, PdfTextHoldsEveryCharacterThePageDraws) {
  MainWindow& w = StartWithScore(7);
  ScoreTitle = "p1-dflat 小星星 fi2";
  MusicBy = "法国民歌 flow 1806";
  WordsBy = "填词 fifi 3";
  LineTexts(0) = "一闪一闪亮晶晶 fly 12";
  PartNames(0) = "Fl. 1 长笛";
  auto put = [](int column, int row, int line, int code) -> ScoreCell& {
    ScoreCell& cell = Cells(column, row, line);
    if (cell.符号类别 == 0) Cells(column, 46, line).符号类别 += 1;
    cell.符号类别 = static_cast<int16_t>(code);
    return cell;
  };
  put(30, 36, 1, 90).文本串 = "flat 3 第fi段~宋体~False~False~12~";
  // A span's text, a bracket's count of its notes and a closing FINE.
  put(5, 20, 3, 34).文本串 = "fl渐强 4";
  put(9, 20, 3, 35);
  put(11, 20, 4, 16);
  for (int c : {12, 13}) put(c, 23, 4, 1);
  put(14, 20, 4, 17);
  put(28, 45, 5, 244);
  for (int i = 0; i < 3; ++i) {
    ScoreCell& digit = put(6 + 3 * i, 23, 2, -1);
    digit.音符头 = static_cast<uint8_t>(1 << i);
    digit.增减时线 = 12;
  }
  Sz(kHideBarNumbers) = 0;
  Sz(kHideTempoMark) = 0;
  BarNumberShow = 1;
  BarNumberInterval = 0;
  NumberBars();

  // What the printed page draws as text, on a recording printer.
  RecordingSurface paper(1440.0 / 600, true, 600);
  PrintEveryPage(paper);
  std::u32string drawn;
  for (const Drawn& d : WhatWasDrawn(paper))
    if (d.printed && !d.white) drawn += Visible(QString::fromStdString(d.text));
  for (const char* digits : {"1806", "100", "23"}) ASSERT_NE(drawn.find(Visible(digits)), std::u32string::npos) << digits;

  const QString pdf = QString::fromStdString(Pdf("searchable.pdf"));
  QueueStartPage("0");
  QueuePrinterDialog(pdf);
  Trigger(w, "精密打印");
  const QString text = QString::fromStdString(RunTool("pdftotext", {pdf, "-"}));
  const std::u32string read = Visible(text);
  for (const char* words :
       {"p1-dflat小星星fi2", "法国民歌flow1806", "填词fifi3", "flat3第fi段", "Fl.1长笛", "fl渐强4", "FINE", "第1页"})
    EXPECT_NE(read.find(Visible(QString::fromUtf8(words))), std::u32string::npos) << words << ": " << text.toStdString();
  std::u32string drawnSorted = drawn, readSorted = read;
  std::sort(drawnSorted.begin(), drawnSorted.end());
  std::sort(readSorted.begin(), readSorted.end());
  EXPECT_EQ(QString::fromStdU32String(readSorted).toStdString(), QString::fromStdU32String(drawnSorted).toStdString())
      << text.toStdString();
}

TEST_F(PrintingWindowTest, PrinterDialogPagesCopiesStartNumberAndCancel) {
  MainWindow& w = StartWithScore(23);
  struct Case {
    const char* name;
    const char* start;
    int from, to, copies;
    bool accept;
    int pages;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {"range", "0", 2, 3, 1, true, 2, {"第 2页", "第 3页"}},
      {"copies", "0", 3, 3, 2, true, 2, {"第 3页", "第 3页"}},
      {"start page", "10", 1, 1, 1, true, 1, {"第 11页"}},
      {"beyond the last page", "0", 3, 9, 1, true, 1, {"第 3页"}},
      {"cancel", "0", 0, 0, 1, false, 0, {}},
  };
  for (const Case& c : cases) {
    const QString pdf = QString::fromStdString(Pdf(c.name) + ".pdf");
    QueueStartPage(c.start);
    if (c.accept)
      QueuePrinterDialog(pdf, c.from, c.to, c.copies);
    else
      QueueDialogScript([](QDialog& d) { d.reject(); });
    Trigger(w, "精密打印");
    if (!c.accept) {
      EXPECT_FALSE(QFile::exists(pdf)) << c.name;
      EXPECT_TRUE(Boxes().shown.empty()) << c.name;
      continue;
    }
    const std::string info = RunTool("pdfinfo", {pdf});
    EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages)), std::string::npos) << c.name << info;
    for (size_t k = 0; k < c.numbers.size(); ++k) {
      const QString page = QString::number(k + 1);
      const std::string text = RunTool("pdftotext", {"-f", page, "-l", page, pdf, "-"});
      EXPECT_NE(text.find(c.numbers[k]), std::string::npos) << c.name << " page " << k + 1 << ": " << text;
    }
  }
}

// Leaving the start-page dialog without "确定" cancels the print there: no
// printer dialog, no page. "取消" also drops the number added to the page
// numbers; the close box keeps it.
TEST_F(PrintingWindowTest, StartPageDialogLeftWithoutOkCancelsThePrint) {
  MainWindow& w = StartWithScore(15);
  struct Case {
    const char* name;
    std::function<void(QDialog&)> leave;
    int32_t numberAfter;
  } cases[] = {
      {"取消", [](QDialog& d) { Click(d, "CancelButton"); }, 0},
      {"close box", [](QDialog& d) { d.close(); }, 10},
      {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 10},
  };
  for (const Case& c : cases) {
    指定页码::StartPageNumber = 10;  // as an earlier print left it
    DialogsRun().clear();
    Boxes().shown.clear();
    QueueDialogScript([&c](QDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "打印前设置");
      c.leave(d);
      if (d.isVisible()) ADD_FAILURE() << c.name << " left the dialog open";
    });
    Trigger(w, "精密打印");
    // The printer dialog would be listed here even unscripted.
    EXPECT_EQ(DialogsRun(), std::vector<std::string>{"指定页码"}) << c.name;
    EXPECT_EQ(指定页码::StartPageNumber, c.numberAfter) << c.name;
    EXPECT_TRUE(Boxes().shown.empty()) << c.name;
    EXPECT_EQ(PrintFlag, 0) << c.name;
  }
  // "确定" goes on to the printer dialog.
  QueueStartPage("0");
  const QString pdf = QString::fromStdString(Pdf("after cancel.pdf"));
  QueuePrinterDialog(pdf);
  Trigger(w, "精密打印");
  EXPECT_TRUE(QFile::exists(pdf));
}

// "输出EPS" writes no EPS file: its note sends the user to printing into a
// PDF file, a section the shipped help page has, and the print follows.
TEST_F(PrintingWindowTest, EpsItemPointsToPrintingIntoAPdfFile) {
  MainWindow& w = StartWithScore(7);
  const QString pdf = QString::fromStdString(Pdf("eps.pdf"));
  QueueStartPage("0");
  QueuePrinterDialog(pdf);
  Trigger(w, "scEPS");
  ASSERT_EQ(Boxes().shown.size(), 1u);
  const std::string note = Boxes().shown[0].prompt;
  EXPECT_EQ(Boxes().shown[0].title, AppTitle);
  EXPECT_EQ(note.find("说明书"), std::string::npos) << note;
  EXPECT_NE(note.find("打印到PDF文件"), std::string::npos) << note;
  EXPECT_NE(note.find("“打印与PDF”"), std::string::npos) << note;
  EXPECT_EQ(DialogsRun(), (std::vector<std::string>{"指定页码", "CmDialog1"}));
  EXPECT_TRUE(QFile::exists(pdf));
  QFile help(QString::fromStdString(AppHelpFile));
  ASSERT_TRUE(help.open(QIODevice::ReadOnly));
  EXPECT_TRUE(help.readAll().contains("<h2 id=\"print\">打印与PDF</h2>"));
}

TEST_F(PrintingWindowTest, APdfFileThatCannotBeWrittenIsReported) {
  MainWindow& w = StartWithScore(7);
  QueueStartPage("0");
  QueuePrinterDialog("/nonexistent-folder/score.pdf");
  Trigger(w, "精密打印");
  ASSERT_EQ(Boxes().shown.size(), 1u);
  // The writers' words: what happened and what to do.
  EXPECT_EQ(Boxes().shown[0].prompt,
            "PDF文件写入失败，文件“/nonexistent-folder/score.pdf”没有保存，原有文件保持不变。"
            "这个文件夹不存在或者不能写入，请另选一个文件夹。");
  EXPECT_EQ(PrintFlag, 0);
  EXPECT_TRUE(w.isVisible());
}

// The printed sheet has the paper chosen in the page set-up, with that
// paper's layout on it: the printer dialog is filled in and closed with its
// own print button, as a user prints into a PDF file (the dialog then sets
// the paper of the printer it ends with).
TEST_F(PrintingWindowTest, PrintedSheetHasThePaperOfThePageSetup) {
  struct Case {
    const char* paper;
    const char* option;
    double width, height;  // points
  };
  const Case cases[] = {{"16K", "Option1(1)", 553, 766}, {"A4", "Option1(0)", 595.28, 841.89}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    MainWindow& w = StartWithScore(23);
    Trigger(w, "dysz");
    QDialog* setup = PageSetupWindow();
    ASSERT_NE(setup, nullptr);
    Click(*setup, c.option);
    setup->close();
    const QString pdf = QString::fromStdString(Pdf(c.paper) + ".pdf");
    QueueStartPage("0");
    QueueDialogScript([pdf](QDialog& d) {
      auto* file = d.findChild<QLineEdit*>("filename");
      ASSERT_NE(file, nullptr);
      file->setText(pdf);
      auto* buttons = d.findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      QPushButton* print = buttons->button(QDialogButtonBox::Ok);
      ASSERT_NE(print, nullptr);
      QTest::mouseClick(print, Qt::LeftButton);
    });
    Trigger(w, "精密打印");
    const std::string info = RunTool("pdfinfo", {pdf});
    const QRegularExpressionMatch size =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(QString::fromStdString(info));
    ASSERT_TRUE(size.hasMatch()) << info;
    EXPECT_NEAR(size.captured(1).toDouble(), c.width, 0.5) << info;
    EXPECT_NEAR(size.captured(2).toDouble(), c.height, 0.5) << info;

    // The first sheet carries the page the preview shows for that paper.
    Trigger(w, "dyyp");
    ASSERT_NE(PreviewWindow(), nullptr);
    const QImage shown = PreviewPicture().Image().convertToFormat(QImage::Format_Grayscale8);
    const QString prefix = QString::fromStdString(Pdf(c.paper));
    RunTool("pdftoppm", {"-r", "96", "-gray", "-f", "1", "-l", "1", pdf, prefix});
    const QImage printed = QImage(prefix + "-1.pgm").convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(printed.isNull());
    EXPECT_NEAR(printed.width(), shown.width(), 2);
    EXPECT_NEAR(printed.height(), shown.height(), 2);
    const QSize small(shown.width() / 4, shown.height() / 4);
    const QImage a = printed.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = shown.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double diff = 0;
    for (int y = 0; y < small.height(); ++y)
      for (int x = 0; x < small.width(); ++x) diff += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    EXPECT_LT(diff / (small.width() * small.height()), 6.0);
    Click(*PreviewWindow(), "Command1");
    CloseEditor();
    ResetAppState();
  }
}

// The ink of a part of a picture: which rows, and which columns of a band of
// rows, hold a pixel darker than light grey.
struct InkMap {
  QImage picture;
  QRect area;
  bool Dark(int x, int y) const { return qGray(picture.pixel(x, y)) < 192; }
  // Runs of inked rows in the area: first and last row of each.
  std::vector<std::pair<int, int>> RowBands() const {
    std::vector<std::pair<int, int>> bands;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      bool ink = false;
      for (int x = area.left(); x <= area.right() && !ink; ++x) ink = Dark(x, y);
      if (!ink) continue;
      if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
      else bands.emplace_back(y, y);
    }
    return bands;
  }
  // Runs of inked columns within the rows top..bottom.
  std::vector<std::pair<int, int>> ColumnRuns(int top, int bottom) const {
    std::vector<std::pair<int, int>> runs;
    for (int x = area.left(); x <= area.right(); ++x) {
      bool ink = false;
      for (int y = top; y <= bottom && !ink; ++y) ink = Dark(x, y);
      if (!ink) continue;
      if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
      else runs.emplace_back(x, x);
    }
    return runs;
  }
};

// The rows of a page that hold staff lines: dark across half its width.
std::vector<int> StaffLineRows(const QImage& page) {
  std::vector<int> rows;
  for (int y = 0; y < page.height(); ++y) {
    int dark = 0;
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    if (dark > page.width() / 2 && (rows.empty() || rows.back() != y - 1)) rows.push_back(y);
    else if (dark > page.width() / 2) rows.back() = y;
  }
  return rows;
}

// The area of a page between the bottom line of its first staff and the
// next staff's top line (or `depth` rows below it), right of the clef, whose
// tail hangs below the staff near its start.
QRect BelowFirstStaff(const QImage& page, int margin, int depth) {
  const std::vector<int> lines = StaffLineRows(page);
  if (lines.size() < 5) return {};
  int start = 0;
  while (start < page.width() && qGray(page.pixel(start, lines[4])) >= 128) ++start;
  const int left = start + (lines[4] - lines[0]) * 3 / 4;
  const int bottom = lines.size() > 5 ? lines[5] - margin : lines[4] + depth;
  return QRect(QPoint(left, lines[4] + margin), QPoint(page.width() - 1, std::min(bottom, page.height() - 1)));
}

// Three verses under eight eighths in neighbouring columns, on the window
// and on paper: the verses keep 0.8 mm between their inks (a descender over
// the next verse's ascenders included), and the syllables stand apart, each
// one on its own, also where the lyric font is wider than a column or the
// page set-up spaces the verses closer.
TEST_F(PrintingWindowTest, LyricVersesAndSyllablesKeepTheirRoomOnTheWindowAndOnPaper) {
  struct Case {
    const char* name;
    int fontSize, style, spacing;
  };
  const Case cases[] = {{"the new score's lyrics", 10, 0, 195},
                        {"large bold lyrics", 14, 1, 195},
                        {"verses set closer in the page set-up", 10, 0, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindow& w = StartWithScore(3, -1);
    for (int k = 0; k < 8; ++k) {
      ScoreCell& n = Cells(FirstNoteColumn + k, 19, 0);
      n.符号类别 = 5;
      n.音符头 = 1;
      n.增减时线 = 24;
      n.共组合标 = static_cast<uint8_t>(k % 4 == 0 ? 1 : k % 4 == 3 ? 3 : 2);
      Cells(FirstNoteColumn + k, 46, 0).符号类别 += 1;
    }
    LineTexts(0) = "国国国国国国国国\r\ngypqgypqgypqgypq\r\nbdfhklbdfhklbdfh";
    TextStyles.Entry[2] = {TextStyles.Entry[2].Name, c.fontSize, c.style};
    Sz(1201) = static_cast<Single>(c.spacing);
    // Room between the staves for three verses of large lyrics.
    SeZiWindow::SetLineSpacingBar(900);
    RedrawWholePage();

    // What each picture must show: the three verses first below the staff
    // (on the window the next staff's marks may follow), the distance between them
    // at least 0.8 mm, and the eight characters of the first verse in
    // eight runs of ink with a gap of `apart` pixels or more.
    auto check = [](const InkMap& ink, double pixelsPerMm, int apart, const char* where) {
      const std::vector<std::pair<int, int>> bands = ink.RowBands();
      ASSERT_GE(bands.size(), 3u) << where;
      for (size_t k = 1; k < 3; ++k)
        EXPECT_GE(bands[k].first - bands[k - 1].second - 1, std::floor(0.8 * pixelsPerMm)) << where << " verse " << k;
      const std::vector<std::pair<int, int>> runs = ink.ColumnRuns(bands[0].first, bands[0].second);
      ASSERT_EQ(runs.size(), 8u) << where;
      for (size_t k = 1; k < runs.size(); ++k)
        EXPECT_GE(runs[k].first - runs[k - 1].second - 1, apart) << where << " syllable " << k;
    };

    // The window, 15 twips to a pixel, and the page printed at 600 dpi.
    const QImage window = MainPicture.Image().convertToFormat(QImage::Format_Grayscale8);
    const QRect onWindow = BelowFirstStaff(window, 2, 0);
    ASSERT_FALSE(onWindow.isEmpty());
    check(InkMap{window, onWindow}, 96 / 25.4, 1, "window");

    const QString pdf = QString::fromStdString(Pdf("verses") + ".pdf");
    QueueStartPage("0");
    QueuePrinterDialog(pdf);
    Trigger(w, "精密打印");
    const QString prefix = QString::fromStdString(Pdf("verses"));
    RunTool("pdftoppm", {"-r", "600", "-gray", "-f", "1", "-l", "1", "-H", "5000", pdf, prefix});
    const QImage page = QImage(prefix + "-1.pgm").convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(page.isNull());
    // Empty lines are not printed: the verses are all that stands below
    // the one staff, down to the page number.
    const QRect onPaper = BelowFirstStaff(page, 8, 900);
    ASSERT_FALSE(onPaper.isEmpty());
    check(InkMap{page, onPaper}, 600 / 25.4, 4, "paper");
    CloseEditor();
    ResetAppState();
  }
}

// The page set-up from its menu item, its controls writing the layout.
// A score started anew after 16K paper was chosen is laid out on A4 again:
// its page number stands at the foot of the A4 page, and the page setup
// shows A4.
TEST_F(PrintingWindowTest, ANewScoreAfterSixteenKPaperIsLaidOutOnA4) {
  MainWindow& w = StartWithScore(15);
  Trigger(w, "dysz");
  QDialog* d = PageSetupWindow();
  ASSERT_NE(d, nullptr);
  Click(*d, "Option1(1)");
  ASSERT_EQ(Sz(1211), 1);
  d->close();
  Sz(793) = 0;
  QueueDialogScript([](QDialog& wizard) { Click(wizard, "OKButton"); });
  Trigger(w, "opennew");
  ASSERT_EQ(Sz(1211), 0);

  Trigger(w, "dyyp");
  QWidget* preview = PreviewWindow();
  ASSERT_NE(preview, nullptr);
  const QImage& page = PreviewPicture().Image();
  ASSERT_EQ(page.height(), 1123);
  EXPECT_GT(Ink(page, 1020, 1040), 10);  // " 第 1页" at y 15360 twips
  Click(*preview, "Command1");

  Trigger(w, "dysz");
  d = PageSetupWindow();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(Child<QRadioButton>(*d, "Option1(0)")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>(*d, "Option1(1)")->isChecked());
  d->close();
}

TEST_F(PrintingWindowTest, PageSetupOpensFromItsMenuItemAndSetsTheLayout) {
  MainWindow& w = StartWithScore(15);
  Sz(1199) = 0;
  SeZiWindow::SetPageXBar(120);
  const int originX = PageOriginX;
  Trigger(w, "dysz");
  QDialog* d = PageSetupWindow();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle().toStdString(), "页面设置");
  EXPECT_EQ(Child<QRadioButton>(*d, "Option1(1)")->text().toStdString(), "按16K幅面排版");
  EXPECT_EQ(Child<QPushButton>(*d, "Command1")->text().toStdString(), "刷 新");
  EXPECT_EQ(Child<QCheckBox>(*d, "Check1(5)")->text().toStdString(), "打印页码");

  Click(*d, "Option1(1)");
  EXPECT_EQ(Sz(1211), 1);
  EXPECT_EQ(PageMarginX, -200);
  EXPECT_EQ(PageMarginY, -75);
  EXPECT_EQ(PageNumberOffsetY, -1200);
  Click(*d, "Option1(0)");
  EXPECT_EQ(PageMarginY, 105);
  Click(*d, "Option1(1)");

  // Box 3 "不显示小节序号" toggles Sz(1183) and shows the new state.
  auto* box = Child<QCheckBox>(*d, "Check1(3)");
  EXPECT_TRUE(box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
  EXPECT_EQ(Sz(1183), 1);
  EXPECT_FALSE(box->isChecked());

  // Note spacing one step (15) to the right.
  auto* spacing = Child<QScrollBar>(*d, "HScroll5");
  QTest::mouseClick(spacing, Qt::LeftButton, {}, QPoint(spacing->width() - 4, spacing->height() / 2));
  EXPECT_EQ(Sz(1202), 15);
  EXPECT_EQ(SpacingShiftX, -428);
  EXPECT_EQ(ScoreWidth, BaseScoreWidth + 825);
  EXPECT_EQ(Child<QLabel>(*d, "ValueHScroll5")->text().toStdString(), "15");

  // A new score clears the old page offsets: the origin moves back by them.
  SeZiWindow::清除老版面();
  EXPECT_EQ(PageOriginX, originX - 120);
  EXPECT_EQ(Sz(1199), 0);
  EXPECT_EQ(spacing->value(), 0);
  d->close();
  EXPECT_EQ(PageSetupWindow(), nullptr);
}

// The font buttons: Cancel keeps the font; a chosen note-head font is stored
// and the glyph atlas is built again with it.
TEST_F(PrintingWindowTest, FontButtonsKeepTheFontOnCancel) {
  MainWindow& w = StartWithScore(7);
  Trigger(w, "dysz");
  QDialog* d = PageSetupWindow();
  ASSERT_NE(d, nullptr);
  const TextStyle before = TextStyles.Entry[3];
  const double digitWidth = DigitHalfWidth;
  QueueDialogScript([](QDialog& f) { f.reject(); });
  Click(*d, "Command10(2)");
  EXPECT_EQ(TextStyles.Entry[3].Name, before.Name);
  EXPECT_EQ(TextStyles.Entry[3].Size, before.Size);
  EXPECT_EQ(DigitHalfWidth, digitWidth);
  QueueDialogScript([](QDialog& f) {
    auto* fonts = qobject_cast<QFontDialog*>(&f);
    ASSERT_NE(fonts, nullptr);
    QFont font("DejaVu Sans");
    font.setPointSize(18);
    fonts->setCurrentFont(font);
    fonts->accept();
  });
  Click(*d, "Command10(2)");
  EXPECT_EQ(TextStyles.Entry[3].Name, "DejaVu Sans");
  EXPECT_EQ(TextStyles.Entry[3].Size, 18);
  EXPECT_EQ(TextStyles.Entry[3].Style, 0);
  EXPECT_NE(DigitHalfWidth, digitWidth);  // the atlas measured the new font
  d->close();
}

// Line weights follow the paper, not the printer's pixels: a page printed at
// 300 and at 1200 dpi, both read back at 600 dpi, has stems of the same
// width, and every stem (of a quarter, a half, a flagged eighth and beamed
// eighths) is as wide as every other.
TEST_F(PrintingWindowTest, StemsHaveOneWidthAtEveryResolution) {
  MainWindow& w = StartWithScore(0, -1);
  auto note = [](int column, int value, int group) {
    ScoreCell& n = Cells(column, 25, 0);
    n.符号类别 = 5;
    n.音符头 = 1;
    n.增减时线 = static_cast<uint8_t>(value);
    n.共组合标 = static_cast<uint8_t>(group);
    Cells(column, 46, 0).符号类别 += 1;
  };
  note(FirstNoteColumn, 12, 0);      // a quarter
  note(FirstNoteColumn + 2, 24, 0);  // an eighth: its flag carries the stem
  note(FirstNoteColumn + 4, 24, 1);  // two beamed eighths
  note(FirstNoteColumn + 5, 24, 3);
  note(FirstNoteColumn + 7, 6, 0);   // a half
  // The widths (pixels at 600 dpi) of the upright lines that cross the middle
  // of the staff's second space, left to right: the five stems, then the
  // bar line that ends the new score's first bar.
  auto stemWidths = [&w, this](int dpi) {
    const QString folder = QString::fromStdString(TestFolder());
    const QString pdf = folder + "stems.pdf";
    QueueStartPage("0");
    QueueDialogScript([pdf, dpi](QDialog& d) {
      QPrinter* printer = qobject_cast<QPrintDialog*>(&d)->printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      printer->setResolution(dpi);
      d.done(QDialog::Accepted);
    });
    Trigger(w, "精密打印");
    // The top of the page, where the score's one line stands.
    RunTool("pdftoppm", {"-r", "600", "-gray", "-f", "1", "-l", "1", "-H", "2400", pdf, folder + "stems"});
    const QImage page = QImage(folder + "stems-1.pgm").convertToFormat(QImage::Format_Grayscale8);
    std::vector<int> widths;
    if (page.isNull()) return widths;
    auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    // The staff lines: rows dark at two thirds of the page's width.
    std::vector<int> lines;
    for (int y = 0; y < page.height() && lines.size() < 5; ++y)
      if (dark(page.width() * 2 / 3, y) && (y == 0 || !dark(page.width() * 2 / 3, y - 1))) lines.push_back(y);
    if (lines.size() < 3) return widths;
    const int y = (lines[1] + lines[2]) / 2;
    for (int x = 0; x < page.width();) {
      if (!dark(x, y)) {
        ++x;
        continue;
      }
      int run = 0;
      while (x < page.width() && dark(x, y)) ++x, ++run;
      // A stem: thin, and dark up and down the column through its middle
      // for a staff space and more.
      const int middle = x - run / 2;
      bool upright = run < 30;
      for (int dy = -60; dy <= 60 && upright; ++dy) upright = dark(middle, y + dy);
      if (upright) widths.push_back(run);
    }
    return widths;
  };
  const std::vector<int> coarse = stemWidths(300), fine = stemWidths(1200);
  ASSERT_EQ(coarse.size(), 6u);
  ASSERT_EQ(fine.size(), 6u);
  EXPECT_NEAR(coarse[5], fine[5], 1) << "bar line";
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(coarse[k], fine[k], 1) << "stem " << k;
    EXPECT_NEAR(fine[k], fine[0], 1) << "stem " << k;
  }
  // 0.72 points: 6 pixels at 600 dpi.
  EXPECT_NEAR(fine[0], 6, 1);
}

// Part labels of a printed page stand clear of the strip at the paper's
// left edge that printers cannot print on (a quarter inch, 18 points): a
// long one is set smaller, or in more lines, but printed whole, on A4 and on
// 16K, whose page lies further left on its paper. The preview shows every
// label whole on its page: its ink starts right of the page picture's left
// edge.
TEST_F(PrintingWindowTest, PrintedPartLabelsStayInsideThePapersMargin) {
  struct Case {
    const char* paper;
    const char* option;
  } const cases[] = {{"A4", "Option1(0)"}, {"16K", "Option1(1)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    MainWindow& w = StartWithScore(15);
    Trigger(w, "dysz");
    QDialog* setup = PageSetupWindow();
    ASSERT_NE(setup, nullptr);
    Click(*setup, c.option);
    setup->close();
    Sz(451) = 4;
    const char* labels[] = {"长笛", "单簧管", "Violin", "打击乐"};
    for (int k = 0; k < 4; ++k) PartNames(k) = labels[k];
    const QString pdf = QString::fromStdString(Pdf("labels") + c.paper + ".pdf");
    QueueStartPage("0");
    QueuePrinterDialog(pdf);
    Trigger(w, "精密打印");
    const QString box = QString::fromStdString(RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    // The words left of the staves (which begin half an inch in), in order.
    const QRegularExpression word("<word xMin=\"([-0-9.]+)\" yMin=\"[-0-9.]+\" xMax=\"([-0-9.]+)\" yMax=\"[-0-9.]+\">([^<]*)</word>");
    QString left;
    for (auto it = word.globalMatch(box); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (m.captured(2).toDouble() > 45) continue;
      EXPECT_GE(m.captured(1).toDouble(), 18.0) << m.captured(3).toStdString();
      left += m.captured(3);
    }
    EXPECT_EQ(left.toStdString(), "长笛单簧管Violin打击乐") << box.toStdString();

    // The printed page's ink: nothing in the strip at the paper's edge.
    const QString prefix = QString::fromStdString(Pdf("labels") + c.paper);
    RunTool("pdftoppm", {"-r", "150", "-gray", "-f", "1", "-l", "1", pdf, prefix});
    const QImage printed = QImage(prefix + "-1.pgm").convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(printed.isNull());
    int strip = 0;
    for (int y = 0; y < printed.height(); ++y)
      for (int x = 0; x < 150 / 4; ++x) strip += qGray(printed.pixel(x, y)) < 192;
    EXPECT_EQ(strip, 0) << "ink at the paper's edge";

    // The preview's page: the labels' ink starts right of its left edge.
    Trigger(w, "dyyp");
    ASSERT_NE(PreviewWindow(), nullptr);
    const QImage shown = PreviewPicture().Image().convertToFormat(QImage::Format_Grayscale8);
    int edge = 0;
    for (int y = 0; y < shown.height(); ++y) edge += qGray(shown.pixel(0, y)) < 192;
    EXPECT_EQ(edge, 0) << "ink on the preview page's left edge";
    Click(*PreviewWindow(), "Command1");
    for (auto& n : PartNames) n.clear();
    CloseEditor();
    ResetAppState();
  }
}

// "标题字体9" of the page set-up: the chosen font is the title's on the
// preview and in the printed PDF (its face and its size).
TEST_F(PrintingWindowTest, TitleFontOfThePageSetupIsTheTitlesInPreviewAndPrint) {
  MainWindow& w = StartWithScore(7);
  ScoreTitle = "Tonvale Title";
  auto printed = [&w, this](const char* name) {
    const QString pdf = QString::fromStdString(Pdf(name));
    QueueStartPage("0");
    QueuePrinterDialog(pdf);
    Trigger(w, "精密打印");
    return pdf;
  };
  // The height of the title's box in the PDF's text, in points.
  auto titleHeight = [](const QString& pdf) {
    const QString box = QString::fromStdString(RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    const QRegularExpression word("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Tonvale</word>");
    const QRegularExpressionMatch m = word.match(box);
    return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : 0.0;
  };
  auto chooseTitleFont = [&w, this](int size) {
    Trigger(w, "dysz");
    QDialog* d = PageSetupWindow();
    ASSERT_NE(d, nullptr);
    QueueDialogScript([size](QDialog& f) {
      auto* fonts = qobject_cast<QFontDialog*>(&f);
      ASSERT_NE(fonts, nullptr);
      QFont font("DejaVu Sans");
      font.setPointSize(size);
      fonts->setCurrentFont(font);
      fonts->accept();
    });
    Click(*d, "Command10(0)");
    d->close();
    EXPECT_EQ(TextStyles.Entry[1].Name, "DejaVu Sans");
    EXPECT_EQ(TextStyles.Entry[1].Size, size);
  };

  // The dialog opens on the title's face: OK alone keeps it.
  Trigger(w, "dysz");
  ASSERT_NE(PageSetupWindow(), nullptr);
  QueueDialogScript([](QDialog& f) { qobject_cast<QFontDialog*>(&f)->accept(); });
  Click(*PageSetupWindow(), "Command10(0)");
  PageSetupWindow()->close();
  const QString plain = printed("title plain.pdf");
  Trigger(w, "dyyp");
  const QImage previewBefore = PreviewPicture().Image().copy();
  Click(*PreviewWindow(), "Command1");
  const std::string plainFonts = RunTool("pdffonts", {plain});
  EXPECT_EQ(plainFonts.find("DejaVuSans"), std::string::npos) << plainFonts;
  EXPECT_NE(plainFonts.find("NotoSerifCJKsc-Regular"), std::string::npos) << plainFonts;

  chooseTitleFont(20);
  const QString chosen = printed("title chosen.pdf");
  const std::string fonts = RunTool("pdffonts", {chosen});
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  chooseTitleFont(30);
  const QString larger = printed("title larger.pdf");
  ASSERT_GT(titleHeight(chosen), 0);
  EXPECT_NEAR(titleHeight(larger) / titleHeight(chosen), 1.5, 0.05);

  // The preview's title band changes with it; the staves below do not.
  Trigger(w, "dyyp");
  const QImage& previewAfter = PreviewPicture().Image();
  EXPECT_NE(Ink(previewAfter, 50, 110), Ink(previewBefore, 50, 110));
  EXPECT_EQ(Ink(previewAfter, 150, 1000), Ink(previewBefore, 150, 1000));
  Click(*PreviewWindow(), "Command1");
}

// The tab strip: "屏幕设置" shows the page set-up modally, "排版效果" the
// preview, "打印乐曲" the precise print.
TEST_F(PrintingWindowTest, TabStripOpensPageSetupPreviewAndPrint) {
  MainWindow& w = StartWithScore(7);
  auto clickTab = [&w](int t) { QTest::mouseClick(w.Tabs(), Qt::LeftButton, {}, w.Tabs()->tabRect(t).center()); };
  clickTab(1);
  EXPECT_EQ(DialogsRun(), std::vector<std::string>{"SeZiWindow"});
  clickTab(2);
  ASSERT_NE(PreviewWindow(), nullptr);
  Click(*PreviewWindow(), "Command1");
  DialogsRun().clear();
  QueueStartPage("0");
  clickTab(0);
  EXPECT_EQ(DialogsRun(), (std::vector<std::string>{"指定页码", "CmDialog1"}));
}

// "输出图片": GIF or BMP into the pictures folder through the save dialog.
TEST_F(PrintingWindowTest, PictureExportWritesGifOrBmpAndReportsFailures) {
  MainWindow& w = StartWithScore(7);
  Trigger(w, "dyyp");
  QWidget* preview = PreviewWindow();
  ASSERT_NE(preview, nullptr);
  struct Case {
    const char* name;
    int format;  // the answer to the format question
    std::optional<std::string> path;
    bool written;
    std::string lastBox;
  };
  const std::string gif = TestFolder() + "page.gif", bmp = TestFolder() + "page.bmp";
  const Case cases[] = {
      {"gif", kYes, gif, true, "已经保留到" + gif},
      {"bmp", kNo, bmp, true, "已经保留到" + bmp},
      {"cancel", kCancel, gif, false, ""},
      {"gif dialog cancelled", kYes, std::nullopt, false, ""},
      {"gif unwritable", kYes, std::string("/nonexistent-folder/page.gif"), false,
       "保存失败！这个文件夹不存在或者不能写入，请另选一个文件夹。"},
      {"bmp unwritable", kNo, std::string("/nonexistent-folder/page.bmp"), false,
       "保存失败！这个文件夹不存在或者不能写入，请另选一个文件夹。"},
  };
  for (const Case& c : cases) {
    QFile::remove(QString::fromStdString(gif));
    QFile::remove(QString::fromStdString(bmp));
    Boxes().shown.clear();
    Boxes().answers = {c.format};
    Dialogs().shown.clear();
    Dialogs().answers = {c.path};
    Click(*preview, "Command2");
    ASSERT_FALSE(Boxes().shown.empty()) << c.name;
    EXPECT_EQ(Boxes().shown[0].prompt, "选“是”保存为GIF格式,选“否”保存为BMP格式");
    EXPECT_EQ(Boxes().shown[0].title, "保存格式选择");
    if (c.format == kCancel) {
      EXPECT_EQ(Boxes().shown.size(), 1u);
      EXPECT_TRUE(Dialogs().shown.empty());
      continue;
    }
    ASSERT_EQ(Dialogs().shown.size(), 1u) << c.name;
    const std::string preset = Dialogs().shown[0].FileName;
    EXPECT_NE(preset.find(c.format == kYes ? "作曲图片 0.gif" : "作曲图片 0.bmp"), std::string::npos) << preset;
    EXPECT_TRUE(Dialogs().shown[0].Save);
    if (c.written) {
      const QImage read(QString::fromStdString(*c.path));
      ASSERT_FALSE(read.isNull()) << c.name;
      EXPECT_EQ(read.size(), PreviewPicture().Image().size());
      EXPECT_GT(Ink(read, 150, 1000), 2000);
    }
    if (!c.lastBox.empty()) {
      EXPECT_EQ(Boxes().shown.back().prompt, c.lastBox) << c.name;
    } else {
      EXPECT_EQ(Boxes().shown.size(), 2u) << c.name;  // the question and the note on waiting
    }
    if (c.written && c.format == kYes)
      EXPECT_EQ(Boxes().shown[Boxes().shown.size() - 2].prompt.rfind("保存成功！\n时间：", 0), 0u);
  }
}

// "万能打印" prints the page picture, nothing when its dialog is cancelled.
TEST_F(PrintingWindowTest, PicturePrintOnlyWhenTheDialogIsAccepted) {
  MainWindow& w = StartWithScore(7);
  Trigger(w, "dyyp");
  QWidget* preview = PreviewWindow();
  ASSERT_NE(preview, nullptr);
  const QString cancelled = QString::fromStdString(Pdf("cancelled.pdf"));
  QueueDialogScript([cancelled](QDialog& d) {
    qobject_cast<QPrintDialog*>(&d)->printer()->setOutputFileName(cancelled);
    d.reject();
  });
  Click(*preview, "Command4");
  EXPECT_FALSE(QFile::exists(cancelled));
  const QString pdf = QString::fromStdString(Pdf("picture.pdf"));
  QueuePrinterDialog(pdf);
  Click(*preview, "Command4");
  EXPECT_NE(RunTool("pdfinfo", {pdf}).find("Pages:           1"), std::string::npos);
}

// Button "a24": the duration check on and off; while on, the bar lines of
// bars whose beats are wrong are red.
TEST_F(PrintingWindowTest, DurationCheckButtonMarksWrongBarsInRed) {
  MainWindow& w = Start();
  // A full 4/4 bar, then a bar one beat long (a short first bar would be a
  // pickup).
  auto put = [](int column, int row, int code) {
    ScoreCell& cell = Cells(column, row, 0);
    cell.符号类别 = static_cast<int16_t>(code);
    cell.增减时线 = 12;
    Cells(column, 46, 0).符号类别 += 1;
  };
  for (int c = 3; c <= 6; ++c) put(c, 26, 5);
  put(7, 45, 4);
  put(9, 26, 5);
  put(12, 45, 4);
  QAction* action = w.ButtonAction("a24");
  ASSERT_NE(action, nullptr);
  QWidget* button = w.Toolbar(0)->widgetForAction(action);
  ASSERT_NE(button, nullptr);
  auto redPixels = [] {
    return MainPicturePixels([](QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; });
  };
  const Single before = Sz(1126);
  QTest::mouseClick(button, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Sz(1126), 1 - before);
  EXPECT_TRUE(Controls.Button("a24").Pressed);
  EXPECT_EQ(Cells.Read(7, 45, 0).Velocity, 0);
  EXPECT_EQ(Cells.Read(12, 45, 0).Velocity, 1);
  EXPECT_GT(redPixels(), 20);
  QTest::mouseClick(button, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Sz(1126), before);
  EXPECT_FALSE(Controls.Button("a24").Pressed);
  EXPECT_EQ(redPixels(), 0);
}

// A print into a PDF file that the system will not let be written whole (a
// full disk, a file-size limit), through "精密打印" and the preview's
// "万能打印" and the real printer dialog: the user is told why, as the other
// writers tell it, the older file of that name keeps its bytes and nothing
// the printer began is left beside it.
TEST_F(PrintingWindowTest, APrintIntoAFileThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
  struct Print {
    const char* name;
    std::function<void(MainWindow&, const QString& pdf)> run;
  } prints[] = {
      {"精密打印",
       [this](MainWindow& w, const QString& pdf) {
         QueueStartPage("0");
         QueuePrinterDialog(pdf);
         Trigger(w, "精密打印");
       }},
      {"万能打印",
       [this](MainWindow& w, const QString& pdf) {
         Trigger(w, "dyyp");
         QWidget* preview = PreviewWindow();
         ASSERT_NE(preview, nullptr);
         QueuePrinterDialog(pdf);
         Click(*preview, "Command4");
       }},
  };
  for (const FailureKind kind : AvailableFailureKinds()) {
    for (const Print& print : prints) {
      SCOPED_TRACE(std::string(print.name) + ", " + FailureKindName(kind));
      MainWindow& w = StartWithScore(23);
      const std::string folder = TestFolder() + "disk";
      const QString pdf = QString::fromStdString(folder + "/score.pdf");
      {
        std::unique_ptr<SmallDisk> disk;
        if (kind == FailureKind::FullDisk) {
          disk = std::make_unique<SmallDisk>(folder);
          ASSERT_TRUE(disk->Mounted());
        }
        QDir().mkpath(QString::fromStdString(folder));
        {
          QFile old(pdf);
          ASSERT_TRUE(old.open(QIODevice::WriteOnly));
          old.write("%PDF-1.4 an older print");
        }
        if (disk) disk->Fill();
        Boxes().shown.clear();
        {
          std::unique_ptr<FileSizeLimit> limit;
          if (kind == FailureKind::FileSizeLimit) limit = std::make_unique<FileSizeLimit>(4096);
          print.run(w, pdf);
        }
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "%PDF-1.4 an older print");
        QStringList left = QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(".filler");
        EXPECT_EQ(left, QStringList{"score.pdf"});
      }
      const std::string cause = kind == FailureKind::FullDisk
                                    ? "磁盘已满，请腾出磁盘空间，或者保存到别的磁盘上。"
                                    : "文件太大，超出了本系统允许的文件大小，请放宽文件大小的限制（ulimit -f），或者保存到别的磁盘上。";
      ASSERT_FALSE(Boxes().shown.empty());
      EXPECT_EQ(Boxes().shown.back().prompt,
                "PDF文件写入失败，文件“" + pdf.toStdString() + "”没有保存，原有文件保持不变。" + cause);
      CloseEditor();
      ResetAppState();
      ClearQuitRequest();
    }
  }
}

}  // namespace
