#include "stores/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace tavro {

namespace {

// A relative path names no folder (it would move with the working folder),
// and the root is no one's home: with it every path would be inside.
bool usable_home(const char* text) {
  if (text == nullptr || *text != '/') return false;
  int depth = 0;
  for (const auto& part : std::filesystem::path(text).relative_path()) {
    if (part == "..") depth = depth > 0 ? depth - 1 : 0;
    else if (!part.empty() && part != ".") ++depth;
  }
  return depth > 0;
}

}  // namespace

std::optional<std::filesystem::path> home_dir() {
  if (const char* home = std::getenv("HOME"); usable_home(home)) return std::filesystem::path(home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && usable_home(found->pw_dir))
    return std::filesystem::path(found->pw_dir);
  return std::nullopt;
}

std::filesystem::path home_dir_or_root() { return home_dir().value_or("/"); }

// The data folder is the user's alone: it is made owner-only from the start,
// never loosened by the umask first.
std::filesystem::path data_file_path(std::string_view file_name) {
  std::filesystem::path folder = home_dir_or_root() / ".tavro";
  std::error_code ignored;
  std::filesystem::create_directories(folder.parent_path(), ignored);
  if (::mkdir(folder.c_str(), 0700) == 0) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
  return folder / file_name;
}

std::filesystem::path data_dir() {
  if (const char* value = std::getenv("TAVRO_HOME"); value != nullptr)
    return std::filesystem::path(value);
  return home_dir_or_root() / ".tavro";
}

std::filesystem::path crash_log_dir() { return home_dir_or_root() / ".tavro" / "logs"; }

int64_t now_ms() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return ms > 0 ? ms : 0;
}

}  // namespace tavro
