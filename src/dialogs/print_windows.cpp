/*
 * Runs the print and preview commands and owns the windows and drawing surfaces they use. Both
 * commands set PrintMode and OutputTarget and then call PrintScore; a printer run comes back into
 * this code through the hooks that InstallPrintWindows puts into Printer, so installing has to
 * come first. ThePrinter and PrinterPage exist for the length of one PrintCommand, while the page
 * picture outlives the preview window and feeds the preview, the picture files, the clipboard and
 * the picture print. PreviewCommand loads its window before it sizes the page, because loading
 * records the window's size in printshow::Picture.
 */
#include "dialogs/print_windows.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "dialogs/dialog_texts.h"
#include "dialogs/dialog_window_parts.h"
#include "dialogs/dialog_windows.h"
#include "dialogs/gif_writer.h"
#include "dialogs/print_score.h"
#include "engraving/redraw_score.h"
#include "model/glyph_atlas.h"
#include "model/layout_values.h"
#include "model/message_texts.h"
#include "model/option_settings.h"
#include "model/page_settings.h"
#include "model/page_table.h"
#include "model/player_flags.h"
#include "model/score_grid.h"
#include "model/score_settings.h"
#include "model/window_hooks.h"
#include "platform/file_dialogs.h"
#include "platform/file_replace.h"
#include "platform/image_surface.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "platform/text_box_guard.h"
#include "platform/plain_file.h"
#include "platform/printer_surface.h"
#include "platform/surfaces.h"
#include "platform/user_paths.h"
#include "platform/vb.h"

