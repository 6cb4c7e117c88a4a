// The AI engine's relay commands against a server that is down, one whose
// route fails and one that answers; and local_models_set's failure answer
// against our own Zelko server.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/real_server.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::FakeHttpServer;
using testing::http_reply;

std::string body_of(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }
// In "POST /cloud_test HTTP/1.1" the first space is at 4, so the route starts at 6, past the
// slash, and ends at the next space.
std::string route_of(const std::string& request) {
  size_t start = request.find(' ') + 2;
  return request.substr(start, request.find(' ', start) - start);
}

// Expected word for word as the status of brain_download_start, whether the server is down or the
// route fails.
const char* kNoOllama =
    "Your brain engine isn't installed yet. Get Ollama at https://ollama.com/download (about 2 "
    "minutes), then hit Recheck. Your notes and search work without it.";

// The answer when no status can be had from the server. It is built anew on each call, so a test
// can add an error to its copy. The settings say "auto" while effective already names "ollama",
// and installed is null, not false.
json default_local_status() {
  json installed = {{"installed", nullptr}};
  return {{"settings", {{"chatProvider", "auto"}, {"chatModel", nullptr}, {"embedModel", nullptr},
                        {"lmstudioHost", "http://127.0.0.1:1234"}}},
          {"effective", {{"chatProvider", "ollama"}, {"chatModel", nullptr}, {"embedModel", nullptr}}},
          {"ollama", {{"host", "http://127.0.0.1:11434"}, {"configured", nullptr}, {"running", false},
                      {"models", json::array()}, {"install", installed}}},
          {"lmstudio", {{"host", "http://127.0.0.1:1234"}, {"running", false}, {"models", json::array()},
                        {"install", installed}}},
          {"unavailable", true}};
}

// The connection outlives a test, while its fake servers don't, so it is cleared after each one.
class ModelRelays : public ::testing::Test {
 protected:
  void TearDown() override { clear_zelko_connection(); }
  testing::TempHome temp;
};

