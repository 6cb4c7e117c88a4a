// Start-up: configures the desktop framework with the program's parts and
// runs it until the application exits.
#include "app/app_run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/app_setup.h"
#include "app/deep_links.h"
#include "app/start_gate.h"
#include "app/window_events.h"
#include "app/window_memory.h"
#include "host/assets.h"
#include "host/desktop.h"
#include "lib/crash_log.h"
#include "lib/dispatch.h"
#include "preview/tavfile_scheme.h"
#include "stores/data_folder.h"

namespace tavro {

namespace {

constexpr size_t kContextStack = 8 * 1024 * 1024;

struct ContextJob {
  host::AppConfig config;
  std::optional<std::string> error;
};

void* build_context(void* data) {
  use_crash_stack_on_this_thread();
  auto* job = static_cast<ContextJob*>(data);
  job->config = host::embedded_app_config();
  job->error = host::check_embedded_page();
  return nullptr;
}

// The application context (the embedded configuration, and a check that the
// page table holds the page) is built on a thread of its own with an 8 MiB
// stack; start-up waits for it.
host::AppConfig build_context_on_big_stack() {
  ContextJob job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, build_context, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    fatal_error("unable to create thread with 8MiB stack: " + std::string(std::strerror(rc)) +
                " (os error " + std::to_string(rc) + ")");
  }
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (job.error) {
    std::fprintf(stderr, "tavro: %s\n", job.error->c_str());
    std::exit(101);
  }
  return job.config;
}

}  // namespace

int app_run(int argc, char** argv) {
  install_crash_hook(crash_log_dir());
  prepare_zelko_environment();
  host::Hooks hooks;
  hooks.command_handler = [](Call call) {
    static const StartGate gate = server_start_gate(host::on_main);
    return dispatch_after_start(std::move(call), gate);
  };
  hooks.setup = [](host::Desktop& app) { return app_setup(app); };
  hooks.second_instance = on_second_instance;
  hooks.window_event = [](host::Desktop& app, const std::string& label, host::WindowEvent& event) {
    handle_window_event(app, label, event);
  };
  hooks.exit = [](host::Desktop& app) { on_app_exit(app); };
  hooks.schemes.push_back(tavfile_uri_scheme());
  host::AppConfig config = build_context_on_big_stack();
  open_main_where_left(config);
  return host::run_desktop(config, std::move(hooks), argc, argv);
}

}  // namespace tavro
