// What note material lies under a folder: Markdown notes, Obsidian vaults and
// PDFs, counted by walks that follow the notes index's skip and ignore rules
// but collect nothing and stop at no note limit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ignore/ignore_store.h"
#include "ignore/markdown_count.h"
#include "lib/command.h"

namespace tavro {

// A walk looks at no more than this many entries (files and folders
// together); an answer cut short says so with "truncated" true.
inline constexpr uint64_t kMaxScanEntries = 1'000'000;

struct VaultSummary {
  std::string name;
  uint64_t noteCount = 0;
};

struct SourceScan {
  uint64_t markdownLoose = 0;
  uint64_t markdownInVaults = 0;
  uint64_t pdf = 0;
  bool obsidianFound = false;
  uint64_t vaultCount = 0;
  std::vector<VaultSummary> vaults;
  bool truncated = false;
};

ordered_json source_scan_json(const SourceScan& scan);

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

// count_markdown_files within a budget. Loads the ignore rules on every call.
MarkdownCount count_markdown_files(const std::filesystem::path& folder, ScanBudget& budget);

// Adds what `folder` holds at `depth` to `scan`; notes count towards vault
// `vault` when `in_vault`.
void scan_folder_for_sources(const std::filesystem::path& folder, unsigned depth,
                             const RawStore& rules, bool in_vault, size_t vault, SourceScan& scan,
                             ScanBudget& budget);

// Commands. The path check refuses before anything is read; the answer names
// the normalised path.
Result count_markdown(std::string path);
Result data_sources_scan(std::string path);

}  // namespace tavro
