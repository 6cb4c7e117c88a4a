// The native side against our own Zelko server, zelko/server.js.
#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_home.h"
#include "zelko/bots_call.h"
#include "zelko/call.h"
#include "zelko/connection.h"
#include "zelko/supervision.h"
#include "support/source_paths.h"

namespace tavro {
namespace {

// The development fallback: this checkout's server.js and the system Node.js.
class RealServer : public ::testing::Test {
 protected:
  // Left set from outside, these two variables could choose another server than the checkout's.
  void SetUp() override {
    ::unsetenv("TAVRO_ZELKO_NODE");
    ::unsetenv("TAVRO_ZELKO_ENTRY");
    // The connection is shared by the whole process, so one left by an earlier test would make
    // zelko_is_running true too early.
    clear_zelko_connection();
  }
  void TearDown() override { clear_zelko_connection(); }
  testing::TempHome home_;
};

TEST_F(RealServer, answers_routes_with_its_token_and_refuses_another) {
  auto supervisor = std::make_shared<ZelkoSupervisor>();
  start_zelko(supervisor, "0.0.0-test");
  ASSERT_TRUE(zelko_is_running());

  ZelkoCallResult progress = zelko_call("progress", json::object(), 20);
  ASSERT_TRUE(progress.ok()) << *progress.error;
  for (const char* job : {"dedup", "index", "memories"}) EXPECT_TRUE(progress.data[job].is_null()) << progress.data.dump();
  EXPECT_TRUE(progress.data["build"].is_object()) << progress.data.dump();
  EXPECT_EQ(bots_call("bots_jobs", std::nullopt), json::parse(R"({"ok":true,"data":{"jobs":[]}})"));
  EXPECT_EQ(bots_call("bots_broker", std::nullopt),
            json::parse(R"({"ok":false,"error":"not available: bots_broker is not part of this build yet"})"));
  EXPECT_EQ(bots_call("bots_nothing", std::nullopt),
            json::parse(R"({"ok":false,"error":"unknown route: bots_nothing"})"));
  EXPECT_TRUE(std::filesystem::exists(home_.home() / ".tavro" / "zelko.db"));

  // A copy is kept because the next line replaces the shared connection, and the true port and
  // token are needed again below. The extra character spoils the token alone, so the call still
  // reaches the server, which refuses it.
  auto connection = *zelko_connection();
  set_zelko_connection({connection.port, connection.token + "0"});
  EXPECT_EQ(zelko_call("progress", json::object(), 20).error, "unauthorized");

  stop_zelko(supervisor);
  // With the true token back, the failure now comes from the port where nothing listens any more,
  // and the error text names the URL with its route.
  set_zelko_connection(connection);
  EXPECT_EQ(zelko_call("progress", json::object(), 20).error,
            "error sending request for url (http://127.0.0.1:" + std::to_string(connection.port) +
                "/progress)");
}

TEST_F(RealServer, tavro_cli_sees_zelko_up) {
  // The single quotes keep {} one argument through the shell that popen runs.
  std::string command = std::string(tavro::test::kBinaryDir) + "/tavro-cli zelko_up '{}'";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  // pclose gives a wait status, not the exit code itself, and is called once the output has been
  // read to its end.
  EXPECT_EQ(WEXITSTATUS(::pclose(out)), 0);
  EXPECT_EQ(text, "{\"up\":true}\n");
}

}  // namespace
}  // namespace tavro
