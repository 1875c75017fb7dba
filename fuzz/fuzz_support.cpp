#include "fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_readers.h"

void StartFuzzedProgram(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // A home of its own: the per-user folder lies under it. Every input is
  // written to a file there, so a memory file system is taken when there is
  // one.
  const QFileInfo shm("/dev/shm");
  const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
  static QTemporaryDir home(base + "/tonvale-fuzz-XXXXXX");
  qputenv("HOME", home.path().toLocal8Bit());
  QStandardPaths::setTestModeEnabled(true);
  static QApplication app(*argc, *argv);
  QApplication::setApplicationName("Tonvale");
  PrepareFuzzedReaders();
}

void FuzzFailure(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}

void FuzzOneInput(const char* reader, const uint8_t* data, size_t size) {
  static const FuzzReader* r = FindFuzzReader(reader);
  if (!r) FuzzFailure(std::string("no reader named ") + reader);
  const std::string finding = r->run(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!finding.empty()) FuzzFailure(finding);
}
