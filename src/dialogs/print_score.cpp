#include "dialogs/print_score.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "dialogs/new_score_wizard.h"
#include "dialogs/page_setup_state.h"
#include "dialogs/print_windows.h"
#include "engraving/line_room.h"
#include "engraving/redraw_score.h"
#include "model/bar_numbers.h"
#include "model/cell_routines.h"
#include "model/layout_values.h"
#include "model/line_map.h"
#include "model/option_settings.h"
#include "model/page_coordinates.h"
#include "model/page_settings.h"
#include "model/page_table.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/window_hooks.h"
#include "playback/change_marks.h"
#include "playback/score_compiler.h"
#include "platform/ink_tag.h"
#include "platform/image_surface.h"
#include "platform/surfaces.h"
#include "platform/vb.h"

PrinterSide Printer;

namespace printshow {
Sizes Picture;
}

namespace 指定页码 {
int32_t StartPageNumber = 0;
std::string Text1 = "0";

void Text1_Change(const std::string& text) {
  Text1 = text;
  StartPageNumber = vb::CLng(vb::Val(text));
}

void OKButton_Click() { StartPageNumber = vb::CLng(vb::Val(Text1)); }

void CancelButton_Click() { StartPageNumber = 0; }
}  // namespace 指定页码

namespace {

// The line spacing of a printed page: the page's margin more than the
// window's between every two lines.
int32_t PrintedLineSpacing() {
  return static_cast<int32_t>(Sz(kLineSpacingAdjust)) + BaseLineSpacing + PageMarginY;
}

constexpr int kPageBottomClear = 1400;

int LastLine() { return vb::CLng(Sz(kLastLineIndex)); }

// The empty-line mark of every line 0..Sz(kLastLineIndex).
void SetEmptyLineMarks(uint8_t mark) {
  for (int line = 0; line <= LastLine(); ++line)
    if (Cells.Contains(FirstColumn - 1, kBarRow, line)) Cells.SetVelocity(FirstColumn - 1, kBarRow, line, mark);
}

// The layout a print run changes, as it was before the run.
struct ScreenLayout {
  Single FirstLine = 0;
  int32_t OriginX = 0, OriginY = 0, CentringX = 0;
  Surface* Window = nullptr;
};

ScreenLayout Remember() { return {Sz(kFirstShown), PageOriginX, PageOriginY, ViewOffsetX, MainSurface}; }

// What the page pass draws on the window while it draws a page: nothing. It
// measures texts as the window does (15 twips to a pixel), for the pass
// places some texts by the window's measure; the window is drawn anew when
// the run ends.
ImageSurface& WindowWhilePrinting() {
  static ImageSurface measuring;
  return measuring;
}

// The last display position that the pages show: the end of the system
// whose lines hold the score's last music or text, the first system's end
// when nothing is written yet. Empty lines after it would only make empty
// pages.
int LastPrintedPosition() {
  const int last = std::clamp(LastLine(), 0, static_cast<int>(LineMap.Upper) - 1);
  int p = last;
  while (p > 0 && !LineHoldsContent(LineMap(p))) --p;
  const int parts = std::max(1, vb::CLng(Sz(kVoices)));
  const int system = LineMap(p) / parts;
  while (p < last && LineMap(p + 1) / parts == system) ++p;
  return p;
}

// Step 9 of the run: the screen's layout again, drawn on the main window.
void Restore(const ScreenLayout& before) {
  MainSurface = before.Window;
  Sz(kPrintRunning) = 0;
  Sz(kFirstShown) = before.FirstLine;
  PageOriginY = before.OriginY;
  PageOriginX = before.OriginX;
  Announce(WindowHooks.LinesPlaced);
  LineSpacing = static_cast<int32_t>(Sz(kLineSpacingAdjust)) + BaseLineSpacing;
  ComputeLineHeights();
  PrintFlag = 0;
  PrintCompileFlag = 0;
  LaterPageFlag = 0;
  Sz(kShowBarErrors) = 0;
  SetEmptyLineMarks(0);
  ViewOffsetX = before.CentringX;
  Announce(WindowHooks.PrintEnded);
  RedrawWholePage();
}

void DrawPageNumber(int page) {
  Surface& out = *OutputTarget;
  out.FontName = TextFont;
  out.FontSize = 9 * Zoom;
  out.CurrentX = PageMarginX + 5220;
  out.CurrentY =
      Sz(kLinesPerPage) == 8 ? PageNumberOffsetY + 2 * PageMarginY + 15150 : PageNumberOffsetY - PageMarginY + 15150;
  const double x = out.CurrentX, y = out.CurrentY;
  SeZiWindow::LoadSkip = 1;
  Announce(WindowHooks.LinesPlaced);
  SeZiWindow::LoadSkip = 0;
  out.CurrentX = x;
  out.CurrentY = y;
  NameInk(InkKind::kText, -1, 0, 0);
  out.Print(PageNumberText(指定页码::StartPageNumber + page + 1));
}

// What a page reads of the compile that the run makes once: the values the
// compile leaves in Sz, and the bar checks it writes into the Velocity of
// each line's kBarRow cells (the bar lines' marks and the empty-line mark).
// A page's drawing changes both (the bars carry their marks over to the
// other lines of their system, and the change marks reach Sz), so every page
// gets them back as they were after the compile.
struct CompiledPage {
  CompiledSettings Settings;
  int FirstLine = 0;
  std::vector<size_t> LineStart;  // index into Marks of each line's first
  std::vector<std::pair<int16_t, uint8_t>> Marks;  // (column, Velocity)
};

CompiledPage CompileForPages(int lastPage) {
  // The lines the pages show get the cells every drawn line opens with now,
  // not while their page is drawn: the bar rows then stay as they are from
  // page to page.
  const int lastPosition = PageTable(lastPage).FirstLine + PageTable(lastPage).LineCount - 1;
  for (int p = 0; p <= lastPosition && p <= LineMap.Upper; ++p) GiveLineItsStarts(LineMap(p));
  // The change marks are found by the bar numbers: the bars are numbered as
  // the score stands, as the page pass numbers them.
  KeepBarNumbersCurrent();
  Sz(kShowBarErrors) = 1;
  PrintCompileFlag = 1;
  CompileScore();
  PrintCompileFlag = 0;
  CompiledPage kept;
  kept.Settings = KeepCompiledSettings();
  const int parts = std::max(1, vb::CLng(Sz(kVoices)));
  const int lastLine = std::min(LastLine() + parts, Cells.LineHi());
  for (int line = 0; line <= lastLine; ++line) {
    kept.LineStart.push_back(kept.Marks.size());
    for (const GridPlace& at : std::as_const(Cells).Occupied(line, line, Cells.ColumnLo(), Cells.ColumnHi(), kBarRow, kBarRow))
      kept.Marks.emplace_back(static_cast<int16_t>(at.Column), at.Cell.Velocity);
  }
  kept.LineStart.push_back(kept.Marks.size());
  return kept;
}

// The compile's values again for the page that shows the display positions
// first..last: Sz, and the marks of every line of the systems it shows.
void RestoreCompiledPage(const CompiledPage& kept, int first, int last) {
  RestoreCompiledSettings(kept.Settings);
  const int parts = std::max(1, vb::CLng(Sz(kVoices)));
  const int from = LineMap(std::max(first, 0)) / parts * parts;
  const int to = std::min((LineMap(std::min(last, static_cast<int>(LineMap.Upper))) / parts + 1) * parts - 1,
                          static_cast<int>(kept.LineStart.size()) - 2);
  for (int line = std::max(from, 0); line <= to; ++line)
    for (size_t k = kept.LineStart[line]; k < kept.LineStart[line + 1]; ++k) {
      const auto [column, mark] = kept.Marks[k];
      Cells.SetVelocity(column, kBarRow, line, mark);
    }
}

void DrawPage(int page, const ScreenLayout& before, const CompiledPage& compiled) {
  LineSpacing = PrintedLineSpacing();
  ComputeLineHeights();
  if (Sz(kPaper16K) == 1) PageOriginX = before.OriginX + PageMarginX;
  Announce(WindowHooks.LyricBoxesDue);
  if (Sz(kHidePageNumbers) == 0) DrawPageNumber(page);
  Sz(kFirstShown) = static_cast<Single>(PageTable(page).FirstLine);
  Sezi2::Form_Unload();
  CurrentPage = page;
  LaterPageFlag = 0;
  PageOriginY = before.OriginY;
  Sz(kFirstShown) = static_cast<Single>(PageTable(page).FirstLine);
  RestoreCompiledPage(compiled, PageTable(page).FirstLine,
                      PageTable(page).FirstLine + PageTable(page).LineCount - 1);
  RedrawWholePage();
  LaterPageFlag = 1;
  PageOriginY = before.OriginY;
  PageOriginX = before.OriginX;
}

// Steps 1 to 8. dialogDone turns true once the printer dialog has closed.
void RunPrint(const ScreenLayout& before, bool& dialogDone) {
  ViewOffsetX = 0;
  SetPageSize();
  PaginateLines();
  const int highest = CurrentPage;
  OutputTarget->FontTransparent = true;
  SetEmptyLineMarks(2);
  Sz(kPrintRunning) = 1;
  if (Sz(kLinesPerPage) == 0) Sz(kLinesPerPage) = 8;
  int first = vb::CLng(Sz(kPreviewPage)), last = first, copies = 1;
  if (PrintMode == 1) {
    // "取消" in the start-page dialog cancels the print there.
    if (Printer.AskStartPage && !Printer.AskStartPage()) {
      dialogDone = true;
      throw PrintCancelled{};
    }
    if (!Printer.ChoosePages || !Printer.ChoosePages(highest, first, last, copies)) {
      dialogDone = true;
      throw PrintCancelled{};
    }
    dialogDone = true;
    if (Printer.Begin && !Printer.Begin()) throw PrintFailed("printer");
  }
  // Only pages that pagination produced are drawn.
  first = std::clamp(first, 0, highest);
  last = std::clamp(last, first, highest);
  Announce(WindowHooks.LinesPlaced);
  PrintFlag = 1;
  // One compile for all pages: the score does not change while they are drawn.
  const CompiledPage compiled = CompileForPages(highest);
  if (MainSurface != nullptr) MainSurface = &WindowWhilePrinting();
  bool firstSheet = true;
  for (int copy = 0; copy < std::max(1, copies); ++copy) {
    for (int page = first; page <= last; ++page) {
      if (!firstSheet && Printer.NewPage) Printer.NewPage();
      firstSheet = false;
      DrawPage(page, before, compiled);
    }
  }
}

}  // namespace

