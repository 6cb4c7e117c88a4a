#include "app/start_gate.h"

#include <utility>
#include <vector>

#include "lib/dispatch.h"
#include "zelko/connection.h"

namespace tavro {

namespace {

struct HeldCall {
  const CommandEntry* entry;
  Call call;
};

// Touched on the main thread only.
std::vector<HeldCall> held;

void run_held() {
  std::vector<HeldCall> calls = std::exchange(held, {});
  for (auto& [entry, call] : calls) run_entry(*entry, std::move(call));
}

}  // namespace

StartGate server_start_gate(std::function<void(std::function<void()>)> on_main) {
  return StartGate{
      .starting = zelko_is_starting,
      .after_start =
          [on_main](std::function<void()> fn) {
            when_zelko_start_settles([on_main, fn = std::move(fn)] { on_main(fn); });
          },
  };
}

bool dispatch_after_start(Call call, const StartGate& gate) {
  const CommandEntry* entry = find_command(call.name);
  if (entry == nullptr) return false;
  if (entry->kind != CommandKind::async && (!held.empty() || gate.starting())) {
    held.push_back({entry, std::move(call)});
    if (held.size() == 1) gate.after_start(run_held);
    return true;
  }
  run_entry(*entry, std::move(call));
  return true;
}

}  // namespace tavro