// Each relay goes through four states: no server, a failing route, a reply with data and a success
// without data. The first two must give the same fallback, so the server's "boom" isn't shown; the
// last gives null, not the fallback.
TEST_F(ModelRelays, each_relay_answers_its_fallback_or_the_route_data) {
  struct Relay {
    const char* command;
    // Written as {} in the table this is a null json, which the loop turns into an empty object;
    // the same goes for params.
    json args;
    json params;  // what the route receives
    json fallback;
  };
  const json idle = {{"running", false}, {"total", 0}, {"done", 0}, {"unavailable", true}};
  const json not_started = {{"running", false}, {"installed", nullptr}, {"unavailable", true}};
  // The host is sent with its spaces and even when empty: the relay neither trims nor refuses it.
  const std::vector<Relay> relays = {
      {"brain_download_start", {}, {},
       {{"state", "no-ollama"}, {"status", kNoOllama}, {"percent", 0}, {"total", 0}, {"completed", 0},
        {"ollamaInstalled", false}, {"zelko", false}}},
      {"brain_download_status", {}, {},
       {{"state", "idle"}, {"status", ""}, {"percent", 0}, {"total", 0}, {"completed", 0}, {"zelko", false}}},
      {"brain_download_cancel", {}, {}, {{"state", "idle"}, {"status", "Cancelled"}, {"zelko", false}}},
      {"ollama_get_host", {}, {},
       {{"host", "http://127.0.0.1:11434"}, {"configured", nullptr}, {"running", false}, {"unavailable", true}}},
      {"ollama_set_host", {{"host", "  10.0.0.5:11434 "}}, {{"host", "  10.0.0.5:11434 "}},
       {{"host", "http://127.0.0.1:11434"}, {"configured", nullptr}, {"unavailable", true}}},
      {"ollama_set_host", {{"host", ""}}, {{"host", ""}},
       {{"host", "http://127.0.0.1:11434"}, {"configured", nullptr}, {"unavailable", true}}},
      {"ollama_diagnose", {}, {}, {{"status", "unknown"}, {"unavailable", true}}},
      {"ollama_ensure_running", {}, {}, not_started},
      {"lmstudio_ensure_running", {}, {}, not_started},
      {"local_models_status", {}, {}, default_local_status()},
      {"cloud_status", {}, {},
       {{"aiMode", "local"}, {"cloudProvider", "openrouter"}, {"cloudModel", nullptr}, {"cloudEmbedModel", nullptr},
        {"hasKey", false}, {"keyHint", nullptr}, {"unavailable", true}}},
      {"cloud_models", {}, {}, {{"chat", json::array()}, {"embed", json::array()}, {"unavailable", true}}},
      {"openrouter_test", {}, {}, {{"ok", false}, {"error", "The brain is not running. Start it and try again."}}},
      {"reembed_start", {}, {}, idle},
      {"reembed_status", {}, {}, idle},
  };
  const json data = {{"from", "route"}};
  for (const Relay& r : relays) {
    SCOPED_TRACE(r.command);
    json args = r.args.is_null() ? json::object() : r.args;
    json params = r.params.is_null() ? json::object() : r.params;
    clear_zelko_connection();
    EXPECT_EQ(call_command(r.command, args).value(), r.fallback);

    FakeHttpServer failing(http_reply(500, R"({"ok":false,"error":"boom"})"));
    set_zelko_connection({failing.port(), "t"});
    EXPECT_EQ(call_command(r.command, args).value(), r.fallback);

    FakeHttpServer ok(http_reply(200, json{{"ok", true}, {"data", data}}.dump()));
    set_zelko_connection({ok.port(), "t"});
    EXPECT_EQ(call_command(r.command, args).value(), data);
    ASSERT_EQ(ok.requests().size(), 1u);
    EXPECT_EQ(route_of(ok.requests()[0]), r.command);
    EXPECT_EQ(json::parse(body_of(ok.requests()[0])), params);

    FakeHttpServer empty(http_reply(200, R"({"ok":true})"));
    set_zelko_connection({empty.port(), "t"});
    EXPECT_EQ(call_command(r.command, args).payload, "null");
  }
}

// After a failed save the command asks local_models_status for the settings in force and adds the
// save's error. Here that second call fails too, so the default status takes its place. The
// settings themselves need not be an object; a text and an array are sent on as they are.
TEST_F(ModelRelays, a_save_that_fails_is_marked_unavailable_with_its_error) {
  json down = default_local_status();
  down["error"] = "zelko not running";
  EXPECT_EQ(call_command("local_models_set", {{"settings", {{"chatModel", "m"}}}}).value(), down);

  FakeHttpServer failing(http_reply(500, R"({"ok":false,"error":"boom"})"));
  set_zelko_connection({failing.port(), "t"});
  json failed = default_local_status();
  failed["error"] = "boom";
  EXPECT_EQ(call_command("local_models_set", {{"settings", "a text"}}).value(), failed);
  auto requests = failing.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(route_of(requests[0]), "local_models_set");
  EXPECT_EQ(json::parse(body_of(requests[0])), (json{{"settings", "a text"}}));
  EXPECT_EQ(route_of(requests[1]), "local_models_status");

  FakeHttpServer ok(http_reply(200, R"({"ok":true,"data":{"settings":{"chatModel":"m"}}})"));
  set_zelko_connection({ok.port(), "t"});
  // A good save answers the route's data as it is, without filling in the default keys.
  EXPECT_EQ(call_command("local_models_set", {{"settings", {1, 2}}}).value(), (json{{"settings", {{"chatModel", "m"}}}}));
  EXPECT_EQ(json::parse(body_of(ok.requests()[0])), (json{{"settings", {1, 2}}}));

  auto rejected = call_command("local_models_set", json::object());
  EXPECT_FALSE(rejected.resolved);
}

