#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/app_icon.h"
#include "support/source_paths.h"

namespace tavro {
namespace {

TEST(AppIcon, the_built_in_icon_is_the_installed_drawing_and_decodes_square) {
  std::ifstream in(std::string(tavro::test::kSourceDir) + "/packaging/tavro.svg");
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(app_icon_svg(), file.str());
  GdkPixbuf* icon = app_icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 256);
  EXPECT_EQ(gdk_pixbuf_get_height(icon), 256);
}

TEST(AppIcon, the_desktop_entry_names_the_installed_icon) {
  std::ifstream in(std::string(tavro::test::kSourceDir) + "/packaging/tavro.desktop");
  std::string line;
  bool named = false;
  while (std::getline(in, line)) named = named || line == "Icon=tavro";
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace tavro
