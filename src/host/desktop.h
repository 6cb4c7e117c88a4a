// The desktop framework as the rest of the program sees it: no GTK or WebKit
// types cross this header, so start-up code in src/app can configure it and
// commands only ever meet the `AppHandle` of lib/command.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/app_config.h"
#include "lib/command.h"

namespace tavro::host {

// The framework's own view of the running application, handed to the hooks.
// Everything but `start_links` may be called from any thread; calls made off
// the main thread are carried out on it later.
struct Desktop : AppHandle {
  // The scheme links this process was started with (the URL-scheme plugin's
  // view of the command line).
  virtual std::vector<std::string> start_links() = 0;
  // The URL-scheme plugin's handling of a second launch's arguments: when
  // there is exactly one argument after the program path and it is a link of
  // a configured scheme, "deep-link://new-url" is emitted with it.
  virtual void forward_links(const std::vector<std::string>& args) = 0;
  // Native listeners run on the main thread for every event of that name,
  // whether the page or the program emitted it.
  virtual void listen(const std::string& event, std::function<void(const json& payload)> cb) = 0;
  virtual void exit(int code) = 0;
};

enum class WindowEventKind { close_requested, destroyed, focus_gained, focus_lost };

struct WindowEvent {
  WindowEventKind kind;
  // Set by the handler of a close request to keep the window.
  bool cancel_close = false;
};

// A request of a page to one of the program's URI schemes.
struct SchemeRequest {
  std::string uri;
  std::string path;    // percent-decoded
  std::string method;
  std::string window;  // label of the requesting window, empty when unknown
  std::vector<std::pair<std::string, std::string>> headers;
};

struct SchemeResponse {
  int status = 200;
  std::string mime = "application/octet-stream";  // empty: no Content-Type
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // A body handed to the web view piece by piece as it reads, instead of
  // `body`: each call fills the next piece (from a thread of the host's own)
  // and answers false after the last one. `body_length` bytes are announced.
  std::function<bool(std::string& piece)> body_stream;
  int64_t body_length = 0;
};

// Answers the request exactly once, from any thread.
using SchemeResponder = std::function<void(SchemeResponse)>;

struct UriScheme {
  std::string name;
  // Runs on the main thread; it may answer later from a thread of its own.
  std::function<void(const SchemeRequest&, SchemeResponder)> handler;
};

struct Hooks {
  // The page's commands that are not the framework's own. Returns false when
  // the name is not a command: the bridge then rejects the call.
  std::function<bool(Call)> command_handler;
  // Runs once on the main thread after window `main` exists; an error text is
  // fatal at start-up.
  std::function<std::optional<std::string>(Desktop&)> setup;
  // A second launch's arguments (program path first) and working folder.
  std::function<void(Desktop&, const std::vector<std::string>& args, const std::string& cwd)>
      second_instance;
  std::function<void(Desktop&, const std::string& label, WindowEvent&)> window_event;
  // The application is about to end.
  std::function<void(Desktop&)> exit;
  std::vector<UriScheme> schemes;
};

// Runs the application until it exits and answers the exit status. A second
// launch hands its arguments to the running instance and answers at once.
int run_desktop(const AppConfig& config, Hooks hooks, int argc, char** argv);

// Runs fn on the main thread: now when called there, else soon.
void on_main(std::function<void()> fn);

}  // namespace tavro::host
