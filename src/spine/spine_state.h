// The one piece of state the Spine windows share: which bot the card shows,
// the rail's edge and the heights the pages asked for, and when the card last
// lost the focus. It lives for the whole run behind one lock.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace tavro {

using SpineClock = std::chrono::steady_clock;

// The card's last loss of focus and the bot it showed then.
struct SpineBlur {
  SpineClock::time_point at;
  std::optional<std::string> bot;
};

struct SpineState {
  std::optional<std::string> bot;  // the bot last opened in the card; never cleared
  std::optional<SpineBlur> blur;
  double anchor = 0;         // logical pixels, the clicked face's top in the rail
  double fly_height = 420;   // logical pixels, as the card page asked
  double rail_height = 30;   // logical pixels, as the rail page asked
  bool right = false;
};

struct SpineStore {
  std::mutex mu;
  // Set when a holder of the lock failed while holding it: the fields may be
  // half written, so later users treat the state as unusable.
  bool abandoned = false;
  SpineState state;
};

// The program's one instance.
SpineStore& spine_store();

// Access to the state while held. Its holder failing (an exception passing
// through its end) abandons the state for good.
class SpineLock {
 public:
  explicit SpineLock(SpineStore& store);
  SpineLock(SpineLock&& other) noexcept;
  SpineLock(const SpineLock&) = delete;
  SpineLock& operator=(const SpineLock&) = delete;
  SpineLock& operator=(SpineLock&&) = delete;
  ~SpineLock();

  SpineState* operator->() { return &store_->state; }
  SpineState& operator*() { return store_->state; }

 private:
  SpineStore* store_;
  std::unique_lock<std::mutex> lock_;
  int exceptions_at_start_;
};

// Nothing when the state was abandoned. Hold it only for reading or writing
// fields: never across window operations or event sends, which take it too.
std::optional<SpineLock> lock_spine_state(SpineStore& store = spine_store());

}  // namespace tavro
