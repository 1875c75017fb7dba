// The main of a fuzz target built without libFuzzer: a mutation loop with a
// fixed seed. It takes the options of libFuzzer that the runs use
// (-max_total_time=, -runs=, -timeout=, -seed=, -artifact_prefix=, -dict=;
// others are ignored) and any number of folders or files of seed inputs.
// Given files alone, it runs each once and says how long it took, as
// libFuzzer does.
// Every input is first written to "<prefix>current-input", so the input of a
// crash or a sanitizer report is kept; an input running longer than the
// timeout is kept as "<prefix>timeout" and fails the run.
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Drives a fuzz target's entry point from an ordinary main. Seed inputs are read into a corpus and
// run once. After that the loop picks a corpus entry, lets Mutator alter a copy, runs the result
// and puts it back into the corpus as material for later rounds. Each run goes through runOne,
// which stores the input before arming the timer, because the SIGALRM handler shares nothing with
// the loop but the file-scope paths and copies the stored file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so a target that does not define it still links; the address is then null, which main
// tests before calling.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Input = std::vector<uint8_t>;

int g_currentFd = -1;
// Plain arrays because the signal handler takes no argument of ours and must not allocate; main
// fills both before it installs the handler.
char g_timeoutPath[4096];
char g_currentPath[4096];

void KeepInput(const Input& in) {
  if (g_currentFd < 0) return;
  // Emptied first, or a 10-byte input after a 100-byte one would keep 90 stale bytes at its end.
  if (ftruncate(g_currentFd, 0) != 0) return;
  if (pwrite(g_currentFd, in.data(), in.size(), 0) < 0) return;
}

void OnTimeout(int) {
  // Only async-signal-safe calls: copy the kept input and leave.
  const char text[] = "fuzz finding: an input ran longer than the timeout; it is kept as ";
  (void)!write(2, text, sizeof text - 1);
  (void)!write(2, g_timeoutPath, strlen(g_timeoutPath));
  (void)!write(2, "\n", 1);
  const int in = open(g_currentPath, O_RDONLY);
  const int out = open(g_timeoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char buffer[4096];
  ssize_t n;
  while (in >= 0 && out >= 0 && (n = read(in, buffer, sizeof buffer)) > 0) (void)!write(out, buffer, static_cast<size_t>(n));
  // Leaves without destructors or exit handlers, which are not safe inside a signal handler, and
  // with a non-zero status so the run counts as failed.
  _exit(70);
}

// Starts a one-shot wall-clock timer, since the interval part stays zero. 1.5 becomes 1 s and
// 500000 us; 0 disarms the timer.
void Arm(double seconds) {
  itimerval t{};
  t.it_value.tv_sec = static_cast<time_t>(seconds);
  t.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(t.it_value.tv_sec)) * 1e6);
  setitimer(ITIMER_REAL, &t, nullptr);
}

// A file that cannot be opened gives an empty input, not an error.
Input ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Input(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The tokens of a libFuzzer dictionary: lines of "..." with \xNN escapes.
std::vector<Input> ReadDictionary(const std::string& path) {
  std::vector<Input> tokens;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    // The token lies between the first and the last quote, so a name before it is skipped. With a
    // single quote both searches find the same place and the line is dropped.
    const size_t open = line.find('"'), close = line.rfind('"');
    if (open == std::string::npos || close <= open) continue;
    Input t;
    for (size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 3 < close + 1 && line[i + 1] == 'x') {
        t.push_back(static_cast<uint8_t>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
        // Together with the loop's own step this passes all four characters: \x4D gives the one
        // byte 0x4D.
        i += 3;
      } else if (line[i] == '\\' && i + 1 < close) {
        t.push_back(static_cast<uint8_t>(line[++i]));
      } else {
        t.push_back(static_cast<uint8_t>(line[i]));
      }
    }
    if (!t.empty()) tokens.push_back(t);
  }
  return tokens;
}

class Mutator {
 public:
  Mutator(uint32_t seed, std::vector<Input> tokens) : rng_(seed), tokens_(std::move(tokens)) {}

  // Applies one to six random steps to a copy, so the corpus entry stays as it was. The size cap
  // is applied only after the last step; in between the input may grow past it.
  Input Mutate(const Input& base, const std::vector<Input>& corpus) {
    Input x = base;
    const int steps = 1 + static_cast<int>(Below(6));
    for (int s = 0; s < steps; ++s) Step(x, corpus);
    if (x.size() > kMaxSize) x.resize(kMaxSize);
    return x;
  }

