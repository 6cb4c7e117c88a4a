/*
 * Checks how the Zelko child's ready line is read into a port and token, and how the child's
 * environment is put together from the parent's variables and the given settings. The tests pass
 * in lines and variable lists of their own and compare what comes back, without starting a child.
 * The environment checks go through one lookup helper, which also fails the test when a variable
 * is set twice.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zelko/child_environment.h"
#include "zelko/ready_line.h"

namespace tavro {
namespace {

struct LineCase {
  std::string line;
  std::optional<uint16_t> port;  // nothing: the line is skipped
  std::string token;
};

TEST(ReadyLine, valid_lines_give_port_and_token_and_others_are_skipped) {
  // White space around the line is dropped, Unicode kinds such as U+00A0 and U+2028 included, and
  // words after the token are ignored. The port may have a plus sign or leading zeros, so 007
  // gives 7, and must fit 16 bits: 65535 passes and 65536 does not. The marker is case-sensitive
  // and needs a space after it, not a tab.
  std::vector<LineCase> cases = {
      {"TAVRO_ZELKO_READY 4321 abc", 4321, "abc"},
      {"  \tTAVRO_ZELKO_READY 4321 abc  \r", 4321, "abc"},
      {"TAVRO_ZELKO_READY +80 t extra words", 80, "t"},
      {"TAVRO_ZELKO_READY 0 t", 0, "t"},
      {"TAVRO_ZELKO_READY 65535    t", 65535, "t"},
      {"TAVRO_ZELKO_READY 007 t", 7, "t"},
      {"\u00a0TAVRO_ZELKO_READY 9\u3000tok\u2028", 9, "tok"},
      {"TAVRO_ZELKO_READY 4321", std::nullopt, ""},
      {"TAVRO_ZELKO_READY 65536 t", std::nullopt, ""},
      {"TAVRO_ZELKO_READY -1 t", std::nullopt, ""},
      {"TAVRO_ZELKO_READY + t", std::nullopt, ""},
      {"TAVRO_ZELKO_READY 12a t", std::nullopt, ""},
      {"tavro_zelko_ready 4321 t", std::nullopt, ""},
      {"TAVRO_ZELKO_READY\t4321 t", std::nullopt, ""},
      {"TAVRO_ZELKO_READY ", std::nullopt, ""},
      {"listening", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto parsed = parse_ready_line(c.line);
    // This has to stop the test on a mismatch, because the port is dereferenced below on the
    // strength of it.
    ASSERT_EQ(parsed.has_value(), c.port.has_value());
    if (!parsed) continue;
    EXPECT_EQ(parsed->port, *c.port);
    EXPECT_EQ(parsed->token, c.token);
  }
}

std::optional<std::string> value_of(const std::vector<std::string>& env, const std::string& name) {
  std::optional<std::string> found;
  for (const auto& e : env) {
    // The "=" belongs to the match, so a longer name that merely starts the same is not taken. The
    // search goes on after a hit in order to notice a second entry.
    if (e.rfind(name + "=", 0) == 0) {
      EXPECT_FALSE(found) << name << " set twice";
      found = e.substr(name.size() + 1);
    }
  }
  return found;
}

TEST(ChildEnvironment, data_folder_version_and_google_defaults) {
  ZelkoChildSettings settings{"/h/.tavro", "1.2.3", "  default-id ", "default-secret"};
  std::vector<std::string> parent = {"PATH=/bin", "TAVRO_HOME=/elsewhere",
                                     "TAVRO_GOOGLE_CLIENT_ID= \t", "OLLAMA_HOST=h:1",
                                     "TAVRO_GOOGLE_CLIENT_SECRET= own secret "};
  auto env = zelko_child_environment(parent, settings);
  // The parent's /elsewhere must be replaced, not joined by a second entry, which the helper would
  // report.
  EXPECT_EQ(value_of(env, "TAVRO_HOME"), "/h/.tavro");
  EXPECT_EQ(value_of(env, "TAVRO_APP_VERSION"), "1.2.3");
  EXPECT_EQ(value_of(env, "TAVRO_GOOGLE_CLIENT_ID"), "default-id") << "blank: default, trimmed";
  EXPECT_EQ(value_of(env, "TAVRO_GOOGLE_CLIENT_SECRET"), " own secret ") << "own value untrimmed";
  EXPECT_EQ(value_of(env, "OLLAMA_HOST"), "h:1");
  EXPECT_EQ(value_of(env, "PATH"), "/bin");

  // Unset version and blank defaults leave the variables as inherited.
  auto bare = zelko_child_environment({"TAVRO_GOOGLE_CLIENT_ID= ", "TAVRO_APP_VERSION=old"},
                                      {"/h/.tavro", std::nullopt, " ", ""});
  EXPECT_EQ(value_of(bare, "TAVRO_GOOGLE_CLIENT_ID"), " ");
  // A variable the parent lacks stays absent: an entry with an empty value would come back as an
  // empty string, not as nothing.
  EXPECT_EQ(value_of(bare, "TAVRO_GOOGLE_CLIENT_SECRET"), std::nullopt);
  EXPECT_EQ(value_of(bare, "TAVRO_APP_VERSION"), "old");

  // The byte 0xff occurs in no valid UTF-8, so the inherited value counts as missing and the
  // default "d" takes its place.
  auto invalid = zelko_child_environment({"TAVRO_GOOGLE_CLIENT_ID=\xff"},
                                         {"/h/.tavro", std::nullopt, "d", ""});
  EXPECT_EQ(value_of(invalid, "TAVRO_GOOGLE_CLIENT_ID"), "d") << "not Unicode: replaced";
}

TEST(ChildEnvironment, this_build_carries_no_google_client) {
  EXPECT_EQ(configured_google_client_id(), "");
  EXPECT_EQ(configured_google_client_secret(), "");
}

}  // namespace
}  // namespace tavro
