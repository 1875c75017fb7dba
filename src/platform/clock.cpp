/*
 * Supplies monotonic milliseconds cut to 32 bits, wrapping after about 49.7 days.
 */
#include "platform/clock.h"

#include <chrono>

std::function<uint32_t()> TimeGetTime = [] {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
};
