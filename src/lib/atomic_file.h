// Writing files so that a crash or a full disk never leaves a torn one.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace tavro {

// Writes the bytes to a temporary file beside `path`, flushes it to disk and
// renames it over `path`. An existing file keeps its permission bits. Returns
// an empty text on success, else the failure in the "... (os error N)" form.
std::string write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// The lock that serialises read-change-write sequences on one file. Every
// caller that edits `path` takes the same mutex. It is recursive so that a
// sequence holding it can write through a store that takes it too.
std::recursive_mutex& path_lock(const std::filesystem::path& path);

// Keeps a file that exists but cannot be read as its format beside itself as
// `<name>.invalid-<unix ms>` before anything overwrites it. Returns the copy's
// path, or an empty path when nothing was kept.
std::filesystem::path keep_invalid_copy(const std::filesystem::path& path, long long now_ms);

// strerror(errno) followed by " (os error N)".
std::string os_error_text(int error_number);

}  // namespace tavro
