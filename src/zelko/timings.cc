#include "zelko/timings.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace tavro {

namespace {

// TAVRO_ZELKO_READY_WAIT_MS lengthens the wait for the ready line: a test
// run on a loaded machine starts the server far slower than a user's does.
ZelkoTimings initial_timings() {
  ZelkoTimings initial;
  if (const char* wait = std::getenv("TAVRO_ZELKO_READY_WAIT_MS")) {
    char* end = nullptr;
    long long ms = std::strtoll(wait, &end, 10);
    if (end != wait && *end == '\0' && ms > 0) initial.ready_wait = std::chrono::milliseconds(ms);
  }
  return initial;
}

std::mutex timings_mu;
ZelkoTimings timings = initial_timings();

}  // namespace

ZelkoTimings zelko_timings() {
  std::lock_guard lock(timings_mu);
  return timings;
}

void set_zelko_timings(const ZelkoTimings& value) {
  std::lock_guard lock(timings_mu);
  timings = value;
}

}  // namespace tavro
