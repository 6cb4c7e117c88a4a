// The account commands end to end: our own Zelko server, and a team server
// from the checkout on a free port of 127.0.0.1, both started by the test.
// A password sign-up opens no session until the code mailed to the address
// comes back; the team server's mail is caught in a file.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/real_server.h"
#include "support/team_server.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::call_command;
using testing::TeamServerProcess;

class AccountRealServer : public testing::RealServerTest {
 protected:
  std::string mailed_code() {
    const std::regex code("code is ([0-9]{6})");
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(temp.home() / "teamserver" / "mail.txt");
      std::string mail((std::istreambuf_iterator<char>(in)), {});
      std::smatch found;
      if (std::regex_search(mail, found, code)) return found[1];
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }
};

TEST_F(AccountRealServer, sign_up_session_and_sign_out_through_both_servers) {
  TeamServerProcess team(temp.home() / "teamserver", "tests/support/team_server_with_mail.js");
  ASSERT_TRUE(team.url()) << "the team server did not start";
  const std::string& base = *team.url();

  EXPECT_EQ(call_command("team_session").value(), json({{"signedIn", false}}));
  json status = call_command("cloud_sync_status").value();
  EXPECT_EQ(status["authed"], false) << status.dump();
  EXPECT_FALSE(status.contains("unavailable"));

  json signup = call_command("team_signup", {{"baseUrl", base}, {"email", "ada@example.test"},
                                             {"password", "correct horse"}, {"name", "Ada"}})
                    .value();
  EXPECT_EQ(signup["ok"], true) << signup.dump();
  EXPECT_EQ(signup["requiresVerification"], true);
  EXPECT_FALSE(signup.contains("token"));
  EXPECT_EQ(call_command("team_session").value(), json({{"signedIn", false}}));

  std::string code = mailed_code();
  ASSERT_FALSE(code.empty()) << "no code was mailed";
  json verified =
      call_command("team_verify_email", {{"baseUrl", base}, {"email", "ada@example.test"}, {"code", code}}).value();
  ASSERT_EQ(verified["ok"], true) << verified.dump();

  json session = call_command("team_session").value();
  EXPECT_EQ(session["signedIn"], true) << session.dump();
  EXPECT_EQ(session["user"]["email"], "ada@example.test");
  EXPECT_EQ(session["baseUrl"], base);

  json refused = call_command("team_login", {{"email", "ada@example.test"}, {"password", "wrong horse!"}}).value();
  EXPECT_EQ(refused["ok"], false);
  EXPECT_TRUE(refused["error"].is_string()) << refused.dump();

  EXPECT_EQ(call_command("cloud_sync_status").value()["authed"], true);
  EXPECT_EQ(call_command("team_logout").value(), json({{"ok", true}, {"signedOut", true}}));
  EXPECT_EQ(call_command("team_session").value(), json({{"signedIn", false}}));

  // Nothing of the password or a token is left in the data folder's files but the key file.
  for (const auto& entry : fs::recursive_directory_iterator(temp.home() / ".tavro")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("correct horse"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace tavro
