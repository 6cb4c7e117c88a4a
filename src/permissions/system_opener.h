// The system's opener: open an address or a file with its default program,
// and show an entry in the file manager. Commands reach the desktop only
// through it, so tests put a recording twin in its place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavro {

struct SystemOpener {
  virtual ~SystemOpener() = default;
  // An address (http, mailto, file, ...) to its default handler; answers the
  // system's error text on failure.
  virtual std::optional<std::string> open_uri(const std::string& uri) = 0;
  // A file opens with its program, a folder in the file manager.
  virtual std::optional<std::string> open_path(const std::filesystem::path& path) = 0;
  // The entry's folder in the file manager, the entry selected when the file
  // manager offers org.freedesktop.FileManager1, else just the folder.
  virtual std::optional<std::string> reveal(const std::filesystem::path& path) = 0;
};

SystemOpener& system_opener();
// Puts `opener` in place of the system's; nullptr puts the system's back.
void set_system_opener(SystemOpener* opener);

}  // namespace tavro
