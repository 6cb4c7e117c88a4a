#include "fsx/entry_names.h"

#include <algorithm>

namespace tavro {

std::string sanitize_entry_name(std::string_view name) {
  std::string out(name);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '/' || c == '\\'; }, '-');
  return out;
}

namespace {

bool ends_with_ascii_nocase(std::string_view text, std::string_view lower_suffix) {
  if (text.size() < lower_suffix.size()) return false;
  std::string_view tail = text.substr(text.size() - lower_suffix.size());
  return std::equal(tail.begin(), tail.end(), lower_suffix.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a) == b;
  });
}

}  // namespace

std::string markdown_stem(std::string_view name) {
  for (std::string_view suffix : {".md", ".markdown", ".mdx"})
    if (ends_with_ascii_nocase(name, suffix))
      return std::string(name.substr(0, name.size() - suffix.size()));
  return std::string(name);
}

std::optional<std::string> dotted_extension(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name == "..") return std::nullopt;
  return name.substr(dot);
}

}  // namespace tavro
