#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <map>

#include <gtest/gtest.h>

#include "fsx/folder_reading.h"
#include "fsx/list_dir.h"
#include "fsx_support.h"
#include "stores/path_scope.h"
#include "support/temp_home.h"
#include "support/source_paths.h"

namespace tavro {
namespace {

using namespace testing;

constexpr time_t kWritten = 1700000000;
constexpr long kWrittenNs = 250000000;

// One home holding every kind of entry a listing treats in its own way.
void make_fixture_home(const fs::path& h) {
  const std::pair<const char*, const char*> files[] = {
      {"A.md", "# A\n"},
      {"a.md", "# a, lower\n"},
      {"b.md", "b\n"},
      {"report.md", "# Report\n"},
      {"Report.PDF", "%PDF-1.4 report\n"},
      {"scan.pdf", "%PDF-1.4 scan\n"},
      {"lone.pdf", "%PDF\n"},
      {"old.md", "written before 1970\n"},
      {"draft.md", "ignored note\n"},
      {"secret.pdf", "%PDF ignored\n"},
      {"todo.txt", "not a note\n"},
      {"Docs/one.md", "1\n"},
      {"Docs/two.md", "2\n"},
      {"Docs/sub/three.md", "3\n"},
      {"Projects/idea.md", "in an ignored folder\n"},
      {"Empty/readme.txt", "no notes here\n"},
      {"Papers/only.pdf", "%PDF only PDFs here\n"},
      {"Shelf/deep/paper.pdf", "%PDF deeper down\n"},
      {"node_modules/pkg/guide.md", "skipped\n"},
      {".git/notes.md", "skipped\n"},
      {".hidden/x.md", "skipped\n"},
      {".claude/CLAUDE.md", "agent folder\n"},
      {".claude/sessions/s.md", "agent working folder\n"},
      {".tavro/memory-files/Home/scan.md", "converted from scan.pdf\n"},
  };
  for (auto [name, bytes] : files) {
    put(h / name, bytes);
    set_mtime(h / name, kWritten, kWrittenNs);
  }
  fs::create_directories(h / "Archive");
  set_mtime(h / "old.md", -86400 * 365, 0);
  fs::create_directory_symlink(h / "Docs", h / "Linked");
  fs::create_symlink(h / "A.md", h / "link.md");
  put(h / ".tavro/ignore.json",
      R"({"folders":[")" + text(h / "Projects") + R"(",")" + text(h / "Archive") +
          R"("],"files":[")" + text(h / "draft.md") + R"(",")" + text(h / "secret.pdf") +
          R"("],"globs":[],"aiSuggested":[]})");
}

std::string with_home_marked(std::string payload, const std::string& home) {
  for (size_t at; (at = payload.find(home)) != std::string::npos;) payload.replace(at, home.size(), "$HOME");
  return payload;
}

// A.md and a.md differ only in letter case, so they keep the order in which
// the file system lists them.
void order_like_the_system(ordered_json& files, const fs::path& home) {
  bool lower_first = false;
  for (const auto& entry : fs::directory_iterator(home)) {
    auto name = entry.path().filename();
    if (name == "A.md") break;
    if (name == "a.md") {
      lower_first = true;
      break;
    }
  }
  if (lower_first) std::swap(files[0], files[1]);
}

TEST(ListDir, answers_the_golden_listing_of_the_fixture_home) {
  TempHome temp;
  make_fixture_home(temp.home());
  auto golden = ordered_json::parse(slurp(fs::path(tavro::test::kSourceDir) / "tests/fsx/golden/list_dir_home.json"));
  for (bool with_ignored : {false, true}) {
    SCOPED_TRACE(with_ignored ? "includeIgnored" : "plain");
    auto answer = call_command("list_dir", {{"path", text(temp.home())}, {"includeIgnored", with_ignored}});
    ASSERT_TRUE(answer.resolved) << answer.payload;
    ordered_json expected = golden[with_ignored ? "includeIgnored" : "plain"];
    order_like_the_system(expected["files"], temp.home());
    EXPECT_EQ(ordered_json::parse(with_home_marked(answer.payload, text(temp.home()))).dump(2),
              expected.dump(2));
  }
}

TEST(ListDir, starting_places_have_no_parent_and_paths_are_normalised) {
  TempHome temp;
  put(temp.home() / "Docs/x.md", "x");
  put(temp.outside() / "vault/y.md", "y");
  put(temp.home() / ".tavro/memory-scope.json",
      R"({"confirmed":true,"folders":[")" + text(temp.outside() / "vault") + R"("]})");
  struct Case {
    std::string path;
    std::string listed;
    json parent;
  };
  const Case cases[] = {
      {text(temp.home()), text(temp.home()), nullptr},
      {text(temp.home()) + "/./Docs/../Docs/", text(temp.home() / "Docs"), text(temp.home())},
      {text(temp.outside() / "vault"), text(temp.outside() / "vault"), nullptr},
  };
  for (const auto& c : cases) {
    auto answer = call_command("list_dir", {{"path", c.path}, {"includeIgnored", nullptr}});
    ASSERT_TRUE(answer.resolved) << c.path << ": " << answer.payload;
    EXPECT_EQ(answer.value()["path"], c.listed);
    EXPECT_EQ(answer.value()["parent"], c.parent) << c.path;
  }
}

