#include "ignore/markdown_count.h"

#include "ignore/ignore_verdict.h"
#include "ignore/note_walk.h"
#include "ignore/skip_rules.h"
#include "ignore/unicode_text.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

uint64_t count_below(const fs::path& folder, unsigned depth, const RawStore& rules) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return 0;
  uint64_t count = 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    EntryKind kind = entry_kind(*it);
    if (kind == EntryKind::link || kind == EntryKind::unreadable) continue;
    const fs::path& path = it->path();
    std::string name = path_text(path.filename());
    if (kind == EntryKind::folder) {
      if (depth < kMaxFolderDepth && !is_skipped_folder(path, name) &&
          !is_ignored_path(rules, path, true))
        count += count_below(path, depth + 1, rules);
    } else if (is_markdown_name(name) && !is_ignored_path(rules, path, false)) {
      ++count;
    }
  }
  return count;
}

}  // namespace

uint64_t count_markdown_files(const fs::path& folder) {
  return count_below(folder, 0, load_ignore_rules());
}

bool is_pdf_name(std::string_view name) {
  return std::string_view(lower_text(name)).ends_with(".pdf");
}

}  // namespace tavro