 private:
  static constexpr size_t kMaxSize = 1 << 16;
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(rng_() % n); }

  void Step(Input& x, const std::vector<Input>& corpus) {
    static const uint8_t kInteresting[] = {0x00, 0x01, 0x02, 0x06, 0x0F, 0x10, 0x2F, 0x3C, 0x40, 0x51,
                                           0x58, 0x59, 0x7F, 0x80, 0x81, 0x90, 0x99, 0xF0, 0xF7, 0xFF};
    // An index of an existing byte, or 0 when there is none. An earlier step may have emptied the
    // input, hence the emptiness checks in the cases below.
    const size_t at = x.empty() ? 0 : Below(static_cast<uint32_t>(x.size()));
    switch (Below(10)) {
      case 0:
        if (!x.empty()) x[at] ^= static_cast<uint8_t>(1u << Below(8));
        break;
      case 1:
        if (!x.empty()) x[at] = static_cast<uint8_t>(rng_());
        break;
      case 2:
        if (!x.empty()) x[at] = kInteresting[Below(sizeof kInteresting)];
        break;
      case 3:
        x.insert(x.begin() + static_cast<long>(at), static_cast<uint8_t>(rng_()));
        break;
      case 4:
        // Removes one to eight bytes, clamped to the end: with 10 bytes, at 8 and a draw of 5, the
        // end 14 becomes 10 and two bytes go.
        if (!x.empty()) x.erase(x.begin() + static_cast<long>(at), x.begin() + static_cast<long>(std::min(x.size(), at + 1 + Below(8))));
        break;
      case 5:
        if (!x.empty()) {  // repeat a piece
          const size_t length = 1 + Below(static_cast<uint32_t>(std::min<size_t>(x.size() - at, 64)));
          // Copied out first, because inserting a vector's own range into itself is undefined.
          Input piece(x.begin() + static_cast<long>(at), x.begin() + static_cast<long>(at + length));
          const size_t to = Below(static_cast<uint32_t>(x.size() + 1));
          x.insert(x.begin() + static_cast<long>(to), piece.begin(), piece.end());
        }
        break;
      case 6:
        if (!tokens_.empty()) {
          const Input& t = tokens_[Below(static_cast<uint32_t>(tokens_.size()))];
          if (Below(2) == 0 || x.size() < t.size()) {
            x.insert(x.begin() + static_cast<long>(at), t.begin(), t.end());
          } else {
            // The range ends where the token still fits, so overwriting keeps the size.
            const size_t to = Below(static_cast<uint32_t>(x.size() - t.size() + 1));
            std::copy(t.begin(), t.end(), x.begin() + static_cast<long>(to));
          }
        }
        break;
      case 7:
        if (!corpus.empty()) {  // splice with another input
          const Input& other = corpus[Below(static_cast<uint32_t>(corpus.size()))];
          if (!other.empty()) {
            const size_t from = Below(static_cast<uint32_t>(other.size()));
            // Keeps the bytes before the chosen place and continues with the other input's tail,
            // so the two cuts need not line up.
            x.resize(at);
            x.insert(x.end(), other.begin() + static_cast<long>(from), other.end());
          }
        }
        break;
      case 8:  // the file cut short at any byte
        if (x.size() > 1) x.resize(1 + Below(static_cast<uint32_t>(x.size() - 1)));
        break;
      default:
        if (x.size() >= 4) {  // a big-endian number of 2 or 4 bytes
          const size_t width = Below(2) == 0 ? 2 : 4;
          const size_t to = Below(static_cast<uint32_t>(x.size() - width + 1));
          // One third of the draws are any 32-bit value, two ninths all ones, and four ninths a
          // number below 1024. With width 2 only the low 16 bits are written: 259 becomes 01 03.
          const uint32_t v = Below(3) == 0 ? static_cast<uint32_t>(rng_()) : Below(3) == 0 ? 0xFFFFFFFFu : Below(1024);
          for (size_t i = 0; i < width; ++i) x[to + i] = static_cast<uint8_t>(v >> (8 * (width - 1 - i)));
        }
        break;
    }
  }

  std::mt19937 rng_;
  std::vector<Input> tokens_;
};

}  // namespace

