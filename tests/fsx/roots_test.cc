#include <gtest/gtest.h>

#include "fsx_support.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

using namespace testing;

TEST(Roots, lists_the_places_that_exist_in_their_order) {
  TempHome temp;
  fs::path h = temp.home();
  fs::create_directories(h / "Desktop");
  fs::create_directories(h / "Documents");
  put(h / ".claude", "a file, not the tool's folder");
  fs::create_directories(h / ".codex");
  fs::create_directories(h / "inside");
  fs::create_directories(temp.outside() / "vault");
  fs::create_directories(h / ".tavro/memory-files");
  put(h / ".tavro/memory-scope.json",
      R"({"confirmed":true,"folders":[")" + text(h / "inside") + R"(",")" +
          text(temp.outside() / "vault") + R"(",")" + text(temp.outside() / "missing") + R"("]})");

  auto answer = call_command("roots");
  ASSERT_TRUE(answer.resolved) << answer.payload;
  auto place = [](const char* name, const fs::path& path, const char* kind) {
    return ordered_json{{"name", name}, {"path", path.string()}, {"kind", kind}};
  };
  ordered_json expected{
      {"roots",
       {place("Home", h, "home"), place("Desktop", h / "Desktop", "desktop"),
        place("Documents", h / "Documents", "documents"), place("Codex config", h / ".codex", "ai-config"),
        place("vault", temp.outside() / "vault", "location"),
        place("Tavro memory", h / ".tavro/memory-files", "memory")}},
      {"home", h.string()}};
  EXPECT_EQ(answer.payload, expected.dump());
}

}  // namespace
}  // namespace tavro
