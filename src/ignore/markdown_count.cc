#include "ignore/markdown_count.h"

#include <limits>
#include <system_error>

#include "ignore/ignore_verdict.h"
#include "ignore/note_walk.h"
#include "lib/unicode_text.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

uint64_t count_walk(const fs::path& folder, unsigned depth, const RawStore& rules,
                    ScanBudget& budget) {
  uint64_t count = 0;
  list_folder(folder, budget, [&](EntryKind kind, const fs::path& path, const std::string& name) {
    if (kind == EntryKind::folder) {
      if (may_enter_folder(rules, path, name, depth))
        count += count_walk(path, depth + 1, rules, budget);
    } else if (is_markdown_name(name) && !is_ignored_path(rules, path, false)) {
      ++count;
    }
  });
  return count;
}

bool pdf_walk(const fs::path& folder, unsigned depth, const RawStore& rules, ScanBudget& budget) {
  bool found = false;
  list_folder(folder, budget, [&](EntryKind kind, const fs::path& path, const std::string& name) {
    if (found) return;
    if (kind == EntryKind::folder) {
      found = may_enter_folder(rules, path, name, depth) && pdf_walk(path, depth + 1, rules, budget);
    } else {
      found = is_pdf_name(name) && !is_ignored_path(rules, path, false);
    }
  });
  return found;
}

}  // namespace

bool ScanBudget::take() {
  if (entries_left == 0) {
    exhausted = true;
    return false;
  }
  --entries_left;
  return true;
}

void list_folder(const fs::path& folder, ScanBudget& budget,
                 const std::function<void(EntryKind, const fs::path&, const std::string&)>& visit) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    EntryKind kind = entry_kind(*it);
    if (kind == EntryKind::link || kind == EntryKind::unreadable) continue;
    if (!budget.take()) return;
    const fs::path& path = it->path();
    visit(kind, path, path_text(path.filename()));
  }
}

bool may_enter_folder(const RawStore& rules, const fs::path& path, std::string_view name,
                      unsigned depth) {
  return !is_skipped_folder(path, name) && depth < kMaxFolderDepth &&
         !is_ignored_path(rules, path, true);
}

uint64_t count_markdown_files(const fs::path& folder) {
  return count_markdown_files(folder, load_ignore_rules());
}

uint64_t count_markdown_files(const fs::path& folder, const RawStore& rules) {
  ScanBudget unlimited{std::numeric_limits<uint64_t>::max()};
  return count_walk(folder, 0, rules, unlimited);
}

MarkdownCount count_markdown_files(const fs::path& folder, ScanBudget& budget) {
  RawStore rules = load_ignore_rules();
  uint64_t count = count_walk(folder, 0, rules, budget);
  return {count, budget.exhausted};
}

bool holds_pdf_files(const fs::path& folder, const RawStore& rules) {
  ScanBudget unlimited{std::numeric_limits<uint64_t>::max()};
  return pdf_walk(folder, 0, rules, unlimited);
}

bool is_pdf_name(std::string_view name) {
  return std::string_view(lower_text(name)).ends_with(".pdf");
}

}  // namespace tavro
