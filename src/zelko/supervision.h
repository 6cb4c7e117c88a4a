// Starting, watching and stopping the Zelko server, a child process that
// announces its port and token on its standard output.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "zelko/child_environment.h"

namespace tavro {

// Unexpected exits restarted in one run; the next one ends supervision.
constexpr uint32_t kZelkoMaxRestarts = 12;

// A log larger than this is deleted when the server starts.
constexpr uintmax_t kZelkoLogMaxBytes = 2'000'000;

struct ZelkoChildRecord {
  pid_t pid = -1;
  uint64_t generation = 0;  // tells a late ready line which start it belongs to
};

// The state of one supervision. The program has one for its whole run
// (`process_zelko_supervisor`); tests make their own.
struct ZelkoSupervisor {
  std::mutex slot_mu;
  std::optional<ZelkoChildRecord> slot;  // the current child, unreaped
  uint64_t generations = 0;              // under slot_mu

  // Set once by `stop_zelko`, never cleared: no restart after it.
  std::atomic<bool> shutdown{false};
  std::atomic<uint32_t> restart_count{0};

  std::mutex version_mu;
  std::optional<std::string> app_version;  // the first non-empty version offered

  // Wakes the watchdog's sleeps when the server is stopped.
  std::mutex wake_mu;
  std::condition_variable wake;

  std::string google_client_id = configured_google_client_id();
  std::string google_client_secret = configured_google_client_secret();
};

// Starts the server and waits (at most the ready wait) for its ready line,
// which fills the Zelko connection. Every failure leaves the program without
// a server. Also called by the watchdog, with an empty version, to restart.
void start_zelko(const std::shared_ptr<ZelkoSupervisor>& supervisor, std::string_view version);

// The same start on a thread of its own, so that the caller (the main
// thread, which paints the window) goes on at once. Until the ready line
// comes or the wait ends, readers of the connection wait for it.
void start_zelko_in_background(const std::shared_ptr<ZelkoSupervisor>& supervisor,
                               std::string_view version);

// Ends supervision and the child; the connection is left as it is. Harmless
// to call twice.
void stop_zelko(const std::shared_ptr<ZelkoSupervisor>& supervisor);

std::shared_ptr<ZelkoSupervisor> process_zelko_supervisor();
void start_zelko(std::string_view version);
void start_zelko_in_background(std::string_view version);
void stop_zelko();

}  // namespace tavro
