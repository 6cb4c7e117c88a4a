#include <gtest/gtest.h>

#include "host/url_rules.h"

using namespace tavro::host;

TEST(FetchScope, only_https_under_the_team_server_base_is_allowed) {
  const std::string base = "https://team.example.com/api";
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://team.example.com/api/v1/support", true},
      {"https://team.example.com/api", true},
      {"https://TEAM.example.com/api/x", true},
      {"https://team.example.com:443/api/x", true},
      {"http://team.example.com/api/x", false},
      {"https://team.example.com/apix", false},
      {"https://team.example.com/other", false},
      {"https://team.example.com/api/../admin", false},
      {"https://team.example.com/api/%2e%2e/admin", false},
      {"https://team.example.com:8443/api/x", false},
      {"https://team.example.com.evil.net/api/x", false},
      {"https://user@team.example.com/api/x", false},
      {"https://evil.net/api/x", false},
      {"not a url", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fetch_allowed(c.url, base), c.allowed) << c.url;
  EXPECT_TRUE(fetch_allowed("https://team.example.com/anything", "https://team.example.com"));
  EXPECT_FALSE(fetch_allowed("https://team.example.com/x", ""));
  EXPECT_FALSE(fetch_allowed("http://team.example.com/x", "http://team.example.com"));
}

TEST(Opener, takes_web_mail_and_phone_addresses_only) {
  for (const char* url : {"https://a.example/x", "http://a.example", "mailto:a@b.c", "tel:+1555"})
    EXPECT_TRUE(opener_allowed(url)) << url;
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "asset://localhost/x",
                          "tavfile://x", "smb://host/share", ""})
    EXPECT_FALSE(opener_allowed(url)) << url;
}

TEST(SchemeLinks, exactly_one_argument_of_a_configured_scheme_is_a_link) {
  const std::vector<std::string> schemes = {"tavroai", "tavro"};
  EXPECT_EQ(scheme_link({"tavro", "tavro://import?code=abcd"}, schemes), "tavro://import?code=abcd");
  EXPECT_EQ(scheme_link({"tavro", "TAVROAI://auth/callback?x=1"}, schemes),
            "tavroai://auth/callback?x=1");
  EXPECT_EQ(scheme_link({"tavro"}, schemes), std::nullopt);
  EXPECT_EQ(scheme_link({"tavro", "tavro://import?code=abcd", "x"}, schemes), std::nullopt);
  EXPECT_EQ(scheme_link({"tavro", "https://import"}, schemes), std::nullopt);
  EXPECT_EQ(scheme_link({"tavro", "/home/u/notes"}, schemes), std::nullopt);
}

TEST(AppPages, only_the_asset_origin_is_the_programs_own) {
  EXPECT_EQ(app_page_url("index.html"), "asset://localhost/index.html");
  EXPECT_TRUE(is_app_page("asset://localhost/index.html"));
  EXPECT_FALSE(is_app_page("asset://localhost.evil/index.html"));
  EXPECT_FALSE(is_app_page("https://localhost/index.html"));
  EXPECT_FALSE(is_app_page("tavfile://localhost/index.html"));
}
