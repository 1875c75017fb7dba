// The program's millisecond clock for playback: monotonic and 64-bit, so it
// never runs backwards and never wraps however long the machine has been up.
// Tests put a fake in its place.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Milliseconds on the steady clock.
int64_t SteadyMs();
// The same instant as a steady-clock time point (for a thread that sleeps
// until a time given in milliseconds, fractions included).
std::chrono::steady_clock::time_point SteadyTimePoint(double ms);

// The clock playback reads: SteadyMs unless a test has set another.
extern std::function<int64_t()> MonotonicMs;
// True while MonotonicMs is the steady clock itself (real time).
bool MonotonicMsIsReal();
// Puts a fake clock in place (an empty function puts the steady clock back).
void SetMonotonicMs(std::function<int64_t()> clock);
