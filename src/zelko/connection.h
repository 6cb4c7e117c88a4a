// The port and token of the running Zelko server, shared by every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavro {

struct ZelkoConnection {
  uint16_t port = 0;
  std::string token;
};

// Readers copy the connection under its lock and release it at once.
std::optional<ZelkoConnection> zelko_connection();
void set_zelko_connection(ZelkoConnection connection);
void clear_zelko_connection();

bool zelko_is_running();

}  // namespace tavro
