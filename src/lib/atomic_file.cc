#include "lib/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace tavro {

std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " +
         std::to_string(error_number) + ")";
}

namespace {

// The process id keeps a forked child, which inherits the generator's state,
// from drawing its parent's names.
std::string temp_name_for(const std::filesystem::path& path) {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
         std::to_string(rng() % 1000000000);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = path.parent_path() / temp_name_for(path);
  // A replaced file keeps its permission bits; a new one gets what the
  // user's umask gives any new file.
  struct stat existing;
  bool replacing = ::stat(path.c_str(), &existing) == 0;

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
  if (fd < 0) return os_error_text(errno);
  bool ok = write_all(fd, bytes) && (!replacing || ::fchmod(fd, existing.st_mode & 07777) == 0) &&
            ::fsync(fd) == 0;
  int failure = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return os_error_text(failure);
  }
  // Make the rename itself durable.
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::recursive_mutex& path_lock(const std::filesystem::path& path) {
  static std::mutex table_mu;
  static std::map<std::string, std::unique_ptr<std::recursive_mutex>> locks;
  std::lock_guard lock(table_mu);
  auto& slot = locks[path.lexically_normal().string()];
  if (!slot) slot = std::make_unique<std::recursive_mutex>();
  return *slot;
}

std::filesystem::path keep_invalid_copy(const std::filesystem::path& path, long long now_ms) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::filesystem::path copy = path;
  copy += ".invalid-" + std::to_string(now_ms);
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return {};
  return copy;
}

}  // namespace tavro
