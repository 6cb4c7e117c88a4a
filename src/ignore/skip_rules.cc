#include "ignore/skip_rules.h"

#include <algorithm>
#include <string>

#include "ignore/note_rules.h"
#include "lib/unicode_text.h"
#include "stores/data_folder.h"
#include "stores/path_scope.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

EntryKind entry_kind(const fs::directory_entry& entry) {
  std::error_code ec;
  if (entry.is_symlink(ec)) return EntryKind::link;
  if (ec) return EntryKind::unreadable;
  bool folder = entry.is_directory(ec);
  if (ec) return EntryKind::unreadable;
  return folder ? EntryKind::folder : EntryKind::file;
}

bool is_markdown_name(std::string_view name) {
  std::string lower = lower_text(name);
  for (const std::string& extension : note_rules().markdown_extensions)
    if (std::string_view(lower).ends_with(extension)) return true;
  return false;
}

bool is_skipped_folder(const fs::path& path, std::string_view name) {
  const NoteRules& rules = note_rules();
  if (listed(rules.skipped_folder_names, name)) return true;
  // Where the folder lies only matters for a hidden name or an agent's
  // working-folder name; every other folder is walked, wherever it is.
  std::string lower = lower_text(name);
  if (!name.starts_with('.') && !listed(rules.agent_skipped_subfolders, lower)) return false;
  fs::path home = normalize_path(home_dir_or_root());
  fs::path folder = normalize_path(path);
  bool below_agent_folder = false;
  for (const std::string& agent : rules.agent_home_folders) {
    fs::path agent_folder = home / agent;
    if (folder == agent_folder) return false;
    if (path_is_within(folder, agent_folder)) below_agent_folder = true;
  }
  if (below_agent_folder && listed(rules.agent_skipped_subfolders, lower)) return true;
  return name.starts_with('.');
}

bool glob_match(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  // Where the last "*" stood and how much of the name it has taken so far:
  // on a mismatch it takes one byte more.
  size_t star = std::string_view::npos;
  size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace tavro
