/*
 * Builds small folder trees under a temporary home and checks which Node executable the finder
 * picks and where the shipped runtime and resources are looked for. The finder gets the home
 * folder and the fixed locations as arguments, so the expected answers come from the tree each
 * test builds. It tries the nvm versions first and then the fixed locations in the order given.
 * The last test asks about the real running program and checkout instead.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zelko/node_finder.h"
#include "support/temp_home.h"
#include "support/source_paths.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;

// The file gets no execute permission, so these tests hold only while the lookups go by a file's
// presence.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
}

struct NvmCase {
  const char* what;
  std::vector<std::string> with_node;     // version folders holding bin/node
  std::vector<std::string> without_node;  // version folders without it
  std::string expected;                   // folder whose bin/node wins, empty: none
};

TEST(FindNodeExecutable, prefers_the_newest_nvm_node_of_18_or_later) {
  // Names are compared as numbers but returned as they stand: "vv21.1.0" reads as 21.1.0 and beats
  // 21.0.9, and "20.1.0-rc" reads as 20.1.0 and beats 20.0.9. "v.18" has no major number and is
  // skipped, and "-25.0.0" would win its row if the minus were accepted.
  const NvmCase cases[] = {
      {"newest wins", {"v16.20.2", "v18.19.0", "v20.11.1"}, {}, "v20.11.1"},
      {"a version without its executable is passed over", {"v18.19.0"}, {"v20.11.1"}, "v18.19.0"},
      {"a bare major counts as major.0.0", {"22", "v21.9.9"}, {}, "22"},
      {"every leading v is dropped", {"vv21.1.0", "v21.0.9"}, {}, "vv21.1.0"},
      {"names that are no version are skipped", {"lts", "v.18", "v19.0.0"}, {}, "v19.0.0"},
      {"a minor or patch that is not a number counts as 0", {"20.1.0-rc", "v20.0.9"}, {},
       "20.1.0-rc"},
      {"a plus sign is allowed, a minus is not", {"+24.0.0", "-25.0.0", "v23.0.0"}, {}, "+24.0.0"},
      {"17.9.9 is too old, 18.0.0 is not", {"v17.9.9", "v18.0.0"}, {}, "v18.0.0"},
      {"only versions below 18", {"v16.20.2", "v17.9.9"}, {}, ""},
      {"a major too large for 64 bits is skipped", {"v99999999999999999999.0.0"}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new home for each row keeps one row's versions from winning in the next.
    testing::TempHome temp;
    fs::path versions = temp.home() / ".nvm/versions/node";
    for (const auto& name : c.with_node) touch(versions / name / "bin/node");
    for (const auto& name : c.without_node) fs::create_directories(versions / name / "bin");
    auto found = find_node_executable_in(temp.home(), {});
    if (c.expected.empty()) EXPECT_EQ(found, std::nullopt);
    else EXPECT_EQ(found, versions / c.expected / "bin/node");
  }
}

TEST(FindNodeExecutable, of_equal_versions_the_first_listed_wins) {
  testing::TempHome temp;
  fs::path versions = temp.home() / ".nvm/versions/node";
  touch(versions / "v20.1.0/bin/node");
  touch(versions / "20.1.0/bin/node");
  // Both names read as 20.1.0, and the order of a directory listing is unspecified. The expected
  // winner is therefore taken from a listing of the same unchanged folder.
  fs::path first_listed = fs::directory_iterator(versions)->path();
  EXPECT_EQ(find_node_executable_in(temp.home(), {}), first_listed / "bin/node");
}

TEST(FindNodeExecutable, falls_back_to_the_fixed_locations_in_order) {
  testing::TempHome temp;
  fs::path local = temp.outside() / "usr/local/bin/node";
  fs::path system = temp.outside() / "usr/bin/node";
  const fs::path fixed[] = {local, system};
  EXPECT_EQ(find_node_executable_in(temp.home(), fixed), std::nullopt) << "nothing anywhere";
  // Files are added from the least to the most preferred place and none is removed, so each later
  // answer shows the new file winning over those already there.
  touch(system);
  EXPECT_EQ(find_node_executable_in(temp.home(), fixed), system);
  touch(local);
  EXPECT_EQ(find_node_executable_in(temp.home(), fixed), local);
  touch(temp.home() / ".nvm/versions/node/v20.0.0/bin/node");
  EXPECT_EQ(find_node_executable_in(temp.home(), fixed),
            temp.home() / ".nvm/versions/node/v20.0.0/bin/node");
}

TEST(ShippedFiles, runtime_and_resources_beside_the_program_else_from_the_checkout) {
  testing::TempHome temp;
  fs::path program = temp.outside() / "bin";
  fs::path checkout = temp.outside() / "src";
  fs::create_directories(program);
  EXPECT_EQ(runtime_beside(program), std::nullopt);
  touch(program / "tavro-node");
  EXPECT_EQ(runtime_beside(program), program / "tavro-node");

  EXPECT_EQ(resource_dir_of(program, checkout), std::nullopt);
  // The checkout's copy is made first, to see the fallback at work. Once the program's folder has
  // its own zelko/server.js, both exist and the program's folder wins.
  touch(checkout / "zelko/server.js");
  EXPECT_EQ(resource_dir_of(program, checkout), checkout);
  touch(program / "zelko/server.js");
  EXPECT_EQ(resource_dir_of(program, checkout), program);
}

TEST(ShippedFiles, the_running_program_is_found) {
  auto folder = program_dir();
  ASSERT_TRUE(folder.has_value());
  // This depends on the name zelko_tests being present in the program's folder; building the tests
  // under another name would break it.
  EXPECT_TRUE(fs::exists(*folder / "zelko_tests"));
  EXPECT_EQ(checkout_dir(), fs::path(tavro::test::kSourceDir));
}

}  // namespace
}  // namespace tavro
