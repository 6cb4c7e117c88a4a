// The text forms that note names and paths are compared in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavro {

bool is_valid_utf8(std::string_view bytes);

// Every byte below 0x80.
bool is_ascii(std::string_view text);

// The bytes with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);
std::string path_text(const std::filesystem::path& path);
// The text of the path's last name, trailing separators aside; empty for a
// path that ends in "..", or has no name.
std::string last_component_text(const std::filesystem::path& path);

// Full Unicode lower-casing, independent of the user's locale.
std::string lower_text(std::string_view text);

// Without Unicode white space at either end.
std::string_view trim_space(std::string_view text);

}  // namespace tavro
