#include "zelko/connection.h"

#include <mutex>

namespace tavro {

namespace {
std::mutex connection_mu;
std::optional<ZelkoConnection> connection;
}  // namespace

std::optional<ZelkoConnection> zelko_connection() {
  std::lock_guard lock(connection_mu);
  return connection;
}

void set_zelko_connection(ZelkoConnection value) {
  std::lock_guard lock(connection_mu);
  connection = std::move(value);
}

void clear_zelko_connection() {
  std::lock_guard lock(connection_mu);
  connection.reset();
}

bool zelko_is_running() { return zelko_connection().has_value(); }

}  // namespace tavro