void SetPageSize() {
  if (Sz(kPaper16K) == 0) PageHeight = 16845;
  else if (Sz(kPaper16K) == 1) PageHeight = 15313;
}

void PaginateLines() {
  // Every line up to the last in use has its height, also lines the score
  // grew by since the page was last laid out; the heights the pages will be
  // drawn with, so that a page's last line ends where the pagination saw it.
  BuildLineMap();
  const int32_t windowSpacing = LineSpacing;
  const auto windowRoom = LineRoomAbove;
  LineSpacing = PrintedLineSpacing();
  ComputeLineHeights();
  Sz(kFirstShown) = 0;
  CurrentPage = 0;
  PageTable(0).FirstLine = 0;
  const int last = LastPrintedPosition();
  // The room between lines that the pages will be drawn with; a page's first
  // line has none above it, and the line after it is measured from it.
  WorkOutLineRoom(0, last + 1);
  for (int i = 0; i <= last; ++i) {
    const double y = YFromRowLine(kBottomPitchRow, i);
    if (y > PageHeight - kPageBottomClear && i > vb::CLng(Sz(kFirstShown)) && PageTable.InRange(CurrentPage + 1)) {
      PageRecord& r = PageTable(CurrentPage);
      r.EndLine = i;
      r.LineCount = i - vb::CLng(Sz(kFirstShown));
      Sz(kFirstShown) = static_cast<Single>(i);
      ++CurrentPage;
      PageTable(CurrentPage).FirstLine = i;
      WorkOutLineRoom(i, i + 1);
    }
  }
  // The last page ends with the last line it shows.
  PageRecord& r = PageTable(CurrentPage);
  r.EndLine = last;
  r.LineCount = last - r.FirstLine + 1;
  LineSpacing = windowSpacing;
  ComputeLineHeights();
  LineRoomAbove = windowRoom;
}

