#include "zelko/timings.h"

#include <mutex>

namespace tavro {

namespace {
std::mutex timings_mu;
ZelkoTimings timings;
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
