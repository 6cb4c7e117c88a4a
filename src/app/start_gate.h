// Commands that arrive while our server's first start is under way. The main
// thread no longer waits for the server before the window paints, so a
// command may come before the server is ready; it must not answer as if the
// server were down.
#pragma once

#include <functional>

#include "lib/command.h"

namespace tavro {

struct StartGate {
  std::function<bool()> starting;
  // Runs the function on the main thread once the start has settled.
  std::function<void(std::function<void()>)> after_start;
};

// The gate of the program's one server start; `on_main` posts to the main
// thread.
StartGate server_start_gate(std::function<void(std::function<void()>)> on_main);

// Routes the call as `invoke_dispatch` does, except that a command that runs
// on the main thread is held, in arrival order, while the gate is starting
// (or earlier ones are still held), and runs once it settles. Asynchronous
// commands go to the pool at once: there, a call to the server waits for the
// start itself. Main thread only; false when the name is not a command.
bool dispatch_after_start(Call call, const StartGate& gate);

}  // namespace tavro
