// Printing and the page picture of the preview: the pages of the score, the
// print run that draws them on the printer or the preview picture, the size
// of the preview picture and its scroll bars, and the dialog "打印前设置"
// that asks for the number added to the printed page numbers.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Paper height from the paper setting Sz(kPaper16K): 16845 (A4), 15313 (16K).
void SetPageSize();
// Fills PageTable and CurrentPage with the pages of the lines up to the end
// of the system that holds the score's last music or text (one page for an
// empty score); leaves Sz(kFirstShown) at the last page's first line.
void PaginateLines();
// The highest page index that pagination gives the score as it stands
// (Sz(kFirstShown) and CurrentPage are left as they were).
int HighestPageIndex();
// The text printed as the page number n: " 第 3页", " 第-2页".
std::string PageNumberText(int32_t n);

// Where a print run ends without printing: the printer dialog was cancelled.
struct PrintCancelled {};
// A print run that failed (no printer, a file that cannot be written).
struct PrintFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The printer side of a print run, installed by the print windows: the
// start-page dialog, the printer dialog (pages counted from 0) and the
// paper's pages.
struct PrinterSide {
  // Shows "打印前设置" modally; false when it was left without "确定"
  // (the print is then cancelled).
  bool (*AskStartPage)() = nullptr;
  // Shows the printer dialog offering pages 0..highest; false on Cancel.
  // Gives the chosen pages and how many copies this run must draw itself.
  bool (*ChoosePages)(int highest, int& first, int& last, int& copies) = nullptr;
  // Starts the next paper page (never before the first).
  void (*NewPage)() = nullptr;
  // False when the printer cannot take the document.
  bool (*Begin)() = nullptr;
};
extern PrinterSide Printer;

// The print run of PrintMode 1 (printer) or 4 (preview, page Sz(kPreviewPage))
// on OutputTarget. The screen layout is restored at its end in every case.
// Throws PrintFailed when it could not print.
void PrintScore();

// The preview window's picture and window sizes in twips and its scroll
// bars, as SizePreviewPage sets them.
namespace printshow {
struct Sizes {
  int PictureWidth = 11910, PictureHeight = 16845;
  int WindowWidth = 12000, WindowHeight = 15000;
  int HScrollMax = 0, HScrollLargeChange = 1;
  int VScrollMax = 0, VScrollLargeChange = 1;
};
extern Sizes Picture;
}  // namespace printshow
void SizePreviewPage();

// The dialog "打印前设置".
namespace 指定页码 {
// Added to the printed page numbers; kept between print runs.
extern int32_t StartPageNumber;
extern std::string Text1;  // the number field ("0" at first)
void Text1_Change(const std::string& text);
void OKButton_Click();
void CancelButton_Click();
}  // namespace 指定页码
