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
