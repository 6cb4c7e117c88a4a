// ignore.json: the paths and name patterns the user has hidden from the notes
// library and from memory building. Read anew by every user, never cached.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

struct RawStore {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  std::vector<std::string> globs;
  std::vector<std::string> aiSuggested;

  bool operator==(const RawStore&) const = default;
};

// ignore.json in `.tavro` of the home folder; TAVRO_HOME does not move it,
// since the Zelko server shares the file. Creates nothing.
std::filesystem::path ignore_file_path();

// The store a file's text holds, or nothing when the text is not exactly one
// object whose known members are arrays of strings, each written once. A
// UTF-8 byte-order mark before the object is allowed.
std::optional<RawStore> parse_ignore_text(std::string_view text);

// The file's exact layout: two-space indentation, the four lists always
// present in byte order of their names, no final line end.
std::string ignore_store_text(const RawStore& store);

// Four empty lists when the file is missing, unreadable or invalid.
RawStore load_ignore_rules();

// Replaces the file atomically. A file there that cannot be read as the store
// is first kept beside itself as ignore.json.invalid-<ms>; when that copy
// cannot be made the file is left alone. Failures are not reported: readers
// see the file as it really is.
void write_ignore_store(RawStore store);

}  // namespace tavro
