#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/app_icon.h"
#include "support/source_paths.h"

namespace tavro {
namespace {

TEST(AppIcon, the_built_in_icon_is_the_installed_drawing_at_256_pixels) {
  std::string svg = std::string(tavro::test::kSourceDir) + "/packaging/tavro.svg";
  GdkPixbuf* drawn = gdk_pixbuf_new_from_file_at_size(svg.c_str(), 256, 256, nullptr);
  ASSERT_NE(drawn, nullptr);
  GdkPixbuf* icon = app_icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 256);
  EXPECT_EQ(gdk_pixbuf_get_height(icon), 256);
  ASSERT_EQ(gdk_pixbuf_get_byte_length(icon), gdk_pixbuf_get_byte_length(drawn));
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(icon)),
                             gdk_pixbuf_get_byte_length(icon)),
            std::string_view(reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(drawn)),
                             gdk_pixbuf_get_byte_length(drawn)))
      << "the PNG holds the drawing's pixels unchanged";
  g_object_unref(drawn);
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
