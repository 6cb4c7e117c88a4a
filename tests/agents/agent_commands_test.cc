// The agent commands on agents.json while the server does not answer for
// them, in both the current and the older array form, and their pass-through
// of a server that does.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "agents/agents_store.h"
#include "support/call_harness.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;

// Sends agent commands through call_command and compares the views that come back with what lies
// in agents.json, as parsed JSON or, where the file must stay untouched, as raw bytes. Each test
// has its own temporary home, so the file is absent until write() or a command puts it there. A
// test that sets no connection goes through the local file. TearDown clears the connection, or a
// later test would be sent to the port of a fake server that is gone.
class AgentCommands : public ::testing::Test {
 protected:
  void TearDown() override { clear_zelko_connection(); }
  std::filesystem::path file() const { return temp.home() / ".tavro" / "agents.json"; }
  void write(const std::string& text) const {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << text;
  }
  // Throws when the file is missing or is not JSON, so call it only after something readable was
  // written.
  json stored() const {
    std::ifstream in(file());
    return json::parse(in);
  }
  testing::TempHome temp;
};

// An unknown id gives null, and indexing that null gives null again: a missing agent fails a
// comparison with a real value but would satisfy an is_null() check.
json view_of(const json& answer, const std::string& id) {
  for (const json& view : answer["agents"])
    if (view["id"] == id) return view;
  return nullptr;
}

TEST_F(AgentCommands, without_a_file_every_agent_shows_its_defaults) {
  json answer = call_command("list_agents").value();
  ASSERT_EQ(answer.size(), 1u);
  std::vector<std::string> ids;
  for (const json& view : answer["agents"]) {
    ids.push_back(view["id"]);
    EXPECT_EQ(view["last"], "-");
    EXPECT_EQ(view["on"], view["enabled"]);
    EXPECT_EQ(view["on"], view["id"] != "tidier");
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"indexer", "keeper", "pdf", "tidier", "claudemode", "scout"}));
  EXPECT_EQ(view_of(answer, "keeper")["builtins"].size(), 2u);
  // Null and an empty list are different answers: indexer and claudemode have null for rules,
  // tidier has a list with nothing in it.
  EXPECT_TRUE(view_of(answer, "indexer")["rules"].is_null());
  EXPECT_TRUE(view_of(answer, "claudemode")["rules"].is_null());
  EXPECT_EQ(view_of(answer, "tidier")["rules"], json::array());
  EXPECT_EQ(view_of(answer, "pdf")["placeholder"], "skip anything containing \"invoice\"");
  EXPECT_FALSE(std::filesystem::exists(file())) << "listing writes nothing";
}

TEST_F(AgentCommands, a_legacy_file_keeps_its_rule_ids_from_list_to_toggle_and_delete) {
  // The 7 among keeper's texts is dropped, pdf stays on although its custom is no list, and the
  // last record has no id to belong to.
  write(R"([{"id":"keeper","custom":["no health"," work only ",7],"on":false},{"id":"pdf","custom":"x"},{"on":true}])");
  json first = call_command("list_agents").value();
  json keeper = view_of(first, "keeper");
  EXPECT_EQ(keeper["on"], false);
  EXPECT_EQ(keeper["custom"], json({"no health", " work only "}));
  json rules = keeper["rules"];
  ASSERT_EQ(rules.size(), 4u);
  std::string no_health = rules[2]["id"], work_only = rules[3]["id"];
  // The last character is the position among the custom texts. The older form stores no ids, so
  // list, toggle and delete agree on a rule only if each reading derives the same one.
  EXPECT_EQ(no_health.back(), '0');
  EXPECT_EQ(work_only.back(), '1');
  EXPECT_EQ(call_command("list_agents").value(), first) << "a second reading gives the same ids";

  json toggled = call_command("set_agent_rule_enabled", {{"id", "keeper"}, {"ruleId", work_only}, {"enabled", false}}).value();
  EXPECT_EQ(view_of(toggled, "keeper")["rules"][3], json({{"id", work_only}, {"text", " work only "}, {"enabled", false}, {"builtin", false}}));
  EXPECT_TRUE(stored()["agents"].is_object()) << "the first change converts the file for good";
  EXPECT_EQ(view_of(toggled, "pdf")["on"], true);

  json deleted = call_command("delete_agent_rule", {{"id", "keeper"}, {"ruleId", no_health}}).value();
  json left = view_of(deleted, "keeper")["rules"];
  ASSERT_EQ(left.size(), 3u);
  // work_only is now the first custom rule but keeps the id it got at position 1, so after the
  // conversion an id no longer follows the position.
  EXPECT_EQ(left[2]["id"], work_only);
  EXPECT_EQ(left[2]["enabled"], false);
}

