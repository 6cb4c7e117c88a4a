#include "zelko/child_environment.h"

#include <algorithm>
#include <string_view>

#include "zelko/ready_line.h"

extern char** environ;

#ifndef TAVRO_GOOGLE_CLIENT_ID_DEFAULT
#define TAVRO_GOOGLE_CLIENT_ID_DEFAULT ""
#endif
#ifndef TAVRO_GOOGLE_CLIENT_SECRET_DEFAULT
#define TAVRO_GOOGLE_CLIENT_SECRET_DEFAULT ""
#endif

namespace tavro {

namespace {

std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }

class Environment {
 public:
  explicit Environment(std::vector<std::string> entries) : entries_(std::move(entries)) {}

  std::optional<std::string_view> get(std::string_view name) const {
    auto it = find(name);
    if (it == entries_.end()) return std::nullopt;
    std::string_view entry = *it;
    return entry.size() > name.size() ? entry.substr(name.size() + 1) : std::string_view();
  }

  void set(std::string_view name, std::string_view value) {
    std::string entry = std::string(name) + "=" + std::string(value);
    if (auto it = find(name); it != entries_.end()) *it = std::move(entry);
    else entries_.push_back(std::move(entry));
  }

  std::vector<std::string> take() { return std::move(entries_); }

 private:
  std::vector<std::string>::const_iterator find(std::string_view name) const {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const std::string& e) { return name_of(e) == name; });
  }
  std::vector<std::string>::iterator find(std::string_view name) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const std::string& e) { return name_of(e) == name; });
  }
  std::vector<std::string> entries_;
};

bool usable(std::optional<std::string_view> value) {
  return value && valid_utf8(*value) && !trim_white_space(*value).empty();
}

// The program's own value wins unless it is blank or unreadable; a blank
// default leaves the variable as it was inherited.
void default_when_blank(Environment& env, std::string_view name, std::string_view fallback) {
  if (usable(env.get(name))) return;
  std::string_view trimmed = trim_white_space(fallback);
  if (!trimmed.empty()) env.set(name, trimmed);
}

}  // namespace

std::string configured_google_client_id() { return TAVRO_GOOGLE_CLIENT_ID_DEFAULT; }
std::string configured_google_client_secret() { return TAVRO_GOOGLE_CLIENT_SECRET_DEFAULT; }

std::vector<std::string> zelko_child_environment(const std::vector<std::string>& parent,
                                                 const ZelkoChildSettings& settings) {
  Environment env(parent);
  env.set("TAVRO_HOME", settings.data_folder.string());
  if (settings.app_version) env.set("TAVRO_APP_VERSION", *settings.app_version);
  default_when_blank(env, "TAVRO_GOOGLE_CLIENT_ID", settings.default_google_client_id);
  default_when_blank(env, "TAVRO_GOOGLE_CLIENT_SECRET", settings.default_google_client_secret);
  return env.take();
}

std::vector<std::string> current_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    entries.emplace_back(*entry);
  return entries;
}

}  // namespace tavro
