// The printer as a drawing surface: positions in twips, 1440 / dpi twips per
// device pixel. The same surface draws on a QImage or QPicture laid out at
// the printer's resolution, which the print preview shows.
#pragma once

#include <QPaintDevice>
#include <QPainter>
#include <string>

#include "platform/file_replace.h"
#include "platform/painter_surface.h"

class QPrinter;

// A printer's output file written as every file is written: the printer
// fills a temporary file beside it, which replaces the file
// (ReplaceFileContents, with its checks and its one-step rename) only once
// the printer has ended it whole. A file the printer could not finish (a
// full disk, a file-size limit) goes, and the old file keeps its bytes. A
// PDF gets its text layer mended (see pdf_text_layer.h) on the way.
class PrintedFile {
 public:
  // Before the printer's painter begins: a printer that prints into a file
  // is pointed at a temporary file beside it. False, with Fault saying why,
  // when none can be made there; true for a printer that prints no file.
  bool Begin(QPrinter& printer);
  // After the painter ended: the file takes the printed bytes, or keeps its
  // old ones and the fault says why; the printer names its own file again.
  // None for a printer that printed no file.
  WriteFault End(QPrinter& printer);
  // The fault of the last Begin or End.
  WriteFault Fault() const { return fault_; }

 private:
  std::string file_;  // the file the user named
  std::string temp_;  // the file the printer fills
  WriteFault fault_ = WriteFault::None;
};

class PrinterSurface : public PainterSurface {
 public:
  // The printer; the surface answers IsPrinter and the print quality.
  explicit PrinterSurface(QPrinter* printer);
  // A picture (QImage or QPicture) drawn as the printer page at `dpi`.
  PrinterSurface(QPaintDevice* device, int dpi);
  ~PrinterSurface() override;

  double TwipsPerPixelX() const override { return 1440.0 / dpi_; }
  double TwipsPerPixelY() const override { return 1440.0 / dpi_; }
  bool IsPrinter() const override { return printer_ != nullptr; }
  int PrintQuality() const override { return printer_ ? dpi_ : 0; }
  double PenUnitPixels() const override { return printer_ && dpi_ > 300 ? dpi_ / 300.0 : 1.0; }
  // A picture is cleared to white; paper cannot be.
  void Cls() override;

  // Opens the printer's document; false when the printer cannot take it
  // (no printer, an output file that cannot be written: FileFault says why).
  bool BeginDoc();
  // Starts a new page of the printer; ends the document (and the painting).
  void NewPage();
  // Ends the document; for a printer that prints into a file, whether the
  // file took it (see PrintedFile).
  WriteFault EndDoc();
  WriteFault FileFault() const { return file_.Fault(); }

 protected:
  QPainter* OpenPainter(std::optional<QPainter>& local) override;
  bool SupportsRasterOps() const override;

 private:
  QPrinter* printer_ = nullptr;
  QPaintDevice* device_ = nullptr;
  int dpi_ = 96;
  QPainter painter_;
  bool holding_ = false;  // the document keeps freed memory until it ends
  PrintedFile file_;
};
