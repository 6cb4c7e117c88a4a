// Calls a command through the dispatcher and waits for its answer.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "lib/dispatch.h"

namespace tavro::testing {

struct Answer {
  bool resolved = false;
  std::string payload;  // JSON text when resolved, the error text when rejected

  json value() const { return json::parse(payload); }
};

struct PendingCall {
  Call call;
  std::shared_ptr<std::promise<Answer>> promise = std::make_shared<std::promise<Answer>>();

  PendingCall(std::string name, json args) {
    call.name = std::move(name);
    call.args = std::move(args);
    call.window = "main";
    auto p = promise;
    call.reply = std::make_shared<Reply>(
        [p](bool resolved, std::string payload) { p->set_value({resolved, std::move(payload)}); });
  }
};

// Waits at most five seconds; a call that never answers fails the test.
inline std::optional<Answer> wait_answer(std::future<Answer>& answer) {
  if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return std::nullopt;
  return answer.get();
}

// Runs a table command by name. A name that is not a command answers the
// host's rejection, as the bridge would.
inline Answer call_command(std::string name, json args = json::object(), AppHandle* app = nullptr) {
  PendingCall pending(name, std::move(args));
  pending.call.app = app;
  auto future = pending.promise->get_future();
  if (!invoke_dispatch(std::move(pending.call))) return {false, command_not_found_text(name)};
  auto answer = wait_answer(future);
  return answer ? *answer : Answer{false, "no answer within 5 s"};
}

inline Answer call_entry(const CommandEntry& entry, json args) {
  PendingCall pending(std::string(entry.name), std::move(args));
  auto future = pending.promise->get_future();
  run_entry(entry, std::move(pending.call));
  auto answer = wait_answer(future);
  return answer ? *answer : Answer{false, "no answer within 5 s"};
}

}  // namespace tavro::testing
