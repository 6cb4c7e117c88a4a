// Keyword search through our real Zelko server and, with it stopped, through
// the local index: both find the same best note.
#include <filesystem>

#include <gtest/gtest.h>

#include "index/index_cache.h"
#include "index/search_notes.h"
#include "support/files.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/supervision.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

TEST(SearchThroughRealServer, gives_the_same_top_hit_as_the_local_search) {
  testing::TempHome home;
  ::unsetenv("TAVRO_ZELKO_NODE");
  ::unsetenv("TAVRO_ZELKO_ENTRY");
  clear_zelko_connection();
  clear_index_cache();
  fs::path vault = home.home() / "vault";
  write_file(vault / "Budget 2025.md", "Budget for the year: budget lines, the budget plan and planning.");
  write_file(vault / "trips/Summer plans.md", "# Summer plans\nA budget for the trip.");
  write_file(vault / "groceries.md", "Milk, bread, a plan for dinner.");
  write_file(vault / "node_modules/pkg/budget.md", "budget plan budget plan");

  auto supervisor = std::make_shared<ZelkoSupervisor>();
  start_zelko(supervisor, "0.0.0-test");
  ASSERT_TRUE(zelko_is_running());
  ordered_json served = search_notes(vault.string(), "budget plan", 5);
  stop_zelko(supervisor);
  clear_zelko_connection();
  ordered_json local = search_notes(vault.string(), "budget plan", 5);

  ASSERT_EQ(served["count"], 2) << served.dump();
  ASSERT_EQ(local["count"], 2) << local.dump();
  EXPECT_EQ(served["results"][0]["path"], (vault / "Budget 2025.md").string());
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    for (const char* key : {"path", "title", "rel", "snippet", "score"})
      EXPECT_EQ(served["results"][i][key], local["results"][i][key]) << key;
  }
}

}  // namespace
}  // namespace tavro
