// Saving and loading the longest score (1981 lines, four voices per system,
// every line filled with notes, bar lines and a lyric line), and growing the
// grid to its length.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <sys/resource.h>
#include <string>

#include "long_score.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_file_size.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/message_box.h"

namespace {

class SilentPrompter : public Prompter {
 public:
  int Show(const std::string&, int, const std::string&) override { return kNo; }
  bool AskText(const std::string&, const std::string&, std::string&) override { return false; }
};

std::unique_ptr<QTemporaryDir> g_dir;

std::string BenchPath() { return QDir(g_dir->path()).filePath("long.mus").toStdString(); }

void BM_SaveScoreFile(benchmark::State& state) {
  BuildLongScore();
  for (auto _ : state) benchmark::DoNotOptimize(SaveScoreFile(BenchPath()));
  state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(BenchPath())).size());
  state.counters["cells"] = static_cast<double>(Cells.StoredCells());
}
BENCHMARK(BM_SaveScoreFile)->Unit(benchmark::kMillisecond);

void BM_LoadScoreFile(benchmark::State& state) {
  BuildLongScore();
  SaveScoreFile(BenchPath());
  for (auto _ : state) {
    state.PauseTiming();
    NewScore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(LoadScoreFile(BenchPath()));
  }
}
BENCHMARK(BM_LoadScoreFile)->Unit(benchmark::kMillisecond);

// The reader alone: the grid already has the score's size, so the resize that
// follows a new score (most of the time above) costs nothing here.
void BM_LoadScoreFileGridReady(benchmark::State& state) {
  BuildLongScore();
  SaveScoreFile(BenchPath());
  for (auto _ : state) benchmark::DoNotOptimize(LoadScoreFile(BenchPath()));
  state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(BenchPath())).size());
  state.counters["cells"] = static_cast<double>(Cells.StoredCells());
}
BENCHMARK(BM_LoadScoreFileGridReady)->Unit(benchmark::kMillisecond);

// A new score's grid grown to the longest score's lines.
void BM_GrowGridToLongest(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    NewScore();
    state.ResumeTiming();
    Cells.ResizeLines(kLongScoreLastLine + 17);
    benchmark::DoNotOptimize(Cells.LineHi());
  }
}
BENCHMARK(BM_GrowGridToLongest)->Unit(benchmark::kMicrosecond);

// A ".mus" of 2 GB (sparse: it takes no room on the disk) that begins as a
// score: refused from its size. "peak_rss_mb" is the process's peak resident
// memory afterwards (the longest score's loads above included).
void BM_RefuseHugeScoreFile(benchmark::State& state) {
  const std::string path = QDir(g_dir->path()).filePath("huge.mus").toStdString();
  {
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly);
    f.write("\"raroriZod#5.1\"\r\n");
    f.resize(qint64{2} << 30);
  }
  NewScore();
  for (auto _ : state) benchmark::DoNotOptimize(LoadScoreFile(path));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["file_mb"] = 2048;
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  QFile::remove(QString::fromStdString(path));
}
BENCHMARK(BM_RefuseHugeScoreFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InstallPrompter(std::make_shared<SilentPrompter>());
  g_dir = std::make_unique<QTemporaryDir>();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_dir.reset();
  return 0;
}
