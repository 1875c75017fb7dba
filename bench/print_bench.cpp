// Printing into a PDF file through the print run, each iteration one whole
// print job of all pages:
//  - a 20-page score (160 lines of one voice, notes and bar lines on every
//    line, a heading);
//  - the first 100, 500 and all 1982 lines of the longest score (four-voice
//    systems, lyrics, arcs, texts), with the cost of one page beside the
//    cost of the job: the cost of a page must not grow with the score.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <memory>

#include "app/init_defaults.h"
#include "dialogs/print_score.h"
#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/message_texts.h"
#include "model/new_score.h"
#include "model/page_table.h"
#include "model/score_tables.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "platform/printer_surface.h"
#include "platform/surfaces.h"
#include "long_score.h"

namespace {

constexpr int kLastLine = 159;

std::unique_ptr<QPrinter> ThePrinter;
std::unique_ptr<PrinterSurface> Page;

void BuildScore() {
  SetMessageTexts();
  InitDefaults();
  NewScore();
  GrowScoreLines(kLastLine);
  ScoreTitle = "Twenty pages";
  for (int line = 0; line <= kLastLine; ++line)
    for (int c = FirstNoteColumn; c < ColumnsPerRow; ++c) {
      if ((c - FirstColumn) % 14 == 12) {
        Cells(c, 45, line).符号类别 = 4;
      } else {
        ScoreCell& note = Cells(c, 17 + (c * 3 + line) % 12, line);
        note.符号类别 = 5;
        note.增减时线 = 24;
      }
      Cells(c, 46, line).符号类别 = 1;
    }
}

// One print job of every page into a PDF file; the pages it printed.
int PrintAllPagesToPdf(const QString& pdf) {
  Printer.AskStartPage = [] { return true; };
  Printer.ChoosePages = [](int highest, int& first, int& last, int& copies) {
    first = 0;
    last = highest;
    copies = 1;
    return true;
  };
  Printer.Begin = [] { return Page->BeginDoc(); };
  Printer.NewPage = [] { Page->NewPage(); };
  ThePrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  ThePrinter->setOutputFormat(QPrinter::PdfFormat);
  ThePrinter->setOutputFileName(pdf);
  ThePrinter->setFullPage(true);
  Page = std::make_unique<PrinterSurface>(ThePrinter.get());
  OutputTarget = Page.get();
  PrintMode = 1;
  PrintScore();
  Page->EndDoc();
  OutputTarget = MainSurface;
  Page.reset();
  ThePrinter.reset();
  return CurrentPage + 1;
}

void ReportPages(benchmark::State& state, int pages) {
  state.counters["pages"] = pages;
  // Seconds of one page, shown in milliseconds by the counter's prefix.
  state.counters["per_page"] = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PrintTwentyPagesToPdf(benchmark::State& state) {
  BuildScore();
  const QString pdf = QDir::temp().filePath("tonvale_print_bench.pdf");
  int pages = 0;
  for (auto _ : state) pages = PrintAllPagesToPdf(pdf);
  ReportPages(state, pages);
  if (qEnvironmentVariableIsEmpty("KEEP")) QFile::remove(pdf);
}
BENCHMARK(BM_PrintTwentyPagesToPdf)->Unit(benchmark::kMillisecond);

// The first state.range(0) lines of the longest score.
void BM_PrintLongScoreToPdf(benchmark::State& state) {
  SetMessageTexts();
  InitDefaults();
  BuildLongScore(static_cast<int>(state.range(0)) - 1);
  const QString pdf = QDir::temp().filePath("tonvale_print_long_bench.pdf");
  int pages = 0;
  for (auto _ : state) pages = PrintAllPagesToPdf(pdf);
  ReportPages(state, pages);
  if (qEnvironmentVariableIsEmpty("KEEP")) QFile::remove(pdf);
}
BENCHMARK(BM_PrintLongScoreToPdf)->Arg(100)->Arg(500)->Arg(kLongScoreLastLine + 1)->Unit(benchmark::kMillisecond);

}  // namespace
