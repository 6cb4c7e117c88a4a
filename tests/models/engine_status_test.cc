// The engine status in its three shapes, and brain.json as brain_set writes it.
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/files.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::FakeHttpServer;
using testing::http_reply;

// brain_set writes under the temporary home, which is made anew for each test, and the connection
// is cleared after it, so neither the saved state nor a server's port reaches the next test.
class EngineStatus : public ::testing::Test {
 protected:
  void TearDown() override { clear_zelko_connection(); }
  std::filesystem::path brain_json() const { return temp.home() / ".tavro" / "brain.json"; }
  testing::TempHome temp;
};

// The answer to a status route that replies with `data`, as JSON text.
std::string status_answer(const json& data) {
  // The server lives just for this call and leaves its port behind as the connection, so each use
  // sets a new one. The answer stays text so that key order is compared too, which json values
  // would ignore.
  FakeHttpServer server(http_reply(200, json{{"ok", true}, {"data", data}}.dump()));
  set_zelko_connection({server.port(), "t"});
  auto answer = call_command("brain_status");
  EXPECT_TRUE(answer.resolved);
  return answer.payload;
}

// Keys appear in the order written here, because ordered_json keeps it while json sorts by key;
// moving a pair changes the expected text.
std::string local_shape(const char* state, json count, bool running, json chat, json embed) {
  return ordered_json{{"state", state}, {"memoryCount", count}, {"aiMode", "local"},
                      {"ollamaUrl", "http://127.0.0.1:11434"}, {"ollamaRunning", running},
                      {"chatModel", chat}, {"embedModel", embed}, {"zelko", true}}
      .dump();
}

// cloud comes from a json that sorts its keys, so its members are expected as cloudModel,
// provider, ready. memoryCount is fixed at 0, as no cloud case sends a count.
std::string cloud_shape(const char* state, json cloud, json model) {
  return ordered_json{{"state", state}, {"memoryCount", 0}, {"aiMode", "cloud"},
                      {"cloud", ordered_json::parse(cloud.dump())},
                      {"cloudModel", model}, {"zelko", true}}
      .dump();
}

