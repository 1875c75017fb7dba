#include "platform/printer_surface.h"

#include <QImage>
#include <QPrinter>

#include "platform/memory_release.h"
#include "platform/pdf_text_layer.h"

PrinterSurface::PrinterSurface(QPrinter* printer)
    : printer_(printer), device_(printer), dpi_(printer && printer->resolution() > 0 ? printer->resolution() : 600) {}

PrinterSurface::PrinterSurface(QPaintDevice* device, int dpi) : device_(device), dpi_(dpi > 0 ? dpi : 96) {}

PrinterSurface::~PrinterSurface() { EndDoc(); }

void PrinterSurface::Cls() {
  CurrentX = 0;
  CurrentY = 0;
  if (printer_ || !device_) return;
  if (device_->devType() == QInternal::Image) {
    static_cast<QImage*>(device_)->fill(Qt::white);
    return;
  }
  std::optional<QPainter> local;
  if (QPainter* p = OpenPainter(local)) p->fillRect(QRect(0, 0, device_->width(), device_->height()), Qt::white);
  if (local && local->isActive()) local->end();
}

bool PrinterSurface::BeginDoc() {
  if (!printer_) return false;
  if (painter_.isActive()) return true;
  // The document's pages are written with buffers that each page takes and
  // frees again; the memory stays with the process until the document ends.
  HoldFreedMemory();
  holding_ = true;
  return painter_.begin(printer_);
}

void PrinterSurface::NewPage() {
  if (printer_) {
    if (!painter_.isActive()) BeginDoc();
    printer_->newPage();
  }
}

void PrinterSurface::EndDoc() {
  if (painter_.isActive()) {
    painter_.end();
    // A PDF file gets the ideographs of its text back (see pdf_text_layer.h).
    if (printer_ && printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
      MendPdfTextLayer(printer_->outputFileName().toStdString());
  }
  if (holding_) {
    holding_ = false;
    ReleaseFreedMemory();
  }
}

QPainter* PrinterSurface::OpenPainter(std::optional<QPainter>& local) {
  if (!device_) return nullptr;
  if (printer_) {
    // One painter for the whole document: the printer pages go through it.
    if (!painter_.isActive()) BeginDoc();
    return &painter_;
  }
  local.emplace();
  local->begin(device_);
  return &*local;
}

bool PrinterSurface::SupportsRasterOps() const {
  return !printer_ && device_ && device_->devType() == QInternal::Image;
}
