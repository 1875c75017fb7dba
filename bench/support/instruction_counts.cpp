/*
 * Counts instructions by having the program run itself: the ordinary process starts a copy under
 * callgrind with kCountedRun set, and the copy, on reaching InstructionsPerCall, finds the
 * variable, makes the counted calls and exits. The parent then reads the total from callgrind's
 * output file and divides it by the number of calls.
 */
#include "instruction_counts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

constexpr const char* kCountedRun = "TONVALE_COUNTED_BENCHMARK";

// Only the instructions inside this routine are counted (callgrind's
// --toggle-collect names it).
extern "C" __attribute__((noinline)) void TonvaleCountedCalls(const std::function<void()>& call, int calls) {
  for (int i = 0; i < calls; ++i) call();
  asm volatile("" ::: "memory");
}

// The "totals:" (or "summary:") line of a callgrind output file.
double TotalOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  double total = 0;
  while (!f.atEnd()) {
    const QByteArray line = f.readLine().trimmed();
    // The last matching line wins, and only the first number after the colon is taken: "totals:
    // 5000 12" gives 5000.
    if (line.startsWith("totals:") || line.startsWith("summary:"))
      total = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble();
  }
  return total;
}

}  // namespace

double InstructionsPerCall(const std::string& name, const std::function<void()>& call, int calls) {
  const QByteArray counted = qgetenv(kCountedRun);
  if (!counted.isEmpty()) {
    if (counted.toStdString() != name) return 0;
    TonvaleCountedCalls(call, calls);
    // _exit runs no destructors and flushes no stdio buffers, so pending output is written here.
    std::fflush(nullptr);
    _exit(0);
  }
  static std::map<std::string, double> known;
  if (auto it = known.find(name); it != known.end()) return it->second;
  // The entry starts at 0 before the attempt, so a failed count is remembered too and not tried
  // again.
  double& perCall = known[name];
  const QString valgrind = QStandardPaths::findExecutable("valgrind");
  if (valgrind.isEmpty() || calls < 1) return perCall;
  QTemporaryDir dir;
  const QString out = dir.filePath("callgrind.out");
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kCountedRun, QString::fromStdString(name));
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  run.setStandardOutputFile(QProcess::nullDevice());
  // The filter is anchored at both ends, so a benchmark whose name merely begins with this one is
  // not run.
  run.start(valgrind, {"--tool=callgrind", "--callgrind-out-file=" + out, "--collect-atstart=no",
                       "--toggle-collect=TonvaleCountedCalls", "--quiet",
                       QFile::symLinkTarget("/proc/self/exe"),
                       "--benchmark_filter=^" + QString::fromStdString(name) + "$",
                       "--benchmark_min_time=0.000001"});
  if (!run.waitForFinished(-1) || run.exitCode() != 0) return perCall;
  perCall = TotalOf(out) / calls;
  return perCall;
}
