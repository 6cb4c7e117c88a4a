// Exclusive access to a process-wide value for as long as the holder lives.
#pragma once

#include <mutex>

namespace tavro {

template <typename T>
class Locked {
 public:
  Locked(std::mutex& mu, T& value) : lock_(mu), value_(&value) {}

  T* operator->() const { return value_; }
  T& operator*() const { return *value_; }

 private:
  std::unique_lock<std::mutex> lock_;
  T* value_;
};

}  // namespace tavro