namespace {

// Null until InstallPrintWindows sets it and again after ClosePrintWindows, so calls go through
// ShowMainWindow, which checks it.
void (*MainWindowShown)(bool) = nullptr;

void ShowMainWindow(bool shown) {
  if (MainWindowShown) MainWindowShown(shown);
}

constexpr const char* kEpsNote =
    "本系统不生成EPS文件。需要可以任意放大的乐谱图形时，请在接下来的打印对话框里选择打印到PDF文件。"
    "详见“热心帮助”菜单“系统帮助纵览”里的“打印与PDF”一节。";

constexpr const char* kNoPrinterText = "请至少要安装一个打印机驱动程序！控制面板-》打印机和传真-》安装打印机";

// ---- The printer of a print run ----

std::unique_ptr<QPrinter> ThePrinter;
// Holds a plain pointer to ThePrinter, so this surface has to be destroyed before the printer is.
std::unique_ptr<PrinterSurface> PrinterPage;

// 16K paper: 11060 x 15313 twips.
QPageSize PaperOfScore() {
  // Twips are 1/1440 inch, so 16K comes to about 7.68 x 10.63 inches. ExactMatch keeps Qt from
  // swapping this custom size for a standard one that is nearly as large.
  if (Sz(kPaper16K) == 1)
    return QPageSize(QSizeF(11060 / 1440.0, 15313 / 1440.0), QPageSize::Inch, "16K", QPageSize::ExactMatch);
  return QPageSize(QPageSize::A4);
}

// The printer takes the paper of the page set-up, the whole sheet drawn on.
// The printer dialog sets the paper of the printer it ends with (a PDF file
// gets the paper of the locale, US Letter in many), so the paper is set
// again once the dialog has closed.
void UsePaperOfScore(QPrinter& printer) {
  printer.setFullPage(true);
  printer.setPageSize(PaperOfScore());
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

// The dialog "打印前设置"; true when it was closed with "确定".
bool AskStartPage() {
  // Edits reach 指定页码::Text1_Change as they are typed, not when the dialog closes. Leaving the
  // dialog by its title bar gives a result other than Accepted, so it counts as a cancel.
  Dialog d("指定页码");
  d.setWindowTitle("打印前设置");
  auto* layout = new QVBoxLayout(&d);
  auto* label = new QLabel(&d);
  label->setObjectName("Label1");
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* field = new QLineEdit(QString::fromStdString(指定页码::Text1), &d);
  KeepOnOneLine(field);
  field->setObjectName("Text1");
  layout->addWidget(field);
  auto* ok = Button(&d, "OKButton", "");
  auto* cancel = Button(&d, "CancelButton", "");
  layout->addWidget(ok);
  layout->addWidget(cancel);
  // The label and both buttons are created without text; ApplyTexts finds them by object name, so
  // the names set above must match those in SetPageNumberTexts.
  ApplyTexts(d, SetPageNumberTexts());
  QObject::connect(field, &QLineEdit::textChanged, &d,
                   [](const QString& t) { 指定页码::Text1_Change(t.toStdString()); });
  QObject::connect(ok, &QPushButton::clicked, &d, [&d] {
    指定页码::OKButton_Click();
    d.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &d, [&d] {
    指定页码::CancelButton_Click();
    d.reject();
  });
  d.adjustSize();
  CentreOnScreen(d);
  RunModal(d);
  return d.result() == QDialog::Accepted;
}

// The printer dialog; its pages count from 1, the run's from 0.
bool ChoosePages(int highest, int& first, int& last, int& copies) {
  // Without a printer the answer is the same as for Cancel. The outputs are written only after the
  // dialog was accepted, so a caller must not read them after false.
  if (!ThePrinter) return false;
  QPrintDialog dialog(ThePrinter.get());
  dialog.setObjectName("CmDialog1");
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  // With highest = 4 the dialog offers pages 1 to 5.
  dialog.setMinMax(1, highest + 1);
  dialog.setFromTo(1, highest + 1);
  ThePrinter->setPrintRange(QPrinter::AllPages);
  RunModal(dialog);
  if (dialog.result() != QDialog::Accepted) return false;
  UsePaperOfScore(*ThePrinter);
  first = 0;
  last = highest;
  // A choice of pages 2 to 4 gives first = 1 and last = 3. The maximum keeps last from falling
  // below first, so a reversed range still prints its first page.
  if (ThePrinter->printRange() == QPrinter::PageRange && ThePrinter->fromPage() >= 1) {
    first = ThePrinter->fromPage() - 1;
    last = std::max(first, ThePrinter->toPage() - 1);
  }
  // A printer that makes its own copies gets the count; for one that cannot
  // (a PDF file), the run draws the pages that many times.
  copies = 1;
  const int asked = std::max(1, ThePrinter->copyCount());
  if (!ThePrinter->supportsMultipleCopies()) {
    copies = asked;
    // When 3 copies are asked of a PDF file, copies becomes 3 and the printer's own count goes
    // back to 1, so the number is applied in one place and not in both.
    ThePrinter->setCopyCount(1);
  }
  return true;
}

// Called once the printer dialog is accepted. Assigning the new surface destroys the one
// PrintCommand made, to which OutputTarget still points, so OutputTarget must be set again before
// anything is drawn.
bool BeginPrinter() {
  if (!ThePrinter) return false;
  // The dialog may have chosen another printer: the page surface takes its
  // resolution.
  PrinterPage = std::make_unique<PrinterSurface>(ThePrinter.get());
  // Belongs to the surface object, so it has to be set again on each new one.
  PrinterPage->FontTransparent = true;
  OutputTarget = PrinterPage.get();
  return PrinterPage->BeginDoc();
}

void NewPrinterPage() {
  if (PrinterPage) PrinterPage->NewPage();
}

// ---- The preview window ----

ImageSurface& PagePicture() {
  // A function static lives until the program ends, so OutputTarget can keep pointing here after
  // the preview window has been destroyed.
  static ImageSurface picture;
  return picture;
}

// The page picture inside the window, placed by the two scroll bars.
class PageView : public QWidget {
 public:
  explicit PageView(QWidget* parent) : QWidget(parent) { setObjectName("pic1"); }
  // Position of the page's top left corner within the view. The scroll bars lower both values; the
  // starting Top of 500 leaves a strip of about 33 pixels above the page.
  int Left = 0, Top = 500;  // twips
  QImage Backdrop;          // the score's background picture, if any
 protected:
  // The layers are painted from back to front: grey, the background picture at the view's corner,
  // then the page. Dividing by 15 turns twips into pixels, and only the page moves with the scroll
  // bars.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (!Backdrop.isNull()) p.drawImage(0, 0, Backdrop);
    p.drawImage(QPointF(Left / 15.0, Top / 15.0), PagePicture().Image());
  }
};

class PreviewWindowType : public QWidget {
 public:
  PreviewWindowType() : QWidget(nullptr) { setObjectName("printshow"); }
  PageView* View = nullptr;
  QScrollBar* HScroll = nullptr;
  QScrollBar* VScroll = nullptr;
  // While this is true a close event does not run PreviewClosed. ClosePrintWindows sets it so that
  // shutting down neither brings the main window back nor redraws the score.
  bool Closing = false;

 protected:
  void closeEvent(QCloseEvent* e) override;
};

std::unique_ptr<PreviewWindowType> Preview;

// kFirstShown has to be 0 before RedrawWholePage, or the redraw would start at the line the print
// run left there.
void PreviewClosed() {
  ShowMainWindow(true);
  Announce(WindowHooks.ScrollTo, 0);
  Sz(kFirstShown) = 0;
  RedrawWholePage();
}

void PreviewWindowType::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  if (Closing) return;
  Closing = true;
  PreviewClosed();
}

// The window's scroll bars from the sizes that SizePreviewPage set.
void ApplyPreviewSizes() {
  // A page smaller than the window can give a negative maximum; it becomes 0, which leaves the bar
  // nothing to scroll. The page step is kept at 1 or more.
  if (!Preview) return;
  const printshow::Sizes& s = printshow::Picture;
  Preview->HScroll->setRange(0, std::max(0, s.HScrollMax));
  Preview->HScroll->setPageStep(std::max(1, s.HScrollLargeChange));
  Preview->VScroll->setRange(0, std::max(0, s.VScrollMax));
  Preview->VScroll->setPageStep(std::max(1, s.VScrollLargeChange));
  Preview->View->update();
}

// The window's load: captions, page 0, the height of the screen at its top,
// centred across.
void LoadPreviewWindow() {
  Preview = std::make_unique<PreviewWindowType>();
  PreviewWindowType& w = *Preview;
  struct Cmd {
    const char* name;
    const char* text;
    void (*run)();
  };
  // The table order is the order of the buttons from left to right. Entries with an empty text get
  // their caption from SetPreviewTexts further down; Command6 brings its own.
  const Cmd commands[] = {{"Command1", "", printshow::Command1_Click}, {"Command9", "", printshow::Command9_Click},
                          {"Command8", "", printshow::Command8_Click}, {"Command3", "", printshow::Command3_Click},
                          {"Command5", "", printshow::Command5_Click}, {"Command4", "", printshow::Command4_Click},
                          {"Command6", "复制图片", printshow::Command6_Click},
                          {"Command2", "", printshow::Command2_Click}};
  int x = 8;
  for (const Cmd& c : commands) {
    QPushButton* b = Button(&w, c.name, QString::fromUtf8(c.text));
    b->setGeometry(x, 4, 84, 26);
    QObject::connect(b, &QPushButton::clicked, &w, c.run);
    x += 88;
  }
  ApplyTexts(w, SetPreviewTexts());
  Sz(kPreviewPage) = 0;
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                         : QRect(0, 0, 1600, 1000);
  const int height = screen.height();
  // 11910 twips are 794 pixels, so the window is 854 pixels wide, or as wide as the screen when
  // that is less.
  const int width = std::min(screen.width(), 11910 / 15 + 60);
  w.setGeometry(screen.x() + (screen.width() - width) / 2, screen.y(), width, height);
  w.View = new PageView(&w);
  // The button row takes the top 34 pixels and the horizontal bar starts 40 above the bottom. At a
  // height of 1000 the view is 926 high and ends at 960, exactly where the bar begins.
  w.View->setGeometry(0, 34, width - 20, height - 34 - 40);
  w.HScroll = new QScrollBar(Qt::Horizontal, &w);
  w.HScroll->setObjectName("HScroll1");
  w.HScroll->setGeometry(0, height - 40, width - 20, 18);
  w.VScroll = new QScrollBar(Qt::Vertical, &w);
  w.VScroll->setObjectName("VScroll1");
  w.VScroll->setGeometry(width - 20, 34, 18, height - 34 - 46);
  // The bars count in twips, and the page moves against them: a vertical value of 1500 gives Top =
  // -1000, about 67 pixels above the view's edge. The handlers go through the global Preview,
  // which was set at the start of this function.
  QObject::connect(w.HScroll, &QScrollBar::valueChanged, &w, [](int v) {
    Preview->View->Left = -v;
    Preview->View->update();
  });
  QObject::connect(w.VScroll, &QScrollBar::valueChanged, &w, [](int v) {
    Preview->View->Top = 500 - v;
    Preview->View->update();
  });
  // Stored in twips, 15 to a pixel, and needed before SizePreviewPage runs.
  printshow::Picture.WindowWidth = width * 15;
  printshow::Picture.WindowHeight = height * 15;
  for (const char* name : {"Command4", "Command5"}) w.findChild<QPushButton*>(name)->setEnabled(true);
}

// "#,###,##0.0000"
std::string SecondsText(double seconds) {
  // 1234.56789 gives whole = 1234 and frac = 5679, and so "1,234.5679".
  const long long whole = static_cast<long long>(std::floor(seconds));
  int frac = static_cast<int>(std::lround((seconds - static_cast<double>(whole)) * 10000.0));
  long long w = whole;
  // Rounding can reach a full second: 1.99996 gives frac = 10000, which is carried over to make
  // "2.0000" instead of a five-digit fraction.
  if (frac >= 10000) {
    frac -= 10000;
    ++w;
  }
  std::string digits = std::to_string(w);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in "1234" that is at
    // i = 1, with three left.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, ".%04d", frac);
  return grouped + tail;
}

// The save dialog of a page picture: "作曲图片 n" in the pictures folder.
std::optional<std::string> AskPicturePath(const std::string& extension, const std::string& filter) {
  FileDialogRequest r;
  r.Save = true;
  r.Title = "输出图片";
  // The suggested number is kPreviewPage itself, which counts from 0, so the first page is offered
  // as picture 0.
  r.FileName = PicturesDir() + "作曲图片" + vb::Str(Sz(kPreviewPage)) + extension;
  r.Filter = filter;
  return ShowFileDialog(r);
}

// The picture as a BMP file, made whole in memory and then written through
// the temporary file.
WriteFault SaveBmp(const QImage& picture, const std::string& path) {
  // An empty picture or a failed encoding returns before ReplaceFileContents is called, so the
  // file already at the path is left as it was.
  if (picture.isNull()) return WriteFault::WriteError;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP")) return WriteFault::WriteError;
  return ReplaceFileContents(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// The message of a print into a file that the file did not take: what
// happened, in the words of the other writers.
std::string PrintFileFailedText(const std::string& file, WriteFault fault) {
  return "PDF文件写入失败，文件“" + file + "”没有保存，原有文件保持不变。" + WriteFaultText(fault, file);
}

// The message of a picture that was not saved: what happened, when a write
// of the file failed.
void ShowPictureNotSaved(WriteFault fault, const std::string& path) {
  // A file the user chose not to make through a link needs no message.
  if (fault == WriteFault::Declined) return;
  MsgBox("保存失败！" + WriteFaultText(fault, path), kOkOnly + kCritical);
}

// ---- Page set-up (page_setup_window.cpp) ----

}  // namespace

void RunPageSetupWindow(bool modal);
void ClosePageSetupWindow();
QDialog* PageSetupDialog();

// The four hooks are the way a print run reaches the dialogs and the paper; the callback is kept
// for hiding and showing the main window around the preview.
void InstallPrintWindows(void (*mainWindowShown)(bool)) {
  MainWindowShown = mainWindowShown;
  Printer.AskStartPage = AskStartPage;
  Printer.ChoosePages = ChoosePages;
  Printer.Begin = BeginPrinter;
  Printer.NewPage = NewPrinterPage;
}

// Meant for the end of the program: the windows go first, and the callback into the main window is
// dropped last.
void ClosePrintWindows() {
  ClosePageSetupWindow();
  if (Preview) {
    Preview->Closing = true;
    Preview.reset();
  }
  MainWindowShown = nullptr;
}

ImageSurface& PreviewPicture() { return PagePicture(); }

QWidget* PreviewWindow() { return Preview.get(); }

void UnloadPreview() {
  if (Preview) Preview->close();
  Preview.reset();
}

// Does nothing while the score plays. The picture is a shared object, so each call overwrites the
// page drawn before it, and the page drawn is the one in kPreviewPage.
void PreviewCommand() {
  if (Sz(kPlayActive) == 1) return;
  PrintMode = 4;
  ImageSurface& picture = PagePicture();
  OutputTarget = &picture;
  if (!Preview) LoadPreviewWindow();
  // The score's background picture goes behind the window and the page;
  // one that cannot be loaded is left out.
  auto run = [&picture](bool withBackdrop) {
    QImage backdrop;
    if (withBackdrop && !StrSz(kBackgroundPicture).empty()) ReadPictureFile(StrSz(kBackgroundPicture), backdrop);
    Preview->View->Backdrop = backdrop;
    // The order matters: SizePreviewPage sets the picture size that ResizeTwips takes, the
    // backdrop and Cls then prepare the resized picture, and PrintScore draws on it last.
    SizePreviewPage();
    picture.ResizeTwips(printshow::Picture.PictureWidth, printshow::Picture.PictureHeight);
    picture.SetBackdrop(backdrop);
    picture.Cls();
    ApplyPreviewSizes();
    // With kPreviewRefresh at 1 the picture is redrawn without raising the preview or hiding the
    // main window.
    if (Sz(kPreviewRefresh) != 1) {
      Preview->show();
      Preview->raise();
      ShowMainWindow(false);
    }
    PrintScore();
  };
  // If the first run throws, the page is drawn once more without the background picture. A second
  // failure is swallowed, and whatever the picture then holds is shown.
  try {
    run(true);
  } catch (const std::exception&) {
    try {
      run(false);
    } catch (const std::exception&) {
    }
  }
  if (Preview) Preview->View->update();
}

void PrintCommand() {
  if (Sz(kPlayActive) == 1) return;
  // Remembered because the surface set below is destroyed at the end of this function.
  Surface* before = OutputTarget;
  ThePrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  UsePaperOfScore(*ThePrinter);
  PrinterPage = std::make_unique<PrinterSurface>(ThePrinter.get());
  OutputTarget = PrinterPage.get();
  PrintMode = 1;
  bool told = false;
  try {
    PrintScore();
  } catch (const std::exception&) {
    const std::string file = ThePrinter->outputFileName().toStdString();
    const WriteFault fault = PrinterPage ? PrinterPage->FileFault() : WriteFault::None;
    // The cases go from specific to general: a declined file needs no message, a known write fault
    // names its cause, a bare file name says it could not be written, and with no file the fault
    // lies with the printer.
    if (fault == WriteFault::Declined) {
    } else if (fault != WriteFault::None) {
      MsgBox(PrintFileFailedText(file, fault), kOkOnly + kCritical);
    } else if (!file.empty()) {
      MsgBox("无法写入文件：" + file, kOkOnly + kCritical);
    } else {
      MsgBox(kNoPrinterText, kOkOnly);
    }
    told = true;
  }
  // EndDoc runs after a failed run too, to finish the document; told keeps a failure that was
  // already reported from bringing up a second message.
  const WriteFault fault = PrinterPage ? PrinterPage->EndDoc() : WriteFault::None;
  if (!told && fault != WriteFault::None && fault != WriteFault::Declined)
    MsgBox(PrintFileFailedText(ThePrinter->outputFileName().toStdString(), fault), kOkOnly + kCritical);
  // OutputTarget must leave the printer surface before it is destroyed. It returns to the earlier
  // target, or to the page picture if there was none.
  OutputTarget = before == PrinterPage.get() ? &PagePicture() : before;
  if (OutputTarget == nullptr) OutputTarget = &PagePicture();
  // The surface goes before the printer it points to.
  PrinterPage.reset();
  ThePrinter.reset();
}

void UniversalPrintCommand() {
  MsgBox(MessageTexts(8), kOkOnly);
  PreviewCommand();
}

void EpsCommand() {
  // No EPS file is written here: the note says where vector pages come from.
  MsgBox(kEpsNote, kOkOnly, AppTitle);
  PrintCommand();
}

void ShowPageSetup(bool modal) { RunPageSetupWindow(modal); }

void UnloadPageSetup() { ClosePageSetupWindow(); }

QDialog* PageSetupWindow() { return PageSetupDialog(); }

namespace printshow {

void Command1_Click() { UnloadPreview(); }

// Saves the page picture as the preview shows it, without drawing the score again. An answer other
// than yes or no saves nothing.
void Command2_Click() {
  const int answer =
      MsgBox("选“是”保存为GIF格式,选“否”保存为BMP格式", kYesNoCancel + kExclamation + kDefaultButton3, "保存格式选择");
  const QImage& image = PagePicture().Image();
  if (answer == kYes) {
    MsgBox("请耐心等待 “已经保留到......” 的出现，否则可能输出来不完全。如果图片在有些编辑器中显示不正常（也可用word-插入-图片(来自文件)显示），请输出BMP格式。",
           kOkOnly);
    const std::optional<std::string> path = AskPicturePath(".gif", "GIF (*.gif)|*.gif");
    if (!path) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Started after the file dialog has closed, so the time shown covers the writing and not the
    // user's choosing.
    QElapsedTimer clock;
    clock.start();
    const WriteFault fault = SaveGif(image, *path);
    // The wait cursor is taken off before any message box opens, whether or not the saving worked.
    QApplication::restoreOverrideCursor();
    if (fault == WriteFault::None) {
      MsgBox("保存成功！\n时间：" + SecondsText(clock.nsecsElapsed() / 1e9), kOkOnly + kInformation);
      MsgBox("已经保留到" + *path, kOkOnly);
    } else {
      ShowPictureNotSaved(fault, *path);
    }
  } else if (answer == kNo) {
    const std::optional<std::string> path = AskPicturePath(".bmp", "BMP (*.bmp)|*.bmp");
    if (!path) return;
    if (const WriteFault fault = SaveBmp(image, *path); fault == WriteFault::None)
      MsgBox("已经保留到" + *path, kOkOnly);
    else
      ShowPictureNotSaved(fault, *path);
  }
}

void Command3_Click() { ShowPageSetup(true); }

void Command4_Click() {
  // Prints the finished page picture as one image and does not go through PrintScore. The printer
  // is local, so ThePrinter and OutputTarget stay untouched.
  QPrinter printer(QPrinter::HighResolution);
  UsePaperOfScore(printer);
  QPrintDialog dialog(&printer);
  dialog.setObjectName("CommonDialog1");
  RunModal(dialog);
  if (dialog.result() != QDialog::Accepted) return;
  UsePaperOfScore(printer);
  const std::string file = printer.outputFileName().toStdString();
  PrintedFile printed;
  QPainter painter;
  // The painter starts only if printed.Begin succeeded, and End is called on either failure before
  // its fault is read.
  if (!printed.Begin(printer) || !painter.begin(&printer)) {
    printed.End(printer);
    if (printed.Fault() == WriteFault::Declined) return;
    if (printed.Fault() != WriteFault::None) MsgBox(PrintFileFailedText(file, printed.Fault()), kOkOnly + kCritical);
    else MsgBox(file.empty() ? std::string(kNoPrinterText) : "无法写入文件：" + file, kOkOnly);
    return;
  }
  // Twips to printer dots: at 1200 dpi the factor is 0.8333, so a width of 11910 twips becomes
  // 9925 dots.
  const double scale = printer.resolution() / 1440.0;
  painter.drawImage(QRectF(0, 0, printshow::Picture.PictureWidth * scale, printshow::Picture.PictureHeight * scale),
                    PagePicture().Image());
  // Ending the painter completes the document, so it has to come before printed.End deals with the
  // file.
  painter.end();
  if (const WriteFault fault = printed.End(printer); fault != WriteFault::None && fault != WriteFault::Declined)
    MsgBox(PrintFileFailedText(file, fault), kOkOnly + kCritical);
}

void Command5_Click() { PrintCommand(); }

void Command6_Click() { CopyPageToClipboard(PagePicture()); }

// On the last page the step is taken back: with a highest index of 2, page 2 becomes 3 and then 2
// again, and the same page is redrawn. The highest index is worked out afresh, so edits to the
// score count.
void Command8_Click() {
  Sz(kPreviewPage) = Sz(kPreviewPage) + 1;
  if (Sz(kPreviewPage) > HighestPageIndex()) Sz(kPreviewPage) = Sz(kPreviewPage) - 1;
  PreviewCommand();
}

// On page 0 nothing happens, not even a redraw.
void Command9_Click() {
  if (Sz(kPreviewPage) < 1) return;
  Sz(kPreviewPage) = Sz(kPreviewPage) - 1;
  CurrentPage = vb::CLng(Sz(kPreviewPage));
  PreviewCommand();
}

}  // namespace printshow
