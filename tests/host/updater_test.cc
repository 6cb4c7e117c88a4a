#include <gtest/gtest.h>

#include "host/updater.h"

using namespace tavro;
using namespace tavro::host;

TEST(Updater, versions_compare_by_number_and_pre_release) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"1.0.98", "1.0.98", 0},  {"1.0.99", "1.0.98", 1},  {"1.0.100", "1.0.99", 1},
      {"v1.1.0", "1.0.98", 1},  {"1.0.98", "1.1", -1},    {"2.0.0-beta", "2.0.0", -1},
      {"2.0.0", "2.0.0-rc.1", 1}, {"1.0.98+build5", "1.0.98", 0},
  };
  for (const auto& c : cases) {
    int got = compare_versions(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(Updater, a_newer_manifest_names_its_download_and_signature) {
  json dynamic = {{"version", "1.0.99"}, {"notes", "Fixes"}, {"pub_date", "2026-12-01"},
                  {"url", "https://u.example/t.tar.gz"}, {"signature", "c2ln"}};
  auto read = read_update_manifest(dynamic, "1.0.98");
  auto update = std::get<std::optional<UpdateInfo>>(read);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->url, "https://u.example/t.tar.gz");
  EXPECT_EQ(update_answer(update), (json{{"available", true}, {"currentVersion", "1.0.98"},
                                         {"date", "2026-12-01"}, {"notes", "Fixes"},
                                         {"version", "1.0.99"}}));

  json by_platform = {{"version", "1.1.0"}, {"platforms", {}}};
  by_platform["platforms"][std::string("linux-") + "x86_64"] = {{"url", "https://u/x"},
                                                               {"signature", "c2ln"}};
  by_platform["platforms"]["linux-aarch64"] = by_platform["platforms"]["linux-x86_64"];
  EXPECT_TRUE(std::get<std::optional<UpdateInfo>>(read_update_manifest(by_platform, "1.0.98")));
}

TEST(Updater, the_same_or_an_older_version_is_no_update) {
  for (const char* version : {"1.0.98", "1.0.1", "0.9"}) {
    json manifest = {{"version", version}, {"url", "https://u/x"}, {"signature", "c2ln"}};
    auto read = read_update_manifest(manifest, "1.0.98");
    EXPECT_EQ(std::get<std::optional<UpdateInfo>>(read), std::nullopt) << version;
  }
  EXPECT_EQ(update_answer(std::nullopt), json());
}

TEST(Updater, manifests_without_what_an_install_needs_are_errors) {
  for (const json& manifest : {json::array(), json{{"url", "x"}}, json{{"version", "9.0.0"}},
                               json{{"version", "9.0.0"}, {"url", "https://u/x"}},
                               json{{"version", "9.0.0"}, {"platforms", {{"windows-x86_64", {}}}}}})
    EXPECT_TRUE(std::holds_alternative<std::string>(read_update_manifest(manifest, "1.0.98")))
        << manifest.dump();
}

TEST(Updater, the_endpoint_names_this_system) {
  std::string url = update_manifest_url("https://u.example/updater/{{target}}-{{arch}}.json");
  EXPECT_EQ(url.rfind("https://u.example/updater/linux-", 0), 0u);
  EXPECT_EQ(url.find("{{"), std::string::npos);
}
