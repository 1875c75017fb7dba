// A 20-page score (160 lines of one voice, notes and bar lines on every
// line, a heading) printed into a PDF file through the print run, each
// iteration one whole print job of all pages.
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

void BM_PrintTwentyPagesToPdf(benchmark::State& state) {
  BuildScore();
  const QString pdf = QDir::temp().filePath("tonvale_print_bench.pdf");
  Printer.AskStartPage = [] { return true; };
  Printer.ChoosePages = [](int highest, int& first, int& last, int& copies) {
    first = 0;
    last = highest;
    copies = 1;
    return true;
  };
  Printer.Begin = [] { return Page->BeginDoc(); };
  Printer.NewPage = [] { Page->NewPage(); };
  int pages = 0;
  for (auto _ : state) {
    ThePrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ThePrinter->setOutputFormat(QPrinter::PdfFormat);
    ThePrinter->setOutputFileName(pdf);
    ThePrinter->setFullPage(true);
    Page = std::make_unique<PrinterSurface>(ThePrinter.get());
    OutputTarget = Page.get();
    PrintMode = 1;
    PrintScore();
    Page->EndDoc();
    pages = CurrentPage + 1;
    OutputTarget = MainSurface;
    Page.reset();
    ThePrinter.reset();
  }
  state.counters["pages"] = pages;
  if (qEnvironmentVariableIsEmpty("KEEP")) QFile::remove(pdf);
}
BENCHMARK(BM_PrintTwentyPagesToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