TEST_F(AgentCommands, the_current_form_through_switch_rules_toggle_and_delete) {
  // The commands know neither ghost nor other, yet both must outlast the changes below; the last
  // two checks read them back.
  write(R"({"agents":{"pdf":{"enabled":"yes","disabledBuiltinRules":["ask-large"],"customRules":[{"id":"c1","text":"a","enabled":false}]},"ghost":{"enabled":true}},"other":1})");
  json listed = call_command("list_agents").value();
  EXPECT_EQ(view_of(listed, "pdf")["on"], true) << "a switch that is not a boolean falls back to the default";
  EXPECT_EQ(view_of(listed, "pdf")["builtins"], json::array());

  json on = call_command("set_agent", {{"id", "tidier"}, {"on", true}}).value();
  EXPECT_EQ(view_of(on, "tidier")["on"], true);
  EXPECT_EQ(view_of(on, "tidier")["last"], "Turned on \u00b7 just now");

  json rules = call_command("set_agent_rules", {{"id", "pdf"}, {"custom", {" b ", "a", "", "c"}}}).value();
  json pdf_rules = view_of(rules, "pdf")["rules"];
  // One built-in rule plus three custom ones: "a" matches the stored c1 and keeps its id and its
  // off switch, " b " is trimmed, and the empty text is dropped.
  ASSERT_EQ(pdf_rules.size(), 4u);
  EXPECT_EQ(pdf_rules[1], json({{"id", "c1"}, {"text", "a"}, {"enabled", false}, {"builtin", false}})) << "kept first, as it was";
  EXPECT_EQ(pdf_rules[2]["text"], "b");
  EXPECT_EQ(pdf_rules[3]["text"], "c");

  call_command("set_agent_rule_enabled", {{"id", "keeper"}, {"ruleId", "about-author"}, {"enabled", false}});
  call_command("set_agent_rule_enabled", {{"id", "keeper"}, {"ruleId", "about-author"}, {"enabled", false}});
  EXPECT_EQ(stored()["agents"]["keeper"]["disabledBuiltinRules"], json({"about-author"}));
  json back = call_command("set_agent_rule_enabled", {{"id", "pdf"}, {"ruleId", "ask-large"}, {"enabled", true}}).value();
  // builtins holds only the texts of built-in rules that are on, so it was empty while ask-large
  // was disabled; rules lists them on or off.
  EXPECT_EQ(view_of(back, "pdf")["builtins"], json({"Ask first for PDFs over 20 MB."}));

  json kept = call_command("delete_agent_rule", {{"id", "keeper"}, {"ruleId", "about-author"}}).value();
  EXPECT_EQ(view_of(kept, "keeper")["rules"].size(), 2u) << "a built-in rule cannot be deleted";
  EXPECT_EQ(stored()["other"], 1);
  EXPECT_EQ(stored()["agents"]["ghost"], json({{"enabled", true}}));
}

TEST_F(AgentCommands, the_activity_keeps_the_twenty_newest_lines) {
  // i runs from 0 to 20 and even values switch on. The newest line is i = 20, a switch on, and the
  // oldest of the twenty kept is i = 1, a switch off, so the text at index 0 also proves that the
  // newest comes first.
  for (int i = 0; i < 21; ++i) call_command("set_agent", {{"id", "scout"}, {"on", i % 2 == 0}});
  json activity = stored()["agents"]["scout"]["activity"];
  ASSERT_EQ(activity.size(), 20u);
  EXPECT_EQ(activity[0]["text"], "Turned on");
  EXPECT_EQ(view_of(call_command("list_agents").value(), "scout")["activity"].size(), 10u);
}

