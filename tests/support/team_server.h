// A team server from the checkout on a free port of 127.0.0.1, with its data
// in `folder`; its address is read from the line it logs once it listens.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include "support/source_paths.h"

namespace tavro::testing {

class TeamServerProcess {
 public:
  // `entry` is a script of the checkout: the team server itself, or a test
  // fixture that starts one.
  explicit TeamServerProcess(const std::filesystem::path& folder,
                             const std::string& entry = "teamserver/server.js") {
    // Its log goes to a file, so that it can go on writing after the line was read.
    std::filesystem::create_directories(folder);
    std::filesystem::path log = folder / "teamserver.log";
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, STDERR_FILENO);
      ::setenv("TAVRO_TEAMSERVER_PORT", "0", 1);
      ::setenv("TAVRO_TEAMSERVER_DATA", folder.c_str(), 1);
      std::string script = std::string(tavro::test::kSourceDir) + "/" + entry;
      ::execlp("node", "node", script.c_str(), folder.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    static const std::regex listening("listening on (http://127\\.0\\.0\\.1:[0-9]+)");
    for (int i = 0; i < 1200 && !url_; ++i) {
      std::ifstream in(log);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      std::smatch found;
      if (std::regex_search(text, found, listening)) url_ = found[1];
      else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~TeamServerProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  TeamServerProcess(const TeamServerProcess&) = delete;
  TeamServerProcess& operator=(const TeamServerProcess&) = delete;

  const std::optional<std::string>& url() const { return url_; }

 private:
  pid_t pid_ = -1;
  std::optional<std::string> url_;
};

}  // namespace tavro::testing