TEST_F(EngineStatus, each_reply_gives_its_shape) {
  struct Case {
    const char* name;
    json reply;
    std::string expected;
  };
  const json cloud = {{"ready", true}, {"cloudModel", "deepseek/v4"}, {"provider", "openrouter"}};
  // Values count by exact type and spelling. The local engine is ready if running is a real true
  // and chatModel is a text, even an empty one; "true" as text leaves it off but still reports its
  // models. A negative, fractional or text count becomes 0. "Cloud" and "subscription" give the
  // local shape, and cloud needs a real true in ready.
  const std::vector<Case> cases = {
      {"empty reply", json::object(), local_shape("off", 0, false, nullptr, nullptr)},
      {"running without a chat model", {{"ollama", {{"running", true}, {"chatModel", nullptr}}}},
       local_shape("off", 0, true, nullptr, nullptr)},
      {"running with an empty chat model", {{"ollama", {{"running", true}, {"chatModel", ""}}}},
       local_shape("ready", 0, true, "", nullptr)},
      {"running as text", {{"ollama", {{"running", "true"}, {"chatModel", "m"}, {"embedModel", "e"}}}},
       local_shape("off", 0, false, "m", "e")},
      {"ollama not an object", {{"ollama", "up"}, {"memory", {{"active", 12}}}},
       local_shape("off", 12, false, nullptr, nullptr)},
      {"negative count", {{"memory", {{"active", -3}}}}, local_shape("off", 0, false, nullptr, nullptr)},
      {"fractional count", {{"memory", {{"active", 2.5}}}}, local_shape("off", 0, false, nullptr, nullptr)},
      {"count as text", {{"memory", {{"active", "12"}}}}, local_shape("off", 0, false, nullptr, nullptr)},
      {"Cloud with a capital", {{"aiMode", "Cloud"}, {"cloud", cloud}}, local_shape("off", 0, false, nullptr, nullptr)},
      {"subscription", {{"aiMode", "subscription"}}, local_shape("off", 0, false, nullptr, nullptr)},
      {"cloud without its member", {{"aiMode", "cloud"}}, cloud_shape("off", nullptr, nullptr)},
      {"cloud ready", {{"aiMode", "cloud"}, {"cloud", cloud}}, cloud_shape("ready", cloud, "deepseek/v4")},
      {"cloud not ready", {{"aiMode", "cloud"}, {"cloud", {{"ready", "yes"}}}},
       cloud_shape("off", {{"ready", "yes"}}, nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(status_answer(c.reply), c.expected) << c.name;
}

// A route that fails answers the same text as no server, including zelko false although the server
// did reply. aiMode and the models are left out, not set to null.
TEST_F(EngineStatus, a_server_that_is_down_or_fails_gives_the_offline_shape) {
  const std::string offline =
      R"({"state":"off","memoryCount":0,"ollamaUrl":"http://127.0.0.1:11434","zelko":false,"unavailable":true})";
  EXPECT_EQ(call_command("brain_status").payload, offline);
  FakeHttpServer failing(http_reply(500, R"({"ok":false,"error":"boom"})"));
  set_zelko_connection({failing.port(), "t"});
  EXPECT_EQ(call_command("brain_status").payload, offline);
}

TEST_F(EngineStatus, brain_set_writes_the_state_exactly_and_then_answers_the_status) {
  auto answer = call_command("brain_set", {{"state", "downloading"}});
  ASSERT_TRUE(answer.resolved);
  // With no server the status is the offline one, yet the state is saved: writing doesn't depend
  // on the connection.
  EXPECT_EQ(answer.value()["zelko"], false);
  EXPECT_EQ(testing::read_file(brain_json()), "{\n  \"state\": \"downloading\"\n}");

  call_command("brain_set", {{"state", ""}});
  EXPECT_EQ(testing::read_file(brain_json()), "{\n  \"state\": \"\"\n}");

  FakeHttpServer server(http_reply(200, R"({"ok":true,"data":{"ollama":{"running":true,"chatModel":"m"}}})"));
  set_zelko_connection({server.port(), "t"});
  EXPECT_EQ(call_command("brain_set", {{"state", "ready"}}).value()["state"], "ready");
  EXPECT_EQ(testing::read_file(brain_json()), "{\n  \"state\": \"ready\"\n}");

  // The refusal comes before the write, so the file keeps the last state.
  auto rejected = call_command("brain_set", json::object());
  EXPECT_FALSE(rejected.resolved);
  EXPECT_EQ(rejected.payload, "invalid args `state` for command `brain_set`: command brain_set missing required key state");
  EXPECT_EQ(testing::read_file(brain_json()), "{\n  \"state\": \"ready\"\n}");
}

TEST_F(EngineStatus, concurrent_saves_never_mix_their_bytes) {
  std::set<std::string> whole;
  std::vector<std::string> states;
  for (int i = 0; i < 6; ++i) {
    // Lengths run from 2000 to 5500 and each state has its own letter, so a short save over a
    // longer one, a cut one or a blend of two matches none of the whole files.
    states.push_back(std::string(2000 + i * 700, static_cast<char>('a' + i)));
    whole.insert("{\n  \"state\": \"" + states.back() + "\"\n}");
  }
  // Saved before the threads start so that the first read finds a file.
  call_command("brain_set", {{"state", states[0]}});
  std::vector<std::thread> writers;
  // The threads hold references into states, which must not change or go away until the joins
  // below.
  for (const std::string& state : states)
    writers.emplace_back([&state] {
      for (int n = 0; n < 20; ++n) call_command("brain_set", {{"state", state}});
    });
  std::vector<std::string> seen;
  // These reads can fall between or during the 120 saves, and each must still find one complete
  // file.
  for (int n = 0; n < 300; ++n) seen.push_back(testing::read_file(brain_json()));
  for (auto& writer : writers) writer.join();
  seen.push_back(testing::read_file(brain_json()));
  for (const std::string& bytes : seen) EXPECT_TRUE(whole.count(bytes)) << bytes.substr(0, 40);
}

}  // namespace
}  // namespace tavro
