// Points HOME (and XDG_DATA_HOME) at a fresh temporary folder for one test,
// and puts the environment back afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tavro::testing {

class TempHome {
 public:
  TempHome() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() /
            ("tavro-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_ / "home");
    save("HOME");
    save("XDG_DATA_HOME");
    save("TAVRO_HOME");
    ::setenv("HOME", home().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home() / ".local/share").c_str(), 1);
    ::unsetenv("TAVRO_HOME");
  }
  ~TempHome() {
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  std::filesystem::path home() const { return root_ / "home"; }
  // A folder outside the home folder, for paths that must be refused.
  std::filesystem::path outside() const {
    std::filesystem::create_directories(root_ / "outside");
    return root_ / "outside";
  }

 private:
  void save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::filesystem::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tavro::testing
