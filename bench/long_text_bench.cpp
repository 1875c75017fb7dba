// Opening a score whose one lyric is far longer than any page could show,
// through the window's open command as a user does, up to the page drawn:
// the reader cuts the text, so the time goes with the file's bytes scanned
// (the goal: a second or two per 100 MB at most). The argument is the
// lyric's size in MB.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

#include "app/editor_window.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/main_window.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "platform/file_dialogs.h"
#include "unattended_benchmarks.h"

namespace {

// The open dialog answers the file of the benchmark.
class AnswerFile : public FileDialogs {
 public:
  std::optional<std::string> Show(const FileDialogRequest&) override { return path; }
  std::string path;
};

std::unique_ptr<QTemporaryDir> g_files;
std::shared_ptr<AnswerFile> g_dialogs;

void BM_OpenScoreWithLongLyric(benchmark::State& state) {
  const std::string path = QDir(g_files->path()).filePath("long_lyric.mus").toStdString();
  NewScore();
  ScoreTitle = "长歌";
  LineTexts(0) = std::string(static_cast<size_t>(state.range(0)) << 20, 'a');
  SaveScoreFile(path);
  NewScore();
  g_dialogs->path = path;
  for (auto _ : state) {
    Sz(793) = 0;
    m12_Click();
    EditorWindow()->repaint();
    QCoreApplication::processEvents();
  }
  state.counters["lyric_read"] = static_cast<double>(LineTexts(0).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (state.range(0) << 20));
}
BENCHMARK(BM_OpenScoreWithLongLyric)->Arg(5)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  UnattendedRun run;
  run.setUp = [] {
    g_dialogs = std::make_shared<AnswerFile>();
    InstallFileDialogs(g_dialogs);
    g_files = std::make_unique<QTemporaryDir>();
  };
  const int result = RunBenchmarksUnattended(argc, argv, run);
  g_files.reset();
  return result;
}
