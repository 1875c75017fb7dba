#include "platform/printer_surface.h"

#include <QFile>
#include <QImage>
#include <QPrinter>

#include <limits>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/memory_release.h"
#include "platform/pdf_text_layer.h"
#include "platform/plain_file.h"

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

bool PrintedFile::Begin(QPrinter& printer) {
  fault_ = WriteFault::None;
  file_ = printer.outputFileName().toStdString();
  if (file_.empty()) return true;
  temp_ = MakeTempFileBeside(file_, fault_);
  if (temp_.empty()) return false;
  printer.setOutputFileName(QString::fromStdString(temp_));
  return true;
}

WriteFault PrintedFile::End(QPrinter& printer) {
  if (temp_.empty()) return fault_;
  printer.setOutputFileName(QString::fromStdString(file_));
  const std::string temp = std::exchange(temp_, {});
  std::vector<char> bytes;
  const bool read = ReadWholePlainFile(temp, std::numeric_limits<size_t>::max() / 2, bytes) == WholeFileRead::Read;
  std::string printed(bytes.data(), bytes.size());
  // The printer says nothing of a write that failed: a PDF it finished ends
  // with its end mark, and one the system cut short does not.
  size_t end = printed.find_last_not_of(" \r\n\t");
  const bool whole = read && end != std::string::npos && end >= 4 && printed.compare(end - 4, 5, "%%EOF") == 0;
  fault_ = whole ? WriteFault::None : read ? WhyAFileStoppedGrowing(temp) : WriteFault::WriteError;
  ::unlink(QFile::encodeName(QString::fromStdString(temp)).constData());
  if (fault_ != WriteFault::None) return fault_;
  // A PDF file gets the ideographs of its text back (see pdf_text_layer.h).
  if (printer.outputFormat() == QPrinter::PdfFormat) MendPdfTextLayerBytes(printed);
  fault_ = ReplaceFileContents(file_, printed);
  return fault_;
}

bool PrinterSurface::BeginDoc() {
  if (!printer_) return false;
  if (painter_.isActive()) return true;
  if (!file_.Begin(*printer_)) return false;
  // The document's pages are written with buffers that each page takes and
  // frees again; the memory stays with the process until the document ends.
  HoldFreedMemory();
  holding_ = true;
  if (painter_.begin(printer_)) return true;
  file_.End(*printer_);
  return false;
}

void PrinterSurface::NewPage() {
  if (printer_) {
    if (!painter_.isActive()) BeginDoc();
    printer_->newPage();
  }
}

WriteFault PrinterSurface::EndDoc() {
  WriteFault fault = WriteFault::None;
  if (painter_.isActive()) {
    painter_.end();
    if (printer_) fault = file_.End(*printer_);
  }
  if (holding_) {
    holding_ = false;
    ReleaseFreedMemory();
  }
  return fault;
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