TEST(ListDir, refusals_name_the_cause) {
  TempHome temp;
  EXPECT_EQ(rejection(call_command("list_dir", {{"path", ""}})), "path required");
  EXPECT_EQ(rejection(call_command("list_dir", {{"path", text(temp.outside())}})), kOutsideScopeText);
  EXPECT_EQ(rejection(call_command("list_dir", {{"path", text(temp.home() / "gone")}})),
            "No such file or directory (os error 2)");
  EXPECT_EQ(rejection(call_command("list_dir", {{"path", text(temp.home())}, {"includeIgnored", "yes"}})),
            "invalid args `includeIgnored` for command `list_dir`: invalid type: string \"yes\", "
            "expected a boolean");
}

// Folder calls that fail on one entry: the first note the folder gives.
enum class Fault { read, kind_read, size_read, every_read };
Fault fault;
std::string faulted;

dirent* faulty_read(DIR* dir) {
  if (fault == Fault::every_read) {
    errno = EIO;
    return nullptr;
  }
  dirent* entry = ::readdir(dir);
  if (entry && faulted.empty() && std::string_view(entry->d_name).ends_with(".md")) {
    faulted = entry->d_name;
    if (fault == Fault::read) {
      errno = EIO;
      return nullptr;
    }
    if (fault == Fault::kind_read) entry->d_type = DT_UNKNOWN;
  }
  return entry;
}

int faulty_stat(int folder_fd, const char* name, struct stat* st, int flags) {
  if (name == faulted) {
    errno = EIO;
    return -1;
  }
  return ::fstatat(folder_fd, name, st, flags);
}

struct FaultyFolderCalls {
  explicit FaultyFolderCalls(Fault kind) {
    fault = kind;
    faulted.clear();
    set_folder_calls(&calls);
  }
  ~FaultyFolderCalls() { set_folder_calls(nullptr); }
  FolderCalls calls{&faulty_read, &faulty_stat};
};

std::map<std::string, uint64_t> listed_sizes(const json& listing) {
  std::map<std::string, uint64_t> sizes;
  for (const auto& file : listing["files"]) sizes[file["name"]] = file["size"];
  return sizes;
}

TEST(ListDir, an_unreadable_entry_is_left_out_and_the_entries_after_it_are_listed) {
  TempHome temp;
  std::map<std::string, uint64_t> notes;
  for (int i = 1; i <= 5; ++i) {
    std::string name = "note" + std::to_string(i) + ".md";
    put(temp.home() / name, std::string(static_cast<size_t>(i), 'x'));
    notes[name] = static_cast<uint64_t>(i);
  }
  for (Fault kind : {Fault::read, Fault::kind_read}) {
    FaultyFolderCalls faulty(kind);
    auto answer = call_command("list_dir", {{"path", text(temp.home())}});
    ASSERT_TRUE(answer.resolved) << answer.payload;
    ASSERT_FALSE(faulted.empty());
    auto expected = notes;
    expected.erase(faulted);
    EXPECT_EQ(listed_sizes(answer.value()), expected) << "left out: " << faulted;
  }
  {
    FaultyFolderCalls faulty(Fault::size_read);
    auto answer = call_command("list_dir", {{"path", text(temp.home())}});
    ASSERT_TRUE(answer.resolved) << answer.payload;
    auto expected = notes;
    expected[faulted] = 0;
    EXPECT_EQ(listed_sizes(answer.value()), expected);
    for (const auto& file : answer.value()["files"]) {
      if (file["name"] != faulted) continue;
      EXPECT_EQ(file["mtime"], 0);
    }
  }
}

TEST(ListDir, a_folder_that_cannot_be_read_at_all_lists_nothing) {
  TempHome temp;
  put(temp.home() / "a.md", "a");
  FaultyFolderCalls faulty(Fault::every_read);
  auto answer = call_command("list_dir", {{"path", text(temp.home())}});
  ASSERT_TRUE(answer.resolved) << answer.payload;
  EXPECT_EQ(answer.value()["files"], json::array());
}

TEST(ConvertedNotePath, mirrors_the_pdf_below_home_or_other) {
  TempHome temp;
  fs::path m = temp.home() / ".tavro/memory-files";
  EXPECT_EQ(converted_note_path(temp.home() / "Papers/A.pdf"), m / "Home/Papers/A.md");
  EXPECT_EQ(converted_note_path(temp.home() / "Papers/../B.PDF"), m / "Home/B.md");
  EXPECT_EQ(converted_note_path("/mnt/scans/C.pdf"), m / "Other/mnt/scans/C.md");
}

}  // namespace
}  // namespace tavro
