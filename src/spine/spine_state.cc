#include "spine/spine_state.h"

#include <exception>

namespace tavro {

SpineStore& spine_store() {
  static SpineStore store;
  return store;
}

SpineLock::SpineLock(SpineStore& store)
    : store_(&store), lock_(store.mu), exceptions_at_start_(std::uncaught_exceptions()) {}

SpineLock::SpineLock(SpineLock&& other) noexcept
    : store_(other.store_),
      lock_(std::move(other.lock_)),
      exceptions_at_start_(other.exceptions_at_start_) {}

SpineLock::~SpineLock() {
  if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_start_)
    store_->abandoned = true;
}

std::optional<SpineLock> lock_spine_state(SpineStore& store) {
  SpineLock lock(store);
  if (store.abandoned) return std::nullopt;
  return lock;
}

}  // namespace tavro
