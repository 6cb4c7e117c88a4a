#include <fstream>

#include <gtest/gtest.h>

#include "ignore/markdown_count.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "note";
}

TEST(CountMarkdownFiles, counts_what_a_notes_walk_would_reach) {
  testing::TempHome temp;
  fs::path f = temp.home() / "Vault";
  fs::path deep = f;
  for (int level = 1; level <= 17; ++level) {
    deep /= "d" + std::to_string(level);
    put(deep / "n.md");  // counted down to level 16 only
  }
  put(f / "top.MD");
  put(f / "b.markdown");
  put(f / "c.mdx");
  put(f / "x.txt");
  put(f / "node_modules/m.md");
  put(f / ".hidden/h.md");
  put(f / "skip-me.md");
  put(temp.outside() / "elsewhere/e.md");
  fs::create_directory_symlink(temp.outside() / "elsewhere", f / "linked");
  fs::create_symlink(f / "top.MD", f / "alias.md");
  put(temp.home() / ".tavro/ignore.json");
  std::ofstream(temp.home() / ".tavro/ignore.json")
      << R"({"folders":[],"files":[")" << (f / "skip-me.md").string() << R"("],"globs":[],"aiSuggested":[]})";

  EXPECT_EQ(count_markdown_files(f), 16u + 3u);
  EXPECT_EQ(count_markdown_files(temp.home() / "missing"), 0u);
}

TEST(IsPdfName, ignores_letter_case) {
  EXPECT_TRUE(is_pdf_name("x.PDF"));
  EXPECT_TRUE(is_pdf_name("a.b.pdf"));
  EXPECT_FALSE(is_pdf_name("pdf"));
  EXPECT_FALSE(is_pdf_name("x.pdf.md"));
}

}  // namespace
}  // namespace tavro
