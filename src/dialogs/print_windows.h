// The windows of printing: the print and preview commands of the main
// window, the start-page dialog and the printer dialog of a print run, the
// preview window "打印预览与设置" with its picture export, and the page
// set-up window "页面设置".
#pragma once

#include <string>

// Index in Sz of the page the preview shows.
inline constexpr int kPreviewPage = 1176;  // the page shown in the print preview

class QDialog;
class QWidget;
class ImageSurface;

// Installs the printer side of the print run; mainWindowShown hides or shows
// the main window.
void InstallPrintWindows(void (*mainWindowShown)(bool shown));
// Destroys the preview and page set-up windows.
void ClosePrintWindows();

// "打印预览与排版": the page Sz(kPreviewPage) drawn into the preview picture, the
// preview window shown (unless its refresh asked, Sz(kPreviewRefresh) = 1).
void PreviewCommand();
// "精密打印": start page, printer dialog, the chosen pages on the printer.
void PrintCommand();
// "万能打印" of the file menu: the note on picture printing, then the preview.
void UniversalPrintCommand();
// "输出EPS": the note on printing to PDF (no EPS file is written), then the
// precise print.
void EpsCommand();

// The page picture of the preview (twips, 15 to a pixel).
ImageSurface& PreviewPicture();
// The preview window while it is open (nullptr otherwise).
QWidget* PreviewWindow();
// Closes the preview window: the main window shows line 0 again.
void UnloadPreview();

// The page set-up window: shown modeless ("页面设置") or modally.
void ShowPageSetup(bool modal);
// Closes the page set-up window when it is open.
void UnloadPageSetup();
// The page set-up window while it is open (nullptr otherwise).
QDialog* PageSetupWindow();

// The preview's buttons.
namespace printshow {
void Command1_Click();  // "返回"
void Command2_Click();  // "输出图片"
void Command3_Click();  // "设置"
void Command4_Click();  // "万能打印"
void Command5_Click();  // "打印"
void Command6_Click();  // "复制图片"
void Command8_Click();  // "下页"
void Command9_Click();  // "上页"
}  // namespace printshow
