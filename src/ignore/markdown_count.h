// How many notes a folder holds, as the notes library would walk it, and the
// capped listing that such walks share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ignore/ignore_store.h"
#include "ignore/skip_rules.h"

namespace tavro {

// A capped walk looks at no more than this many entries (files and folders
// together); an answer cut short says so with "truncated" true.
inline constexpr uint64_t kMaxScanEntries = 1'000'000;

// How much a walk may still look at.
struct ScanBudget {
  uint64_t entries_left = kMaxScanEntries;
  bool exhausted = false;

  bool take();
};

struct MarkdownCount {
  uint64_t count = 0;
  bool truncated = false;
};

// The Markdown notes under `folder` that the ignore rules (read anew on every
// call) leave in, descending into folders that are neither skipped nor
// ignored, down to 16 levels below it. Links are neither followed nor
// counted; what cannot be read counts nothing.
uint64_t count_markdown_files(const std::filesystem::path& folder);

// The same count under rules the caller has already read.
uint64_t count_markdown_files(const std::filesystem::path& folder, const RawStore& rules);

// The same count within a budget.
MarkdownCount count_markdown_files(const std::filesystem::path& folder, ScanBudget& budget);

// Calls `visit(kind, path, name)` for each readable entry of `folder` that is
// not a link, in listing order, while the budget lasts.
void list_folder(
    const std::filesystem::path& folder, ScanBudget& budget,
    const std::function<void(EntryKind, const std::filesystem::path&, const std::string&)>& visit);

// Whether a walk goes into the folder at `path`, `depth` levels below where
// it started.
bool may_enter_folder(const RawStore& rules, const std::filesystem::path& path,
                      std::string_view name, unsigned depth);

// Whether the walk that counts notes would find a PDF that is not ignored
// under `folder`, so a folder of PDFs can be opened to convert them.
bool holds_pdf_files(const std::filesystem::path& folder, const RawStore& rules);

// Is `name` a PDF: its lower-cased form ends with ".pdf".
bool is_pdf_name(std::string_view name);

}  // namespace tavro
