// The self-update's steps against the update server: check, download and
// verify, install. Each answers on the main loop.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/updater.h"

namespace tavro::host {

class UpdateFlow {
 public:
  UpdateFlow(UpdaterConfig config, std::string current_version)
      : config_(std::move(config)), current_(std::move(current_version)) {}

  // The page's check answer (null for no update), or an error text.
  void check(std::function<void(Result)> done);
  // Downloads the update the last check found and keeps it only when its
  // signature holds; answers {downloaded: bytes} or an error text.
  void download(std::function<void(Result)> done);
  // Always an error text: nothing verified yet, or installing is not done here.
  Result install() const;

 private:
  UpdaterConfig config_;
  std::string current_;
  std::optional<UpdateInfo> pending_;
  std::optional<std::string> verified_;
};

}  // namespace tavro::host
