// The account commands end to end: our own Zelko server, and a team server
// from the checkout on a free port of 127.0.0.1, both started by the test.
// Without a mail server a new address signs up by password and is not yet
// verified; that is enough for the session's whole round.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/real_server.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::call_command;

// `node teamserver/server.js` with its data in `folder`; its address is read
// from the line it logs once it listens.
class TeamServerProcess {
 public:
  explicit TeamServerProcess(const fs::path& folder) {
    // Its log goes to a file, so that it can go on writing after the line was read.
    fs::create_directories(folder);
    fs::path log = folder / "teamserver.log";
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, STDERR_FILENO);
      ::setenv("TAVRO_TEAMSERVER_PORT", "0", 1);
      ::setenv("TAVRO_TEAMSERVER_DATA", folder.c_str(), 1);
      std::string entry = std::string(TAVRO_SOURCE_DIR) + "/teamserver/server.js";
      ::execlp("node", "node", entry.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    static const std::regex listening("listening on (http://127\\.0\\.0\\.1:[0-9]+)");
    for (int i = 0; i < 1200 && !url_; ++i) {
      std::ifstream in(log);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      std::smatch found;
      if (std::regex_search(text, found, listening)) url_ = found[1];
      else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~TeamServerProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::optional<std::string>& url() const { return url_; }

 private:
  pid_t pid_ = -1;
  std::optional<std::string> url_;
};

class AccountRealServer : public testing::RealServerTest {};

TEST_F(AccountRealServer, sign_up_session_and_sign_out_through_both_servers) {
  TeamServerProcess team(temp.home() / "teamserver");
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
