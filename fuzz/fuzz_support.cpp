#include "fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <random>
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

#ifdef TONVALE_LIBFUZZER
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// A file cut short at any byte is the commonest damaged file, yet libFuzzer's
// own mutations almost never end an input at a chosen place: an erase takes
// a piece of random length from a random place, and a cross-over ends where
// one of its inputs ends, so a read past the end of a file cut inside a
// line or a record would go unfound. One mutation in eight cuts the input at a random byte;
// the others are libFuzzer's.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand random(seed);
  if (size > 1 && random() % 8 == 0) return 1 + random() % (size - 1);
  return LLVMFuzzerMutate(data, size, maxSize);
}
#endif
