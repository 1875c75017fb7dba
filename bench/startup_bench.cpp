// Start-up: the time from starting a process to its first painted window, for
// the editor (with its synthesizer; empty, and opening the longest score) and
// for a bare Qt window started the same way, side by side; and the resident
// memory at that moment, and for the longest score what it adds to the empty
// editor's. The programs share a home folder with a silent sound
// device, that one start of the editor has set up before the timed ones, and
// each program is ended once it has painted. Runs on
// the display of DISPLAY when there is one, else on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "long_score.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "platform/message_box.h"

namespace {

class SilentPrompter : public Prompter {
 public:
  int Show(const std::string&, int, const std::string&) override { return kNo; }
  bool AskText(const std::string&, const std::string&, std::string&) override { return false; }
};

std::unique_ptr<QTemporaryDir> g_files;
QString g_home;
QString g_longScore;

// A home folder with a silent sound device, so that the synthesizer finds an
// audio output.
bool MakeHome(const QString& home) {
  QFile asound(home + "/.asoundrc");
  if (!asound.open(QIODevice::WriteOnly)) return false;
  asound.write("pcm.!default {\n  type null\n}\n");
  return true;
}

QProcessEnvironment StartEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_DATA_HOME", home + "/.local/share");
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.insert("TONVALE_REPORT_FIRST_PAINT", "1");
  return env;
}

// Starts the program and waits for its "painted" line: the seconds it took,
// and its resident memory then (MB).
bool StartToFirstPaint(const QString& program, const QStringList& args, double& seconds, double& residentMb) {
  QProcess p;
  p.setProcessEnvironment(StartEnvironment(g_home));
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  p.start(program, args);
  while (!p.canReadLine())
    if (!p.waitForReadyRead(20000)) break;
  seconds = timer.nsecsElapsed() / 1e9;
  bool painted = p.readLine().startsWith("painted");
  residentMb = 0;
  QFile status(QString("/proc/%1/status").arg(p.processId()));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmRSS:")) residentMb = line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  p.kill();
  p.waitForFinished();
  return painted;
}

// The empty editor's resident memory, that the run with the longest score is
// set against: what the score itself costs.
double g_emptyEditorMb = 0;

void BM_StartToFirstPaint(benchmark::State& state, const char* program, bool longScore) {
  const QString path = QCoreApplication::applicationDirPath() + "/" + program;
  const QStringList args = longScore ? QStringList{g_longScore} : QStringList{};
  double resident = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!StartToFirstPaint(path, args, seconds, resident)) {
      state.SkipWithError("no first paint reported");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["resident_MB"] = resident;
  if (std::string(program) == "tonvale" && !longScore) g_emptyEditorMb = resident;
  if (longScore && g_emptyEditorMb > 0) state.counters["score_MB"] = resident - g_emptyEditorMb;
}
BENCHMARK_CAPTURE(BM_StartToFirstPaint, bare_qt_window, "bare_qt_window", false)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstPaint, editor, "tonvale", false)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstPaint, editor_with_longest_score, "tonvale", true)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InstallPrompter(std::make_shared<SilentPrompter>());
  g_files = std::make_unique<QTemporaryDir>();
  g_longScore = QDir(g_files->path()).filePath("long.mus");
  g_home = g_files->path() + "/home";
  if (!QDir().mkpath(g_home) || !MakeHome(g_home)) return 1;
  {
    double seconds = 0, resident = 0;
    StartToFirstPaint(QCoreApplication::applicationDirPath() + "/tonvale", {}, seconds, resident);
  }
  BuildLongScore();
  SaveScoreFile(g_longScore.toStdString());
  NewScore();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_files.reset();
  return 0;
}