TEST_F(AgentCommands, a_record_that_is_not_an_object_refuses_a_switch_and_leaves_the_file) {
  const std::string text = R"({"agents":{"keeper":"broken"}})";
  write(text);
  json answer = call_command("set_agent", {{"id", "keeper"}, {"on", true}}).value();
  EXPECT_EQ(answer["unavailable"], true);
  EXPECT_EQ(answer["error"].get<std::string>().rfind("background task failed: ", 0), 0u);
  std::ifstream in(file());
  std::stringstream now;
  now << in.rdbuf();
  EXPECT_EQ(now.str(), text);
}

TEST_F(AgentCommands, a_file_without_agent_settings_keeps_every_agent_off_and_is_never_replaced) {
  const char* kHint = "so no background agent runs. Fix the file or remove it to start again from the defaults.";
  // In turn: cut-off JSON, an array under "agents" (the older form has its array at the top
  // level), a bare number, and a key with a byte that is not UTF-8.
  for (const std::string text : {R"({"agents": {)", R"({"agents":[]})", "7", "{\"\xff\":1}"}) {
    write(text);
    for (const char* command : {"list_agents", "set_agent"}) {
      json answer = call_command(command, {{"id", "tidier"}, {"on", true}}).value();
      ASSERT_TRUE(answer["error"].is_string()) << text;
      EXPECT_NE(answer["error"].get<std::string>().find(kHint), std::string::npos) << answer["error"];
      ASSERT_EQ(answer["agents"].size(), 6u);
      // Agents that are on by default must be off too, and the request to turn tidier on has no
      // effect.
      for (const json& view : answer["agents"]) EXPECT_EQ(view["on"], false) << text << " " << view["id"];
    }
    std::ifstream in(file());
    std::stringstream now;
    now << in.rdbuf();
    EXPECT_EQ(now.str(), text);
  }
}

TEST_F(AgentCommands, the_server_answers_when_its_reply_carries_agents) {
  // Having the member is enough: even a null "agents" is passed on as the answer, and no file is
  // written.
  testing::FakeHttpServer server(testing::http_reply(200, R"({"ok":true,"data":{"agents":null}})"));
  set_zelko_connection({server.port(), "t"});
  EXPECT_EQ(call_command("set_agent", {{"id", "pdf"}, {"on", false}}).value(), json({{"agents", nullptr}}));
  EXPECT_FALSE(std::filesystem::exists(file()));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_NE(server.requests()[0].find(R"({"enabled":false,"id":"pdf"})"), std::string::npos);

  // A successful reply without "agents" does not count, so the switch is carried out on the local
  // file.
  testing::FakeHttpServer without(testing::http_reply(200, R"({"ok":true,"data":{"list":[]}})"));
  set_zelko_connection({without.port(), "t"});
  EXPECT_EQ(view_of(call_command("set_agent", {{"id", "pdf"}, {"on", false}}).value(), "pdf")["on"], false);
  EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST(AgentAge, each_age_reads_as_the_page_shows_it) {
  // Ages are in milliseconds and units round down: 3'599'999 is one short of an hour and reads
  // 59m, and 49 hours hold two full days. "just now" ends before 50 seconds, so 0m can appear.
  const std::pair<int64_t, const char*> cases[] = {
      {30'000, "just now"}, {50'000, "0m ago"}, {3'599'999, "59m ago"}, {3'600'000, "1h ago"},
      {25 * 3'600'000LL, "yesterday"}, {49 * 3'600'000LL, "2d ago"},
  };
  for (const auto& [age, text] : cases) EXPECT_EQ(age_text(age), text) << age;
}

}  // namespace
}  // namespace tavro
