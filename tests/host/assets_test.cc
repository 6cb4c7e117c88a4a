#include <gtest/gtest.h>

#include <filesystem>

#include "host/assets.h"
#include "host/embedded_assets.h"
#include "support/files.h"
#include "support/source_paths.h"

namespace fs = std::filesystem;
using tavro::testing::read_file;
using namespace tavro::host;

TEST(EmbeddedPage, every_built_file_is_served_back_byte_for_byte) {
  fs::path dist = fs::path(tavro::test::kSourceDir) / "dist";
  ASSERT_TRUE(fs::is_regular_file(dist / "index.html")) << "build the page first";
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::string key = "/" + fs::relative(entry.path(), dist).generic_string();
    auto served = load_asset(key);
    ASSERT_TRUE(served) << key;
    EXPECT_EQ(*served, read_file(entry.path())) << key;
  }
  EXPECT_EQ(embedded_assets().size(), files);
  EXPECT_EQ(check_embedded_page(), std::nullopt);
}

TEST(EmbeddedPage, entries_are_compressed_and_sorted_for_lookup) {
  auto table = embedded_assets();
  for (size_t i = 1; i < table.size(); ++i)
    EXPECT_LT(std::string_view(table[i - 1].path), std::string_view(table[i].path));
  auto index = load_asset("/index.html");
  ASSERT_TRUE(index);
  EXPECT_EQ(load_asset("/"), index);
  EXPECT_NE(index->find("<title>Tavro</title>"), std::string::npos);
}

TEST(EmbeddedPage, paths_outside_the_table_are_not_served) {
  for (const char* path : {"/nope.js", "index.html", "/../index.html", "/index.html/", "/INDEX.HTML"})
    EXPECT_EQ(load_asset(path), std::nullopt) << path;
}

TEST(EmbeddedPage, content_types_follow_the_file_name) {
  EXPECT_EQ(asset_mime_type("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(asset_mime_type("/assets/index-x.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(asset_mime_type("/assets/a.css"), "text/css; charset=utf-8");
  EXPECT_EQ(asset_mime_type("/f/hanken.woff2"), "font/woff2");
  EXPECT_EQ(asset_mime_type("/f/hanken.woff"), "font/woff");
  EXPECT_EQ(asset_mime_type("/img/guide.jpg"), "image/jpeg");
  EXPECT_EQ(asset_mime_type("/LICENSE"), "application/octet-stream");
}
