// The team commands end to end, for two people with a home and data folder
// each: our own Zelko server, restarted for whoever is at the machine, and a
// team server with a mail catcher, both started by the test. Ada makes a
// team and invites Mia by e-mail; Mia joins by the mailed code and a second
// team by its whole join link, and shares an agent and a skill; Ada adds the
// agent, then the rest of Mia's share, to her own setup.
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/files.h"
#include "support/real_server.h"
#include "support/team_server.h"
#include "zelko/connection.h"
#include "zelko/supervision.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::call_command;
using testing::TeamServerProcess;

class TeamsRealServer : public testing::RealServerTest {
 protected:
  // Our server as it runs for one person: their home folder, their data folder.
  void be(const std::string& who) {
    stop_zelko(supervisor);
    clear_zelko_connection();
    fs::create_directories(home_of(who));
    ::setenv("HOME", home_of(who).c_str(), 1);
    supervisor = std::make_shared<ZelkoSupervisor>();
    start_zelko(supervisor, "0.0.0-test");
  }
  fs::path home_of(const std::string& who) { return temp.home() / who; }

  // The last match of `pattern` in the mail to `address`, once it arrived.
  std::string from_mail(const std::string& address, const std::string& pattern) {
    const std::regex found_in("To: " + address + "\\n[\\s\\S]*?" + pattern);
    for (int i = 0; i < 200; ++i) {
      std::string mail = testing::read_file(temp.home() / "teamserver" / "mail.txt");
      std::string last;
      for (auto it = std::sregex_iterator(mail.begin(), mail.end(), found_in); it != std::sregex_iterator(); ++it)
        last = (*it)[1];
      if (!last.empty()) return last;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

  void sign_in(const std::string& base, const std::string& email) {
    json started = call_command("team_start", {{"baseUrl", base}, {"email", email}}).value();
    ASSERT_EQ(started["ok"], true) << started.dump();
    std::string code = from_mail(email, "code is ([0-9]{6})");
    ASSERT_FALSE(code.empty()) << "no code was mailed";
    json verified = call_command("team_verify_email", {{"baseUrl", base}, {"email", email}, {"code", code}}).value();
    ASSERT_EQ(verified["ok"], true) << verified.dump();
  }
};

TEST_F(TeamsRealServer, two_people_make_a_team_join_it_and_share_through_the_commands) {
  TeamServerProcess team(temp.home() / "teamserver", "tests/support/team_server_with_mail.js");
  ASSERT_TRUE(team.url()) << "the team server did not start";
  const std::string base = *team.url();

  be("ada");
  // Before the first sign-in no team server is set up, and the answer says so.
  json early = call_command("teams_list").value();
  EXPECT_EQ(early["ok"], false) << early.dump();
  EXPECT_NE(early["error"].get<std::string>().find("No team server is set up"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(sign_in(base, "ada@acme.test"));
  EXPECT_EQ(call_command("teams_list").value()["teams"], json::array());
  json acme = call_command("team_create", {{"name", "Acme"}}).value();
  ASSERT_EQ(acme["ok"], true) << acme.dump();
  const std::string acme_id = acme["team"]["id"];
  json beta = call_command("team_create", {{"name", "Beta"}}).value();
  const std::string beta_id = beta["team"]["id"];
  call_command("team_set_active", {{"teamId", acme_id}});
  json invited = call_command("invite_create", {{"email", "mia@acme.test"}, {"role", "member"}}).value();
  EXPECT_EQ(invited["ok"], true) << invited.dump();
  json join = call_command("team_join_info", {{"teamId", beta_id}}).value();
  const std::string beta_link = join["acceptUrl"];
  ASSERT_NE(beta_link.find("tavro://invite?code="), std::string::npos) << join.dump();

  be("mia");
  ASSERT_NO_FATAL_FAILURE(sign_in(base, "mia@acme.test"));
  json mine = call_command("invites_list").value();
  ASSERT_EQ(mine["invites"].size(), 1u) << mine.dump();
  EXPECT_EQ(mine["invites"][0]["teamName"], "Acme");
  std::string code = from_mail("mia@acme.test", "tavro://invite\\?code=([A-Za-z0-9_-]+)");
  json preview = call_command("invite_preview", {{"code", code}}).value();
  EXPECT_EQ(preview["state"], "pending") << preview.dump();
  json by_code = call_command("invite_accept", {{"code", code}}).value();
  EXPECT_EQ(by_code["teamId"], acme_id) << by_code.dump();
  json by_link = call_command("invite_accept", {{"code", beta_link}}).value();
  EXPECT_EQ(by_link["team"]["name"], "Beta") << by_link.dump();
  json teams = call_command("teams_list").value();
  ASSERT_EQ(teams["teams"].size(), 2u) << teams.dump();
  json roster = call_command("config_team_roster", {{"teamId", acme_id}}).value();
  EXPECT_EQ(roster["members"].size(), 2u) << roster.dump();

  const std::string agent = "---\nname: writer\ndescription: Writes plainly\n---\nWrite plainly.\n";
  testing::write_file(home_of("mia") / ".claude/agents/writer.md", agent);
  testing::write_file(home_of("mia") / ".claude/skills/notes/SKILL.md", "---\ndescription: Notes\n---\nTake notes.\n");
  json selection = {{"agents", {"writer"}}, {"skills", {"notes"}}, {"commands", json::array()},
                    {"includeMcp", json::array()}, {"entities", json::array()}, {"buckets", json::array()}};
  json shared = call_command("team_brain_share", {{"selection", selection}, {"name", "Team Brain"}, {"note", ""},
                                                  {"teamId", acme_id}, {"entityChanges", nullptr}})
                    .value();
  EXPECT_EQ(shared["ok"], true) << shared.dump();
  EXPECT_EQ(shared["changed"], 2) << shared.dump();

  be("ada");
  json pushes = call_command("config_pushes_list", {{"teamId", acme_id}}).value();
  ASSERT_EQ(pushes["pushes"].size(), 1u) << pushes.dump();
  const std::string push_id = pushes["pushes"][0]["push"]["id"];
  json added = call_command("config_item_sync", {{"pushId", push_id}, {"itemKey", "agent:writer"}, {"teamId", acme_id}})
                   .value();
  EXPECT_EQ(added["ok"], true) << added.dump();
  EXPECT_EQ(testing::read_file(home_of("ada") / ".claude/agents/writer.md"), agent);
  json rest = call_command("config_push_sync", {{"pushId", push_id}, {"teamId", acme_id}}).value();
  EXPECT_EQ(rest["added"], json({"notes"})) << rest.dump();
  EXPECT_TRUE(fs::exists(home_of("ada") / ".claude/skills/notes/SKILL.md"));
  json after = call_command("config_pushes_list", {{"teamId", acme_id}}).value();
  for (const auto& item : after["pushes"][0]["items"]) EXPECT_EQ(item["installed"], true) << item.dump();
}

}  // namespace
}  // namespace tavro
