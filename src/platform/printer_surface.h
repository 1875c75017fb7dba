// The printer as a drawing surface: positions in twips, 1440 / dpi twips per
// device pixel. The same surface draws on a QImage or QPicture laid out at
// the printer's resolution, which the print preview shows.
#pragma once

#include <QPaintDevice>
#include <QPainter>

#include "platform/painter_surface.h"

class QPrinter;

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
  // (no printer, an output file that cannot be written).
  bool BeginDoc();
  // Starts a new page of the printer; ends the document (and the painting).
  void NewPage();
  void EndDoc();

 protected:
  QPainter* OpenPainter(std::optional<QPainter>& local) override;
  bool SupportsRasterOps() const override;

 private:
  QPrinter* printer_ = nullptr;
  QPaintDevice* device_ = nullptr;
  int dpi_ = 96;
  QPainter painter_;
  bool holding_ = false;  // the document keeps freed memory until it ends
};