int HighestPageIndex() {
  const Single firstLine = Sz(kFirstShown);
  const int32_t page = CurrentPage;
  const int32_t height = PageHeight;
  SetPageSize();
  PaginateLines();
  const int highest = CurrentPage;
  Sz(kFirstShown) = firstLine;
  CurrentPage = page;
  PageHeight = height;
  return highest;
}

std::string PageNumberText(int32_t n) { return " 第" + vb::Str(n) + "页"; }

void SizePreviewPage() {
  printshow::Sizes& s = printshow::Picture;
  if (Sz(kPaper16K) == 0) {
    s.PictureWidth = 11910;
    s.PictureHeight = 16845;
  } else if (Sz(kPaper16K) == 1) {
    s.PictureWidth = 11060;
    s.PictureHeight = 15313;
  }
  s.VScrollMax = vb::CInt(s.PictureHeight - s.WindowHeight + 1500.0);
  s.HScrollLargeChange = vb::CInt((s.PictureWidth - 80) / 30.0);
  s.HScrollMax = vb::CInt(static_cast<double>(s.PictureWidth - s.WindowWidth));
  s.VScrollLargeChange = vb::CInt((s.PictureHeight - 970) / 30.0);
}

void PrintScore() {
  const ScreenLayout before = Remember();
  for (int attempt = 0;; ++attempt) {
    bool dialogDone = false;
    try {
      RunPrint(before, dialogDone);
      Restore(before);
      return;
    } catch (const PrintCancelled&) {
      Restore(before);
      return;
    } catch (const std::exception& e) {
      // Until the printer dialog has closed, the run starts once more from
      // the layout it found; after it, or the second time, it ends.
      Restore(before);
      if (dialogDone || attempt >= 1) throw PrintFailed(e.what());
    }
  }
}
