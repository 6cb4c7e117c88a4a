// Every duration the Zelko bridge waits for, in one place, so tests can
// shorten them all at once.
#pragma once

#include <chrono>

namespace tavro {

struct ZelkoTimings {
  // One second of a `zelko_call` time-out, which callers give in whole seconds.
  std::chrono::milliseconds call_second{1000};
  // How long a start waits for the server's ready line.
  std::chrono::milliseconds ready_wait{15000};
  // How often the watchdog looks at the child.
  std::chrono::milliseconds watchdog_poll{1500};
  // The back-off before restart n is min(n - 1, 10) + 1 of these.
  std::chrono::milliseconds restart_backoff_step{500};
};

ZelkoTimings zelko_timings();
void set_zelko_timings(const ZelkoTimings& timings);

}  // namespace tavro
