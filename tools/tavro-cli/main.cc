// tavro-cli: runs one command through the real dispatcher, without a window.
//
//   tavro-cli NAME [JSON]   prints the answer; a rejection is printed to
//                           standard error and exits with status 1
//   tavro-cli --list        prints the command names, one a line
//
// Like the program, it starts the Zelko server before the command and stops
// it afterwards, so commands that call Zelko routes reach a real server.
#include <cstdio>
#include <future>
#include <iostream>
#include <string>

#include "lib/dispatch.h"
#include "zelko/supervision.h"

namespace {

// Events have no page to go to; they are shown on standard error.
struct WindowlessApp : tavro::AppHandle {
  bool window_exists(const std::string&) override { return false; }
  void emit_to(const std::string& label, const std::string& event,
               const tavro::json& payload) override {
    std::cerr << "event " << event << " to " << label << ": " << payload.dump() << "\n";
  }
  void emit_all(const std::string& event, const tavro::json& payload) override {
    std::cerr << "event " << event << ": " << payload.dump() << "\n";
  }
};

struct ZelkoForThisRun {
  ZelkoForThisRun() { tavro::start_zelko(TAVRO_VERSION); }
  ~ZelkoForThisRun() { tavro::stop_zelko(); }
};

int usage() {
  std::cerr << "usage: tavro-cli NAME [JSON]\n       tavro-cli --list\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return usage();
  std::string name = argv[1];
  if (name == "--list") {
    for (const auto& entry : tavro::command_table()) std::cout << entry.name << "\n";
    return 0;
  }

  tavro::json args = tavro::json::object();
  if (argc == 3) {
    try {
      args = tavro::json::parse(argv[2]);
    } catch (const tavro::json::parse_error& e) {
      std::cerr << "tavro-cli: the arguments are not JSON: " << e.what() << "\n";
      return 2;
    }
  }

  ZelkoForThisRun zelko;
  std::promise<std::pair<bool, std::string>> answered;
  auto answer = answered.get_future();
  WindowlessApp app;
  tavro::Call call;
  call.name = name;
  call.args = std::move(args);
  call.window = "main";
  call.app = &app;
  call.reply = std::make_shared<tavro::Reply>([&answered](bool resolved, std::string payload) {
    answered.set_value({resolved, std::move(payload)});
  });

  if (!tavro::invoke_dispatch(std::move(call))) {
    std::cerr << tavro::command_not_found_text(name) << "\n";
    return 1;
  }
  auto [resolved, payload] = answer.get();
  if (!resolved) {
    std::cerr << payload << "\n";
    return 1;
  }
  std::cout << payload << "\n";
  return 0;
}
