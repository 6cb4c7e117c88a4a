// The access policy file through set_mcp_policy and get_mcp_policy, as the
// page calls them: each case starts from a file (or none), applies one
// action and checks the file after it and the answer or the rejection.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/source_paths.h"
#include "support/temp_home.h"

namespace tavro {
namespace {

using testing::call_command;

// Checks the policy commands on mcp.json in a temporary home, by bytes as well as by content. The
// two commands meet a faulty file differently: set_mcp_policy rejects the call and leaves the file
// as it was, while get_mcp_policy still answers, with a switched-off policy and an error that
// names the fault. A successful change also fills in the containers the file lacks, which reading
// does not. The changes run as rows of one table, and the last test takes its files from a
// fixture.
std::filesystem::path policy_file(const testing::TempHome& temp) { return temp.home() / ".tavro" / "mcp.json"; }

// No value means no file, which differs from an empty file: a rejected call must not even create
// one. Binary mode keeps the bytes exact for the comparisons.
std::optional<std::string> read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A stream does not create missing folders, so that comes first. The temporary stream closes at
// the end of its statement, before a command reads the file.
void write_text(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Builds the policy expected after a successful change: four empty containers with the changes
// laid over them. merge_patch joins objects member by member but replaces a list as a whole, so
// {"blockedWords":["pay"]} yields that one word, empty privateFolders, tools and kinds, and no
// enabled.
json repaired(json changes) {
  json policy = {{"blockedWords", json::array()}, {"privateFolders", json::array()}, {"tools", json::object()},
                 {"kinds", json::object()}};
  policy.merge_patch(changes);
  return policy;
}

struct Case {
  const char* name;
  std::optional<std::string> initial;  // the file's bytes, or no file
  json action;
  // The policy stored afterwards (`enabled` is never added by a repair);
  // ignored when the call must be rejected and the file left as it was.
  json stored;
  std::string rejection;  // empty when the call resolves
};

// A row with a rejection text expects the file to stay byte for byte. A row without one expects a
// rewrite, even when the action has nothing to add, as with a word of spaces or a setTool without
// a tool.
TEST(McpPolicy, each_action_on_each_file_gives_the_file_and_answer_expected) {
  const std::string damaged = "{\"enabled\": false, \"tools\": {";
  // With no file the change starts from the default, hence enabled true in those rows; an existing
  // file without enabled does not gain it. A switch action that leaves enabled out means true.
  // Words are stored trimmed and in lower case, Ä included, but removeWord compares exactly and
  // takes out duplicates: salary, pay, salary becomes pay. Folders are kept as typed, so
  // /home/u/hr and /home/u/hr/ are two entries. A mistyped member refuses even an action on
  // another one, as setKind does with a bad "tools".
  const std::vector<Case> cases = {
      {"no file, setTool", std::nullopt, {{"action", "setTool"}, {"tool", "read_note"}, {"enabled", false}},
       repaired({{"enabled", true}, {"tools", {{"read_note", false}}}}), ""},
      {"switching a tool back on stores true", R"({"tools":{"read_note":false}})",
       {{"action", "setTool"}, {"tool", "read_note"}}, repaired({{"tools", {{"read_note", true}}}}), ""},
      {"setTool without a tool only repairs", R"({"enabled":false})", {{"action", "setTool"}},
       repaired({{"enabled", false}}), ""},
      {"setTool with an id outside the catalogue", std::nullopt, {{"action", "setTool"}, {"tool", "Web_Fetch"}, {"enabled", false}},
       repaired({{"enabled", true}, {"tools", {{"Web_Fetch", false}}}}), ""},
      {"setEnabled without enabled switches on", R"({"enabled":false})", {{"action", "setEnabled"}},
       repaired({{"enabled", true}}), ""},
      {"setEnabled null counts as true", R"({"enabled":false})", {{"action", "setEnabled"}, {"enabled", nullptr}},
       repaired({{"enabled", true}}), ""},
      {"setKind", std::nullopt, {{"action", "setKind"}, {"kind", "event"}, {"enabled", false}},
       repaired({{"enabled", true}, {"kinds", {{"event", false}}}}), ""},
      {"addWord trims and lower-cases", std::nullopt, {{"action", "addWord"}, {"text", "  Project ÄRGER \t"}},
       repaired({{"enabled", true}, {"blockedWords", {"project ärger"}}}), ""},
      {"addWord in other capitals adds nothing", R"({"blockedWords":["salary"]})",
       {{"action", "addWord"}, {"text", "SALARY"}}, repaired({{"blockedWords", {"salary"}}}), ""},
      {"a mistyped member is never repaired away", R"({"blockedWords":"salary"})", {{"action", "addWord"}, {"text", "x"}},
       nullptr,
       "mcp.json's \"blockedWords\" should be a list of words, so AI apps are shown nothing. Fix the file or remove "
       "it to start again from the default policy."},
      {"addWord of spaces rewrites only", R"({"enabled":true})", {{"action", "addWord"}, {"text", "   "}},
       repaired({{"enabled", true}}), ""},
      {"removeWord matches bytes, not capitals", R"({"blockedWords":["salary","pay"]})",
       {{"action", "removeWord"}, {"text", "Salary"}}, repaired({{"blockedWords", {"salary", "pay"}}}), ""},
      {"removeWord of the stored form", R"({"blockedWords":["salary","pay","salary"]})",
       {{"action", "removeWord"}, {"text", "salary"}}, repaired({{"blockedWords", {"pay"}}}), ""},
      {"addFolder stores verbatim, once", R"({"privateFolders":["/home/u/hr"]})",
       {{"action", "addFolder"}, {"text", "/home/u/hr/"}}, repaired({{"privateFolders", {"/home/u/hr", "/home/u/hr/"}}}), ""},
      {"addFolder twice", R"({"privateFolders":["/home/u/hr"]})", {{"action", "addFolder"}, {"text", "/home/u/hr"}},
       repaired({{"privateFolders", {"/home/u/hr"}}}), ""},
      {"removeFolder", R"({"privateFolders":["/a","/b"]})", {{"action", "removeFolder"}, {"text", "/a"}},
       repaired({{"privateFolders", {"/b"}}}), ""},
      {"members of a later version survive", R"({"enabled":false,"futureRule":{"x":[1]}})",
       {{"action", "setKind"}, {"kind", "fact"}}, repaired({{"enabled", false}, {"futureRule", {{"x", {1}}}}, {"kinds", {{"fact", true}}}}), ""},
      {"a switch typed as text is refused", R"({"tools":{"read_note":"false"}})",
       {{"action", "setKind"}, {"kind", "fact"}}, nullptr,
       "mcp.json's \"tools\" should be an object of true or false per tool, so AI apps are shown nothing. Fix the "
       "file or remove it to start again from the default policy."},
      {"a file of null is an empty policy", "null", {{"action", "setEnabled"}, {"enabled", false}},
       repaired({{"enabled", false}}), ""},
      {"an unknown action", R"({"enabled":true})", {{"action", "SetEnabled"}}, nullptr, "Unknown action."},
      {"a damaged file is never replaced", damaged, {{"action", "setEnabled"}, {"enabled", true}}, nullptr,
       "mcp.json cannot be read as JSON, so AI apps are shown nothing. Fix the file or remove it to start again from "
       "the default policy."},
      {"an array is not a policy", "[1,2]", {{"action", "addWord"}, {"text", "x"}}, nullptr,
       "mcp.json holds a JSON array instead of a policy; it was left as it is."},
      {"a string is not a policy", "\"on\"", {{"action", "setEnabled"}}, nullptr,
       "mcp.json holds a JSON string instead of a policy; it was left as it is."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row, so no file is left from the row before.
    testing::TempHome temp;
    if (c.initial) write_text(policy_file(temp), *c.initial);
    testing::Answer answer = call_command("set_mcp_policy", {{"args", c.action}});
    std::optional<std::string> after = read_text(policy_file(temp));
    if (!c.rejection.empty()) {
      EXPECT_FALSE(answer.resolved);
      EXPECT_EQ(answer.payload, c.rejection);
      EXPECT_EQ(after, c.initial);
      continue;
    }
    // A failed ASSERT leaves the whole test, not just this row; the next one is needed because
    // *after is read below it.
    ASSERT_TRUE(answer.resolved) << answer.payload;
    ASSERT_TRUE(after);
    EXPECT_EQ(json::parse(*after), c.stored);
    // The parsed comparison above would accept another layout; this one fixes the bytes, with no
    // newline at the end.
    EXPECT_EQ(*after, c.stored.dump(2)) << "two-space indentation, keys in byte order";
    EXPECT_EQ(answer.value()["policy"], c.stored) << "the answer is what was stored";
    // The catalogue stays at 12 even in the row that stores Web_Fetch, because an id in the policy
    // does not add a tool to it.
    EXPECT_EQ(answer.value()["tools"].size(), 12u);
  }
}

TEST(McpPolicy, get_answers_the_file_unchanged_the_default_or_share_nothing_for_a_damaged_file) {
  testing::TempHome temp;
  json answer = call_command("get_mcp_policy").value();
  EXPECT_EQ(answer["policy"], json({{"enabled", true}, {"tools", json::object()}, {"kinds", json::object()},
                                     {"blockedWords", json::array()}, {"privateFolders", json::array()}}));
  EXPECT_EQ(answer["kinds"], json({"fact", "preference", "decision", "event", "relationship", "insight"}));
  ASSERT_EQ(answer["tools"].size(), 12u);
  EXPECT_EQ(answer["tools"][0], json({{"id", "search_notes"}, {"label", "Search your notes"}, {"group", "Notes"}}));
  EXPECT_EQ(answer["tools"][11], json({{"id", "create_note"}, {"label", "Create new notes"}, {"group", "Writing"}}));
  EXPECT_FALSE(std::filesystem::exists(policy_file(temp))) << "reading creates no file";

  write_text(policy_file(temp), R"({"enabled": false})");
  // The four containers are not filled in here: reading hands back the file's own content.
  EXPECT_EQ(call_command("get_mcp_policy").value()["policy"], json({{"enabled", false}}));

  const std::string kShareNothing = ", so AI apps are shown nothing. Fix the file or remove it to start again from the default policy.";
  // Each pair is a file and the start of its error, with kShareNothing as the common ending. The
  // first is not JSON, the second is JSON of the wrong kind, and the rest have one member of the
  // wrong type.
  const std::pair<const char*, std::string> damaged_files[] = {
      {"{\"enabled\": tru", "mcp.json cannot be read as JSON"},
      {"[true]", "mcp.json does not hold a policy"},
      {R"({"privateFolders": "~/notes/private"})", R"(mcp.json's "privateFolders" should be a list of folders)"},
      {R"({"tools": {"read_note": "false"}})", R"(mcp.json's "tools" should be an object of true or false per tool)"},
      {R"({"enabled": "yes"})", R"(mcp.json's "enabled" should be true or false)"},
  };
  for (const auto& [text, why] : damaged_files) {
    write_text(policy_file(temp), text);
    json damaged = call_command("get_mcp_policy").value();
    // This differs from the default in enabled alone, so a faulty file does not fall back to the
    // default, where enabled is true.
    EXPECT_EQ(damaged["policy"], json({{"enabled", false}, {"tools", json::object()}, {"kinds", json::object()},
                                       {"blockedWords", json::array()}, {"privateFolders", json::array()}}))
        << text;
    EXPECT_EQ(damaged["error"], why + kShareNothing) << text;
    EXPECT_EQ(read_text(policy_file(temp)), text) << "reading leaves the file as it is";
  }
}

TEST(McpPolicy, an_action_that_cannot_be_read_is_rejected_before_anything_is_written) {
  testing::TempHome temp;
  // Null, a string, an object without action, then wrong types for action, tool and enabled. These
  // fail while the arguments are read, with another message than the "Unknown action." given for a
  // readable name that does not exist.
  for (json args : {json(nullptr), json("setEnabled"), json::object(), json({{"action", 3}}),
                    json({{"action", "setTool"}, {"tool", 5}}), json({{"action", "setEnabled"}, {"enabled", "yes"}})}) {
    SCOPED_TRACE(args.dump());
    testing::Answer answer = call_command("set_mcp_policy", {{"args", args}});
    EXPECT_FALSE(answer.resolved);
    EXPECT_NE(answer.payload.find("invalid args `args` for command `set_mcp_policy`"), std::string::npos) << answer.payload;
  }
  EXPECT_FALSE(call_command("set_mcp_policy").resolved);
  EXPECT_FALSE(std::filesystem::exists(policy_file(temp)));
}

// The same files and faults the MCP server's tests read
// (zelko/test/agents/mcp_policy.test.js).
TEST(McpPolicy, the_shared_files_are_read_with_the_faults_the_mcp_server_names) {
  std::ifstream in(std::filesystem::path(tavro::test::kSourceDir) / "tests/fixtures/mcp_policy_files.json");
  const json cases = json::parse(in)["cases"];
  // A missing "cases" gives null, which counts as empty too; the loop would then pass without
  // checking a thing.
  ASSERT_FALSE(cases.empty());
  const std::string kShareNothing = ", so AI apps are shown nothing. Fix the file or remove it to start again from the default policy.";
  for (const json& c : cases) {
    SCOPED_TRACE(c["name"].get<std::string>());
    testing::TempHome temp;
    // "file" is the raw text to write, so a case can hold something that is not JSON.
    write_text(policy_file(temp), c["file"]);
    json answer = call_command("get_mcp_policy").value();
    // A null fault marks a file that must be read without complaint; otherwise fault holds the
    // start of the message and kShareNothing completes it.
    if (c["fault"].is_null()) {
      EXPECT_FALSE(answer.contains("error")) << answer["error"];
    } else {
      EXPECT_EQ(answer["error"], c["fault"].get<std::string>() + kShareNothing);
      EXPECT_EQ(answer["policy"]["enabled"], false);
    }
  }
}
}  // namespace
}  // namespace tavro
