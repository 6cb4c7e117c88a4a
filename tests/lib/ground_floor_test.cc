#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "support/source_paths.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(tavro::test::kSourceDir) / "src";

std::set<std::string> source_folders() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSourceRoot))
    if (entry.is_directory()) names.insert(entry.path().filename().string());
  return names;
}

// Every include of src/lib that names another folder of src/, as
// "src/lib/file:line: the line".
std::vector<std::string> upward_includes() {
  static const std::regex include(R"(^\s*#\s*include\s*["<]([^/">]+)/)");
  std::set<std::string> folders = source_folders();
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(kSourceRoot / "lib")) {
    std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cc") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (std::regex_search(line, m, include) && m[1] != "lib" && folders.count(m[1]))
        found.push_back("src/lib/" + entry.path().filename().string() + ":" +
                        std::to_string(number) + ": " + line);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(GroundFloor, src_lib_includes_no_other_folder_of_src) {
  ASSERT_TRUE(fs::exists(kSourceRoot / "lib" / "dispatch.h")) << kSourceRoot;
  std::string report;
  for (const auto& place : upward_includes()) report += place + "\n";
  EXPECT_TRUE(report.empty()) << "src/lib is the ground floor; move these up or pass "
                                 "what they need in from above:\n"
                              << report;
}

}  // namespace
}  // namespace tavro
