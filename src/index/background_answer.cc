#include "index/background_answer.h"

#include <exception>
#include <memory>
#include <system_error>

#include "lib/blocking_pool.h"

namespace tavro {

namespace {

void run_and_answer(const std::function<void(Reply&)>& work, Reply& reply) {
  try {
    work(reply);
  } catch (const std::exception& e) {
    reply.reject(e.what());
  } catch (...) {
    reply.reject("command failed");
  }
}

}  // namespace

Result answer_in_background(const Call& call, std::function<void(Reply&)> work) {
  std::shared_ptr<Reply> reply = call.reply;
  auto job = std::make_shared<std::function<void(Reply&)>>(std::move(work));
  try {
    command_pool().submit([job, reply] { run_and_answer(*job, *reply); });
  } catch (const std::system_error&) {
    // No thread to hand it to: do the work here rather than not at all.
    run_and_answer(*job, *reply);
  }
  return Result::later();
}

}  // namespace tavro
