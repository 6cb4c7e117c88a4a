// The port and token of the running Zelko server, shared by every call, and
// whether the first start is still under way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavro {

struct ZelkoConnection {
  uint16_t port = 0;
  std::string token;
};

// Readers copy the connection under its lock and release it at once. While
// the first start is under way they wait for it to settle, so that a call
// made in that moment reaches the server instead of its down answer.
std::optional<ZelkoConnection> zelko_connection();
void set_zelko_connection(ZelkoConnection connection);
void clear_zelko_connection();

bool zelko_is_running();

// The first start of the server: marked before it is spawned, settled once
// its ready line came or its wait ended without one.
void mark_zelko_starting();
void settle_zelko_start();
bool zelko_is_starting();

// Runs `then` once the start has settled: at once, on this thread, when no
// start is under way; else on the thread that settles it.
void when_zelko_start_settles(std::function<void()> then);

}  // namespace tavro
