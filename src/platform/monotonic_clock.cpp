/*
 * Holds the replaceable playback clock and a flag, updated together, telling whether it is the
 * steady one.
 */
#include "platform/monotonic_clock.h"

#include <cmath>

namespace {
bool g_real = true;
}

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::chrono::steady_clock::time_point SteadyTimePoint(double ms) {
  using namespace std::chrono;
  // Rounds to whole microseconds, which keeps fractions: 1.5 ms becomes 1500.
  return steady_clock::time_point(duration_cast<steady_clock::duration>(microseconds(std::llround(ms * 1000.0))));
}

std::function<int64_t()> MonotonicMs = SteadyMs;

bool MonotonicMsIsReal() { return g_real; }

void SetMonotonicMs(std::function<int64_t()> clock) {
  // Must be tested before clock is moved from below.
  g_real = !clock;
  MonotonicMs = clock ? std::move(clock) : std::function<int64_t()>(SteadyMs);
}