int main(int argc, char** argv) {
  double maxTime = 60, timeout = 1;
  // Negative means no limit on the count; the time limit then ends the loop.
  long runs = -1;
  uint32_t seed = 1;
  std::string prefix = "./", dictionary;
  std::vector<std::string> places;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&a](const char* name) -> const char* {
      const size_t n = strlen(name);
      return a.compare(0, n, name) == 0 ? a.c_str() + n : nullptr;
    };
    if (const char* v = value("-max_total_time=")) maxTime = atof(v);
    else if (const char* v = value("-timeout=")) timeout = atof(v);
    else if (const char* v = value("-runs=")) runs = atol(v);
    else if (const char* v = value("-seed=")) seed = static_cast<uint32_t>(strtoul(v, nullptr, 10));
    else if (const char* v = value("-artifact_prefix=")) prefix = v;
    else if (const char* v = value("-dict=")) dictionary = v;
    else if (a[0] != '-') places.push_back(a);
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

  snprintf(g_currentPath, sizeof g_currentPath, "%scurrent-input", prefix.c_str());
  snprintf(g_timeoutPath, sizeof g_timeoutPath, "%stimeout", prefix.c_str());
  g_currentFd = open(g_currentPath, O_RDWR | O_CREAT | O_TRUNC, 0644);
  signal(SIGALRM, OnTimeout);
  // The order matters: the input must be on disk before the timer starts, as the handler copies it
  // from there. Disarming afterwards keeps the time between runs from counting.
  auto runOne = [&](const Input& in) {
    KeepInput(in);
    Arm(timeout);
    LLVMFuzzerTestOneInput(in.data(), in.size());
    Arm(0);
  };

  // Files alone, as libFuzzer takes them: each run once and timed.
  const bool filesOnly = !places.empty() && std::all_of(places.begin(), places.end(), [](const std::string& p) {
    std::error_code error;
    return std::filesystem::is_regular_file(p, error);
  });
  if (filesOnly) {
    for (const std::string& place : places) {
      const auto begin = std::chrono::steady_clock::now();
      runOne(ReadFile(place));
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
      std::fprintf(stderr, "Executed %s in %lld ms\n", place.c_str(), static_cast<long long>(ms.count()));
    }
    if (g_currentFd >= 0) close(g_currentFd);
    // Reached only when no input ended the process, so a current-input file left behind belongs to
    // the failing run.
    std::remove(g_currentPath);
    return 0;
  }

  std::vector<Input> corpus;
  for (const std::string& place : places) {
    std::error_code error;
    if (std::filesystem::is_directory(place, error)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(place, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
      // Directory order is unspecified, and the picks below go by index; sorting lets the same
      // seed choose the same files.
      std::sort(files.begin(), files.end());
      for (const auto& p : files) corpus.push_back(ReadFile(p));
    } else if (std::filesystem::is_regular_file(place, error)) {
      corpus.push_back(ReadFile(place));
    }
  }
  // One empty input keeps the modulo below from dividing by zero and gives the mutator something
  // to grow.
  if (corpus.empty()) corpus.push_back({});

  Mutator mutator(seed, dictionary.empty() ? std::vector<Input>{} : ReadDictionary(dictionary));
  const auto start = std::chrono::steady_clock::now();
  long done = 0;
  // The seeds all run whatever the limits say, but they count towards both the runs and the time.
  for (const Input& in : corpus) runOne(in), ++done;
  const size_t seeds = corpus.size();
  std::mt19937 pick(seed);
  while ((runs < 0 || done < runs) &&
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < maxTime) {
    // This reference must not be used after the push_back below, which may move the corpus
    // elsewhere.
    const Input& base = corpus[pick() % corpus.size()];
    Input next = mutator.Mutate(base, corpus);
    runOne(next);
    ++done;
    // Keep a few mutants to mutate further, the seeds always among them.
    if (corpus.size() < seeds + 256) corpus.push_back(std::move(next));
    else corpus[seeds + pick() % 256] = std::move(next);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "fuzz: %ld inputs in %.0f s, nothing found (mutation loop, seed %u)\n", done, seconds, seed);
  if (g_currentFd >= 0) close(g_currentFd);
  std::remove(g_currentPath);
  return 0;
}
