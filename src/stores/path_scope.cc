#include "stores/path_scope.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "stores/data_folder.h"
#include "stores/json_store.h"

namespace tavro {

namespace fs = std::filesystem;

fs::path normalize_path(const fs::path& path) {
  const std::string& text = path.native();
  bool absolute = !text.empty() && text.front() == '/';
  std::vector<std::string_view> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string_view name(text.data() + start, end - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += '/';
    out.append(names[i]);
  }
  return fs::path(out);
}

bool path_is_within(const fs::path& path, const fs::path& root) {
  const std::string& p = path.native();
  std::string r = root.native();
  if (p == r) return true;
  if (r.empty() || r.back() != '/') r += '/';
  return p.compare(0, r.size(), r) == 0;
}

std::vector<fs::path> read_memory_scope() {
  std::vector<fs::path> folders;
  auto scope = read_json_file(data_dir() / "memory-scope.json");
  if (!scope || !scope->is_object()) return folders;
  auto confirmed = scope->find("confirmed");
  auto list = scope->find("folders");
  if (confirmed == scope->end() || *confirmed != true || list == scope->end() ||
      !list->is_array())
    return folders;
  for (const auto& entry : *list) {
    if (!entry.is_string()) continue;
    fs::path folder = normalize_path(entry.get<std::string>());
    if (folder.is_absolute()) folders.push_back(folder);
  }
  return folders;
}

fs::path memory_files_dir() {
  auto store = read_json_file(data_dir() / "memory-store.json");
  if (store && store->is_object()) {
    auto dir = store->find("dir");
    if (dir != store->end() && dir->is_string()) {
      fs::path path(dir->get<std::string>());
      if (path.is_absolute()) return normalize_path(path);
    }
  }
  return data_dir() / "memory-files";
}

namespace {

std::vector<fs::path> roots_outside(const fs::path& home) {
  std::vector<fs::path> roots;
  for (auto& folder : read_memory_scope())
    if (!path_is_within(folder, home)) roots.push_back(std::move(folder));
  fs::path memory_files = memory_files_dir();
  if (!path_is_within(memory_files, home)) roots.push_back(std::move(memory_files));
  return roots;
}

// More links than the system itself follows in one path.
constexpr int kMaxLinkHops = 40;

// The target of the link at `path`, or nothing when it cannot be read.
std::optional<std::string> read_link(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// The absolute `path` with every link in its existing part followed as the
// system follows it when the path is opened; a link whose target does not
// exist (yet) leads there all the same. Nothing when the links loop or the
// path is relative. Every check of a path walks it, so the walk keeps one
// growing text and asks the system directly rather than making a path
// object per name.
std::optional<fs::path> resolve_links(const fs::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  std::vector<std::string> pending;  // names still to walk, the next one last
  auto walk_next = [&](std::string_view names) {
    size_t before = pending.size();
    for (size_t start = 0; start < names.size();) {
      size_t end = std::min(names.find('/', start), names.size());
      if (end > start) pending.emplace_back(names.substr(start, end - start));
      start = end + 1;
    }
    std::reverse(pending.begin() + static_cast<ptrdiff_t>(before), pending.end());
  };
  walk_next(path.native());
  std::string walked;  // "/" before each name walked so far
  std::vector<size_t> name_starts;
  auto drop_last = [&] {
    walked.resize(name_starts.back());
    name_starts.pop_back();
  };
  bool exists = true;
  int hops = 0;
  while (!pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      if (!name_starts.empty()) drop_last();
      continue;
    }
    name_starts.push_back(walked.size());
    walked += '/';
    walked += name;
    if (!exists) continue;
    struct stat status;
    if (::lstat(walked.c_str(), &status) != 0) {
      exists = false;
      continue;
    }
    if (!S_ISLNK(status.st_mode)) continue;
    std::optional<std::string> target = read_link(walked);
    if (!target || ++hops > kMaxLinkHops) return std::nullopt;
    drop_last();
    if (target->starts_with('/')) {
      walked.clear();
      name_starts.clear();
    }
    walk_next(*target);
  }
  return walked.empty() ? fs::path("/") : fs::path(walked);
}

bool within_any(const fs::path& path, const std::vector<fs::path>& roots) {
  for (const auto& root : roots)
    if (path_is_within(path, root)) return true;
  return false;
}

}  // namespace

std::vector<fs::path> allowed_roots() {
  auto home = home_dir();
  if (!home) return {};
  return roots_outside(normalize_path(*home));
}

AllowedPath check_path_lexically(std::string_view text) {
  const AllowedPath refused{{}, std::string(kOutsideScopeText)};
  if (text.empty()) return {{}, "path required"};
  if (text.find('\0') != std::string_view::npos) return {{}, std::string(kNulInPathText)};
  auto found_home = home_dir();
  if (!found_home) return refused;
  fs::path path = normalize_path(fs::path(std::string(text)));
  if (!path.is_absolute()) return refused;
  fs::path home = normalize_path(*found_home);
  // Memory locations are read only for paths outside the home folder.
  if (!path_is_within(path, home) && !within_any(path, roots_outside(home))) return refused;
  return {path, ""};
}

bool real_path_in_scope(const fs::path& real) {
  auto home = home_dir();
  if (!home) return false;
  fs::path h = normalize_path(*home);
  if (path_is_within(real, resolve_links(h).value_or(h))) return true;
  // Every memory location counts here, those inside the home folder too: one
  // there may be a link that leads out of it.
  std::vector<fs::path> locations = read_memory_scope();
  locations.push_back(memory_files_dir());
  for (const auto& location : locations)
    if (path_is_within(real, resolve_links(location).value_or(location))) return true;
  return false;
}

AllowedPath check_path_allowed(std::string_view text) {
  AllowedPath allowed = check_path_lexically(text);
  if (!allowed) return allowed;
  // A link inside an allowed folder must not lead out of every allowed one.
  auto real = resolve_links(allowed.path);
  if (!real || !real_path_in_scope(*real)) return {{}, std::string(kOutsideScopeText)};
  return allowed;
}

}  // namespace tavro
