// File times as the page reads them.
#pragma once

#include <ctime>

namespace tavro {

// Unix milliseconds with their fraction; 0 for a time before 1970.
inline double unix_ms(const timespec& time) {
  if (time.tv_sec < 0) return 0;
  return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_nsec) / 1e6;
}

}  // namespace tavro
