// Edits of the ignore lists and the three commands that show and change them.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

// {aiSuggested, files, folders, globs} as the file holds them now.
json ignore_store_json();

// Adds the path to `files` for the kind "file", else to `folders` (and to
// `aiSuggested` when `ai`), rewrites the file, empties the verdict cache and
// answers the lists read back. Serialised with every other edit of the file.
json add_to_ignore_lists(const std::string& path, const std::string& kind, bool ai);

// Removes every entry equal to the path from `folders`, `files` and
// `aiSuggested`, rewrites the file and answers the lists read back.
json remove_from_ignore_lists(const std::string& path);

void reset_ignore_verdict_cache();

json get_ignore();
json add_ignore(std::string path, std::optional<std::string> kind, std::optional<bool> ai);
json remove_ignore(std::string path);

}  // namespace tavro