// Unlike the relays above, a key test has no fixed fallback text: the error says what went wrong,
// be it the missing server or the words of the route.
TEST_F(ModelRelays, a_key_test_asks_even_a_server_that_is_down_and_says_why_it_failed) {
  EXPECT_EQ(call_command("cloud_test", {{"provider", "openai"}, {"key", "sk-1"}}).value(),
            (json{{"ok", false}, {"error", "zelko not running"}}));
  FakeHttpServer failing(http_reply(500, R"({"ok":false,"error":"OpenAI refused the key: status 401"})"));
  set_zelko_connection({failing.port(), "t"});
  EXPECT_EQ(call_command("cloud_test", json::object()).value(),
            (json{{"ok", false}, {"error", "OpenAI refused the key: status 401"}}));
  // A missing provider or key is sent as null, but a key that isn't text is refused.
  EXPECT_EQ(json::parse(body_of(failing.requests()[0])), (json{{"provider", nullptr}, {"key", nullptr}}));
  EXPECT_FALSE(call_command("cloud_test", {{"key", 5}}).resolved);
}

// Progress inside an inner data member is lifted out, and what stands beside it is dropped. Both
// commands must do the same.
TEST_F(ModelRelays, progress_nested_in_data_is_answered_alone) {
  struct Case {
    json route_data;
    json answer;
  };
  const json inner = {{"running", true}, {"total", 10}, {"done", 4}};
  // Just an object is lifted out: the first row answers the inner part without extra, while an
  // array, a number or a null under data leaves the whole reply as it is. A reply that isn't an
  // object passes through too.
  const std::vector<Case> cases = {
      {{{"data", inner}, {"extra", 1}}, inner},
      {{{"data", {1, 2}}, {"extra", 1}}, {{"data", {1, 2}}, {"extra", 1}}},
      {{{"data", 3}}, {{"data", 3}}},
      {{{"data", nullptr}}, {{"data", nullptr}}},
      {json::array({1}), json::array({1})},
      {7, 7},
  };
  for (const Case& c : cases) {
    FakeHttpServer ok(http_reply(200, json{{"ok", true}, {"data", c.route_data}}.dump()));
    set_zelko_connection({ok.port(), "t"});
    EXPECT_EQ(call_command("reembed_status").value(), c.answer) << c.route_data.dump();
    EXPECT_EQ(call_command("reembed_start").value(), c.answer) << c.route_data.dump();
  }
}

// Our own server refuses a patch it cannot keep; the caller sees the
// current settings marked as not saved.
using ModelsRealServer = testing::RealServerTest;

// The first save has to succeed so that "llama3" tells the server's current status apart from the
// default one, whose chatModel is null. The refused patch must leave both it and aiMode unchanged.
TEST_F(ModelsRealServer, a_refused_patch_answers_the_current_status_with_the_error) {
  // Without the server the save below would answer the default status marked unavailable, and the
  // checks would fail for the wrong reason.
  ASSERT_TRUE(zelko_is_running());
  auto saved = call_command("local_models_set", {{"settings", {{"chatModel", "llama3"}}}}).value();
  EXPECT_FALSE(saved.contains("unavailable")) << saved.dump();
  EXPECT_EQ(saved["settings"]["chatModel"], "llama3");

  // The spelling counts: "Cloud" is not "cloud", so the server refuses it and names the accepted
  // values.
  auto refused = call_command("local_models_set", {{"settings", {{"aiMode", "Cloud"}}}}).value();
  EXPECT_EQ(refused["unavailable"], true);
  EXPECT_EQ(refused["error"], R"(bad_request: settings.aiMode must be one of "local", "cloud", "subscription")");
  EXPECT_EQ(refused["settings"]["chatModel"], "llama3");
  EXPECT_EQ(refused["settings"]["aiMode"], "local");
}

}  // namespace
}  // namespace tavro
