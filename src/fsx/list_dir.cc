#include "fsx/list_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "fsx/entry_names.h"
#include "fsx/file_time.h"
#include "fsx/folder_reading.h"
#include "ignore/ignore_store.h"
#include "ignore/ignore_verdict.h"
#include "ignore/markdown_count.h"
#include "ignore/skip_rules.h"
#include "lib/atomic_file.h"
#include "lib/unicode_text.h"
#include "stores/data_folder.h"
#include "stores/path_scope.h"
#include "stores/scoped_entry.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

struct Listed {
  std::string sort_key;  // the name lower-cased
  ordered_json entry;
};

struct Listing {
  std::vector<Listed> folders;
  std::vector<Listed> files;
  std::vector<Listed> pdfs;
  std::vector<fs::path> pdf_paths;  // beside `pdfs`, for the converted test
  std::unordered_set<std::string> note_stems;
};

// A read error of the folder itself names no entry: the next read goes on
// after it, and only a run of failed reads in a row ends the listing.
constexpr int kMaxFailedReadsInARow = 16;

struct OpenFolder {
  explicit OpenFolder(DIR* opened) : dir(opened) {}
  ~OpenFolder() {
    if (dir) ::closedir(dir);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  DIR* dir;
};

// The entry's kind as the folder gives it, asking its metadata (without
// following a link) only when the folder does not say.
EntryKind entry_kind_at(int folder_fd, const dirent& entry) {
  switch (entry.d_type) {
    case DT_LNK: return EntryKind::link;
    case DT_DIR: return EntryKind::folder;
    case DT_UNKNOWN: break;
    default: return EntryKind::file;
  }
  struct stat st;
  if (folder_calls().stat_entry(folder_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return EntryKind::unreadable;
  if (S_ISLNK(st.st_mode)) return EntryKind::link;
  return S_ISDIR(st.st_mode) ? EntryKind::folder : EntryKind::file;
}

// Size and time following links; both 0 when the metadata cannot be read.
void add_size_and_time(ordered_json& entry, int folder_fd, const char* name) {
  struct stat st;
  bool readable = folder_calls().stat_entry(folder_fd, name, &st, 0) == 0;
  entry["size"] = readable ? static_cast<uint64_t>(st.st_size) : 0;
  entry["mtime"] = readable ? unix_ms(st.st_mtim) : 0.0;
}

void list_entry(const fs::path& folder, int folder_fd, const dirent& dir_entry,
                const RawStore& rules, bool with_ignored, Listing& out) {
  EntryKind kind = entry_kind_at(folder_fd, dir_entry);
  if (kind == EntryKind::link || kind == EntryKind::unreadable) return;
  fs::path path = folder / dir_entry.d_name;
  std::string name = path_text(path.filename());
  ordered_json entry{{"name", name}, {"path", path_text(path)}};

  if (kind == EntryKind::folder) {
    if (is_skipped_folder(path, name)) return;
    bool ignored = is_ignored_path(rules, path, true);
    if (ignored && !with_ignored) return;
    uint64_t count = count_markdown_files(path, rules);
    if (count == 0 && !ignored && !holds_pdf_files(path, rules)) return;
    entry["count"] = count;
    if (ignored) entry["ignored"] = true;
    out.folders.push_back({lower_text(name), std::move(entry)});
    return;
  }

  bool markdown = is_markdown_name(name);
  if (!markdown && !is_pdf_name(name)) return;
  bool ignored = is_ignored_path(rules, path, false);
  if (ignored && !with_ignored) return;
  add_size_and_time(entry, folder_fd, dir_entry.d_name);
  std::string key = lower_text(name);
  if (markdown) {
    if (ignored) entry["ignored"] = true;
    out.note_stems.insert(markdown_stem(key));
    out.files.push_back({std::move(key), std::move(entry)});
  } else {
    entry["converted"] = false;
    out.pdf_paths.push_back(path);
    out.pdfs.push_back({std::move(key), std::move(entry)});
  }
}

// Every entry the folder gives, in its order; an entry that cannot be read
// is left out and the ones after it are still listed.
void list_entries(const fs::path& folder, DIR* dir, const RawStore& rules, bool with_ignored,
                  Listing& out) {
  int folder_fd = ::dirfd(dir);
  for (int failed_reads = 0; failed_reads < kMaxFailedReadsInARow;) {
    errno = 0;
    dirent* entry = folder_calls().read_entry(dir);
    if (entry == nullptr) {
      if (errno == 0) return;
      ++failed_reads;
      continue;
    }
    failed_reads = 0;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    list_entry(folder, folder_fd, *entry, rules, with_ignored, out);
  }
}

void mark_converted(Listing& listing) {
  for (size_t i = 0; i < listing.pdfs.size(); ++i) {
    Listed& pdf = listing.pdfs[i];
    std::string stem = pdf.sort_key.substr(0, pdf.sort_key.size() - 4);  // less ".pdf"
    std::error_code ec;
    pdf.entry["converted"] = listing.note_stems.count(stem) > 0 ||
                             fs::exists(converted_note_path(listing.pdf_paths[i]), ec);
  }
}

ordered_json sorted(std::vector<Listed>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const Listed& a, const Listed& b) { return a.sort_key < b.sort_key; });
  ordered_json out = ordered_json::array();
  for (auto& item : list) out.push_back(std::move(item.entry));
  return out;
}

// Starting places have no parent to go up to.
ordered_json parent_of(const fs::path& p) {
  if (p == normalize_path(home_dir_or_root())) return nullptr;
  for (const auto& root : allowed_roots())
    if (p == root) return nullptr;
  if (!p.has_relative_path()) return nullptr;
  return path_text(p.parent_path());
}

}  // namespace

fs::path converted_note_path(const fs::path& pdf) {
  fs::path file = normalize_path(pdf);
  fs::path home = normalize_path(home_dir_or_root());
  fs::path location = memory_files_dir();
  if (path_is_within(file, home)) {
    location /= "Home";
    auto it = std::next(file.begin(), std::distance(home.begin(), home.end()));
    for (; it != file.end(); ++it) location /= *it;
  } else {
    location /= "Other";
    location /= file.relative_path();
  }
  return location.replace_extension("md");
}

Result list_dir(std::string path, std::optional<bool> include_ignored) {
  // The folder is read through the descriptor that was checked, so a folder
  // swapped for a link meanwhile is not what gets listed.
  ScopedEntry folder = open_scoped_folder(path);
  if (!folder) return Result::fail(folder.error);
  const fs::path& p = folder.path;
  RawStore rules = load_ignore_rules();

  int readable = ::openat(folder.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return Result::fail(os_error_text(errno));
  OpenFolder open(::fdopendir(readable));
  if (open.dir == nullptr) {
    int failure = errno;
    ::close(readable);
    return Result::fail(os_error_text(failure));
  }
  Listing listing;
  list_entries(p, open.dir, rules, include_ignored.value_or(false), listing);
  mark_converted(listing);

  std::string name = last_component_text(p);
  return ordered_json{{"path", path_text(p)},
                      {"name", name.empty() ? path_text(p) : name},
                      {"parent", parent_of(p)},
                      {"folders", sorted(listing.folders)},
                      {"files", sorted(listing.files)},
                      {"pdfs", sorted(listing.pdfs)}};
}

}  // namespace tavro
