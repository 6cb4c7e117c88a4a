#include "brain/path_scope.h"

#include "brain/data_folder.h"
#include "brain/json_store.h"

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

// The path with links resolved in the part of it that exists.
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(path, ec);
  return ec ? path : normalize_path(real);
}

bool within_any(const fs::path& path, const fs::path& home, const std::vector<fs::path>& roots) {
  if (path_is_within(path, home)) return true;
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

AllowedPath check_path_allowed(std::string_view text) {
  if (text.empty()) return {{}, "path required"};
  auto found_home = home_dir();
  if (!found_home) return {{}, std::string(kOutsideScopeText)};
  fs::path path = normalize_path(fs::path(std::string(text)));
  fs::path home = normalize_path(*found_home);

  // Memory locations are read only for paths outside the home folder.
  std::vector<fs::path> roots;
  bool lexically_inside = path_is_within(path, home);
  if (!lexically_inside) {
    roots = roots_outside(home);
    lexically_inside = within_any(path, home, roots);
  }
  if (!lexically_inside) return {{}, std::string(kOutsideScopeText)};

  // A link inside an allowed folder must not lead out of every allowed one.
  fs::path real = resolved(path);
  if (real != path) {
    if (roots.empty()) roots = roots_outside(home);
    std::vector<fs::path> real_roots;
    for (const auto& root : roots) real_roots.push_back(resolved(root));
    if (!within_any(real, resolved(home), real_roots)) return {{}, std::string(kOutsideScopeText)};
  }
  return {path, ""};
}

}  // namespace tavro
