// The memory commands against a fake Zelko server: what each route receives
// and with which time-out, what each answers from the route's data, and what
// it answers when the server is down or the route fails.
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memories/memory_route.h"
#include "support/call_harness.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::FakeHttpServer;
using testing::http_reply;

// Wraps data as a route's success reply, so the command has to unwrap it: {"a":1} goes out as
// {"ok":true,"data":{"a":1}}.
std::string ok_reply(const json& data) { return http_reply(200, json{{"ok", true}, {"data", data}}.dump()); }

struct Seen {
  std::string route;
  json params;
  uint64_t timeout = 0;
};

// Two records of the same calls are joined by position: the request texts kept by the fake server
// and the time-outs, in seconds, noted by the observer. This holds as long as serve runs before
// the first call to a server and the observer runs once per request, in the same order.
class MemoryCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    set_memory_route_observer([this](std::string_view, uint64_t seconds) {
      std::lock_guard lock(mu_);
      timeouts_.push_back(seconds);
    });
  }
  void TearDown() override {
    // The observer points into this fixture; left in place, a later route call would write into a
    // destroyed object.
    set_memory_route_observer({});
    // A test's fake servers are locals and gone by now, so the connection would hand the next test
    // a dead port.
    clear_zelko_connection();
  }
  // Every call the server saw since the last look, with its time-out.
  std::vector<Seen> seen(FakeHttpServer& server) {
    std::vector<Seen> out;
    std::lock_guard lock(mu_);
    auto requests = server.requests();
    for (size_t i = looked_; i < requests.size(); ++i) {
      const std::string& r = requests[i];
      // Steps over the space and the slash: in "POST /memories_list HTTP/1.1" the first space is
      // at 4, so the route starts at 6, and the next space at 19 gives it 13 characters.
      size_t start = r.find(' ') + 2;
      // The body begins after the four characters that end the headers. An empty body makes
      // json::parse throw, and at(i) throws when a request has no time-out on record.
      out.push_back({r.substr(start, r.find(' ', start) - start),
                     json::parse(r.substr(r.find("\r\n\r\n") + 4)), timeouts_.at(i)});
    }
    looked_ = requests.size();
    return out;
  }
  // Both records restart because a new server counts its requests from zero; with old entries left
  // in, its request 0 would be paired with a time-out of the server before.
  void serve(FakeHttpServer& server) {
    looked_ = 0;
    timeouts_.clear();
    set_zelko_connection({server.port(), "t"});
  }
  std::mutex mu_;
  std::vector<uint64_t> timeouts_;
  size_t looked_ = 0;
};

// The limit defaults to 1000 and is held between 1 and 2000. A query with more than white space
// gets 60 seconds and is marked semantic, a blank one 20, but either is sent untrimmed.
TEST_F(MemoryCommands, list_memories_clamps_the_limit_and_times_queries_by_their_content) {
  struct Case {
    json args;
    json params;
    uint64_t timeout;
    bool semantic;
  };
  const json usual = {{"q", ""}, {"status", "active"}, {"limit", 1000}};
  auto with = [&](json changes) {
    json p = usual;
    p.update(changes);
    return p;
  };
  // An empty status becomes "active" and an empty sourcePath is left out, so that row sends the
  // same as no arguments. The ideographic space U+3000 in the last row is blank too, which a check
  // for ASCII white space would miss.
  const std::vector<Case> cases = {
      {json::object(), usual, 20, false},
      {{{"limit", 0}}, with({{"limit", 1}}), 20, false},
      {{{"limit", -5}}, with({{"limit", 1}}), 20, false},
      {{{"limit", 5000}}, with({{"limit", 2000}}), 20, false},
      {{{"limit", 40}}, with({{"limit", 40}}), 20, false},
      {{{"status", ""}, {"sourcePath", ""}}, usual, 20, false},
      {{{"status", "all"}, {"sourcePath", "/h/n.md"}}, with({{"status", "all"}, {"sourcePath", "/h/n.md"}}), 20, false},
      {{{"q", " \t "}}, with({{"q", " \t "}}), 20, false},
      {{{"q", " ada "}}, with({{"q", " ada "}}), 60, true},
      {{{"q", "\u3000"}}, with({{"q", "\u3000"}}), 20, false},
  };
  // A missing text is filled from fact, a text that is there stays even when null, an entry that
  // isn't an object passes through, and the extra key is dropped.
  FakeHttpServer server(ok_reply({{"memories", {{{"fact", "a"}}, {{"text", nullptr}, {"fact", "b"}}, 7}},
                                  {"extra", 1}}));
  serve(server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto answer = call_command("list_memories", c.args);
    ASSERT_TRUE(answer.resolved) << answer.payload;
    EXPECT_EQ(answer.value(), (json{{"memories", {{{"fact", "a"}, {"text", "a"}}, {{"fact", "b"}, {"text", nullptr}}, 7}},
                                    {"semantic", c.semantic}}));
    auto calls = seen(server);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].route, "memories_list");
    EXPECT_EQ(calls[0].params, c.params);
    EXPECT_EQ(calls[0].timeout, c.timeout);
  }
  // Wrong types are refused, not converted, and the check after the loop shows that this happens
  // before any request.
  for (json bad : {json{{"limit", 1.5}}, json{{"limit", "40"}}, json{{"q", 7}}}) {
    EXPECT_FALSE(call_command("list_memories", bad).resolved) << bad.dump();
  }
  EXPECT_TRUE(seen(server).empty());
}

// The mark needs a query with content and a server that doesn't say false. A literal false takes
// it away; "yes" or a missing key does not, and an empty query stays unmarked even if the server
// says true.
TEST_F(MemoryCommands, list_memories_calls_a_search_by_meaning_only_what_the_server_ran_so) {
  struct Case {
    std::string q;
    json said;
    bool semantic;
  };
  const std::vector<Case> cases = {
      {"ada", false, false}, {"ada", true, true}, {"ada", "yes", true}, {"ada", nullptr, true}, {"", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.q + " " + c.said.dump());
    json reply = {{"memories", json::array()}};
    // A null in the table stands for a reply without the key.
    if (!c.said.is_null()) reply["semantic"] = c.said;
    FakeHttpServer server(ok_reply(reply));
    serve(server);
    auto answer = call_command("list_memories", {{"q", c.q}});
    ASSERT_TRUE(answer.resolved) << answer.payload;
    EXPECT_EQ(answer.value(), (json{{"memories", json::array()}, {"semantic", c.semantic}}));
  }
}

// The list needs an array under memories, while the graph needs just the key nodes. So
// {"memories":null,"edges":[1]} fails both, yet {"nodes":null} passes through unchanged.
TEST_F(MemoryCommands, list_and_graph_fall_back_on_unusable_replies) {
  const json list_fallback = {{"memories", json::array()}, {"semantic", false}, {"unavailable", true}};
  const json graph_fallback = {{"edges", json::array()}, {"nodes", json::array()}, {"totalMemories", 0},
                               {"unavailable", true}};
  EXPECT_EQ(call_command("list_memories").value(), list_fallback);
  EXPECT_EQ(call_command("memory_graph").value(), graph_fallback);
  {
    FakeHttpServer server(ok_reply({{"memories", nullptr}, {"edges", {1}}}));
    serve(server);
    EXPECT_EQ(call_command("list_memories").value(), list_fallback);
    EXPECT_EQ(call_command("memory_graph").value(), graph_fallback);
  }
  FakeHttpServer server(ok_reply({{"nodes", nullptr}}));
  serve(server);
  EXPECT_EQ(call_command("memory_graph").value(), (json{{"nodes", nullptr}}));
  EXPECT_EQ(seen(server)[0].timeout, 20u);
}

// The count must be written as a non-negative integer: 12.0 and 1e1 are whole in value but parse
// as floating point, so they give the fallback as -1 and the quoted 12 do.
TEST_F(MemoryCommands, memory_stats_takes_only_a_whole_active_count) {
  const json fallback = {{"active", 0}, {"byKind", json::object()}, {"total", 0}, {"unavailable", true}};
  EXPECT_EQ(call_command("memory_stats").value(), fallback);
  // An empty kind is counted under its own empty key, while the number 7 and the missing kind both
  // count as "fact", hence 1, 2 and 1 for "goal".
  const std::string listing = R"("memories":[{"kind":""},{"kind":7},{"kind":"goal"},{}])";
  struct Case {
    std::string active;
    json answer;
  };
  // In the first row total is 12 although the reply says 30, because it repeats the active count;
  // the kinds add up to 4, the entries listed.
  const std::vector<Case> cases = {
      {"12", {{"active", 12}, {"byKind", {{"", 1}, {"fact", 2}, {"goal", 1}}}, {"live", true}, {"total", 12}}},
      {"12.0", fallback},
      {"-1", fallback},
      {"\"12\"", fallback},
      {"1e1", fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    // Built as text because dumping a json number loses its spelling: 1e1 would go out as 10.0.
    // The count and the listing share one reply since the fake server sends the same to both
    // routes.
    FakeHttpServer server(http_reply(
        200, R"({"ok":true,"data":{"active":)" + c.active + R"(,"total":30,)" + listing + "}}"));
    serve(server);
    EXPECT_EQ(call_command("memory_stats").value(), c.answer);
    auto calls = seen(server);
    EXPECT_EQ(calls[0].params, json::object());
    // The second request, where there is one, fetches the listing for the tally by kind; unlike
    // list_memories it sends no q.
    if (calls.size() == 2) {
      EXPECT_EQ(calls[1].route, "memories_list");
      EXPECT_EQ(calls[1].params, (json{{"limit", 1000}, {"status", "active"}}));
      EXPECT_EQ(calls[1].timeout, 20u);
    }
  }
}

// The op picks the route, the time-out and the name under which folders arrives: the whole list
// for set, its first entry as folder for add and remove, dir for store_set. For add a missing and
// an empty list both become null, while set keeps them apart.
TEST_F(MemoryCommands, memory_scope_matches_its_eight_spellings_exactly) {
  struct Case {
    json args;
    std::string route;
    json params;
    uint64_t timeout;
  };
  const json two = {"/a", "/b"};
  // Given /a and /b, add sends /a and drops /b. The padded " /a " keeps its spaces.
  const std::vector<Case> cases = {
      {{{"op", "get"}, {"folders", nullptr}}, "memory_scope_get", json::object(), 60},
      {{{"op", "set"}}, "memory_scope_set", {{"folders", nullptr}}, 60},
      {{{"op", "set"}, {"folders", json::array()}}, "memory_scope_set", {{"folders", json::array()}}, 60},
      {{{"op", "set"}, {"folders", two}}, "memory_scope_set", {{"folders", two}}, 60},
      {{{"op", "add"}}, "memory_scope_add", {{"folder", nullptr}}, 120},
      {{{"op", "add"}, {"folders", json::array()}}, "memory_scope_add", {{"folder", nullptr}}, 120},
      {{{"op", "add"}, {"folders", two}}, "memory_scope_add", {{"folder", "/a"}}, 120},
      {{{"op", "remove"}, {"folders", {" /a "}}}, "memory_scope_remove", {{"folder", " /a "}}, 60},
      {{{"op", "store_get"}}, "memory_store_get", json::object(), 20},
      {{{"op", "store_set"}, {"folders", json::array()}}, "memory_store_set", {{"dir", nullptr}}, 240},
      {{{"op", "legacy_scan"}}, "converted_legacy_scan", json::object(), 120},
      {{{"op", "legacy_move"}}, "converted_legacy_move", json::object(), 240},
  };
  FakeHttpServer server(ok_reply({{"ok", true}}));
  serve(server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(call_command("memory_scope", c.args).value(), (json{{"ok", true}}));
    auto calls = seen(server);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].route, c.route);
    EXPECT_EQ(calls[0].params, c.params);
    EXPECT_EQ(calls[0].timeout, c.timeout);
  }
  const json unknown = {{"error", "unknown memory-scope op"}, {"unavailable", true}};
  // Ops are compared as they are, without folding case or trimming. An unknown one still resolves,
  // with the error in its answer, and sends no request.
  for (const char* op : {"GET", "store-get", "get ", ""}) {
    EXPECT_EQ(call_command("memory_scope", {{"op", op}}).value(), unknown) << op;
  }
  EXPECT_TRUE(seen(server).empty());
  EXPECT_FALSE(call_command("memory_scope", {{"op", "set"}, {"folders", {7}}}).resolved);
  EXPECT_FALSE(call_command("memory_scope", {{"folders", nullptr}}).resolved);

  clear_zelko_connection();
  EXPECT_EQ(call_command("memory_scope", {{"op", "GET"}}).value(), unknown);
  // get answers this shape both without a server and after a failed route, where "boom" is lost;
  // remove and legacy_move answer ok false with the reason.
  const json get_fallback = {{"folders", json::array()}, {"needsChoice", false}, {"unavailable", true}};
  EXPECT_EQ(call_command("memory_scope", {{"op", "get"}}).value(), get_fallback);
  EXPECT_EQ(call_command("memory_scope", {{"op", "remove"}}).value(),
            (json{{"error", "Tavro's engine is still starting. Try again in a moment."}, {"ok", false}}));
  FakeHttpServer failing(http_reply(500, R"({"ok":false,"error":"boom"})"));
  serve(failing);
  EXPECT_EQ(call_command("memory_scope", {{"op", "get"}}).value(), get_fallback);
  EXPECT_EQ(call_command("memory_scope", {{"op", "legacy_move"}}).value(), (json{{"error", "boom"}, {"ok", false}}));
}

// The ops share a route prefix, empty params and 20 seconds. Without a usable reply the answer
// puts ok false and unavailable next to the idle phase, so that phase can't be taken for a
// finished build.
TEST_F(MemoryCommands, build_control_knows_eight_ops_and_never_reads_as_done_without_the_server) {
  FakeHttpServer server(ok_reply({{"status", {{"phase", "paused"}}}}));
  serve(server);
  for (const char* op : {"pause", "resume", "cancel", "status", "snooze", "approve", "mode_ask", "mode_auto"}) {
    EXPECT_EQ(call_command("memories_build_control", {{"op", op}}).value(), (json{{"status", {{"phase", "paused"}}}}));
    auto calls = seen(server);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].route, std::string("memories_build_") + op);
    EXPECT_EQ(calls[0].params, json::object());
    EXPECT_EQ(calls[0].timeout, 20u);
  }
  const json unknown = {{"error", "unknown memory-build op"}, {"unavailable", true}};
  for (const char* op : {"Pause", "pause ", ""}) EXPECT_EQ(call_command("memories_build_control", {{"op", op}}).value(), unknown);
  EXPECT_TRUE(seen(server).empty());

  clear_zelko_connection();
  EXPECT_EQ(call_command("memories_build_control", {{"op", "Pause"}}).value(), unknown);
  // Not const, because operator[] on a const json requires the key to exist; here a missing one
  // reads as null and fails the check.
  json down = call_command("memories_build_control", {{"op", "pause"}}).value();
  EXPECT_EQ(down["ok"], false);
  EXPECT_EQ(down["unavailable"], true);
  EXPECT_EQ(down["status"], (json{{"phase", "idle"}}));
  EXPECT_TRUE(down["error"].is_string());
  FakeHttpServer failing(http_reply(500, R"({"ok":false,"error":"boom"})"));
  serve(failing);
  EXPECT_EQ(call_command("memories_build_control", {{"op", "status"}}).value(),
            (json{{"error", "boom"}, {"ok", false}, {"status", {{"phase", "idle"}}}, {"unavailable", true}}));
}

// build_memories goes to the route memories_build, the other commands to a route of their own
// name. A missing root is sent as null where it is optional, and an empty one stays empty.
TEST_F(MemoryCommands, build_commands_send_their_root_and_word_a_failed_start_by_its_cause) {
  struct Case {
    const char* command;
    json args;
    std::string route;
    json params;
    uint64_t timeout;
  };
  // A retry gets transientOnly true although no caller passes it here.
  const std::vector<Case> cases = {
      {"build_memories", {{"root", ""}}, "memories_build", {{"root", ""}}, 30},
      {"build_coverage", json::object(), "build_coverage", {{"root", nullptr}}, 20},
      {"build_coverage", {{"root", nullptr}}, "build_coverage", {{"root", nullptr}}, 20},
      {"build_scan_new", {{"root", "/h"}}, "build_scan_new", {{"root", "/h"}}, 120},
      {"build_rebuild_all", {{"root", "/h"}}, "build_rebuild_all", {{"root", "/h"}}, 30},
      {"build_retry_failed", json::object(), "build_retry_failed", {{"root", nullptr}, {"transientOnly", true}}, 30},
      {"build_retry_failed", {{"root", "/h"}}, "build_retry_failed", {{"root", "/h"}, {"transientOnly", true}}, 30},
  };
  // A success without data is answered as null, not as a failure.
  FakeHttpServer server(http_reply(200, R"({"ok":true})"));
  serve(server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(call_command(c.command, c.args).payload, "null");
    auto calls = seen(server);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].route, c.route);
    EXPECT_EQ(calls[0].params, c.params);
    EXPECT_EQ(calls[0].timeout, c.timeout);
  }
  EXPECT_FALSE(call_command("build_memories").resolved);
  EXPECT_FALSE(call_command("build_scan_new", {{"root", 3}}).resolved);

  const std::string ollama_hint =
      "Memory building needs Ollama running with a chat model. Start Ollama (and pull llama3.2:3b), then try again.";
  const std::string generic =
      "Could not build memories right now. The local AI brain returned an error; check that Ollama is running and try again.";
  // Errors that name a model or Ollama get the Ollama hint even in capitals, the full disk the
  // general one. The server's own words stay under detail.
  for (auto [error, hint] : {std::pair{std::string("Model LLAMA3 not found"), ollama_hint},
                             std::pair{std::string("OLLAMA unreachable"), ollama_hint},
                             std::pair{std::string("disk full"), generic}}) {
    FakeHttpServer failing(http_reply(500, json{{"ok", false}, {"error", error}}.dump()));
    serve(failing);
    EXPECT_EQ(call_command("build_memories", {{"root", "/h"}}).value(),
              (json{{"detail", error}, {"error", hint}, {"unavailable", true}}));
    EXPECT_EQ(call_command("build_coverage").value(), (json{{"unavailable", true}}));
  }
  // Without a server there is no error to pass on, so detail is missing and the two commands have
  // their own offline texts.
  clear_zelko_connection();
  EXPECT_EQ(call_command("build_memories", {{"root", "/h"}}).value(),
            (json{{"error", "The local AI brain is offline, so memories cannot be extracted. Turn on the Tavro brain "
                            "(it runs the extraction locally via Ollama), then try again."},
                  {"unavailable", true}}));
  EXPECT_EQ(call_command("build_rebuild_all", {{"root", "/h"}}).value(),
            (json{{"error", "The local AI brain is offline. Turn it on, then rebuild."}, {"unavailable", true}}));
}

// Wrong arguments are refused before anything is sent, a good call answers the server's data, and
// a failed one answers zero or an empty plan, so nothing is reported as saved or forgotten that
// was not.
TEST_F(MemoryCommands, forgetting_sends_the_plan_and_remembering_reaches_the_server_or_saves_nothing) {
  FakeHttpServer server(ok_reply({{"deleted", true}}));
  serve(server);
  // A null replacement or root is left out of the params, but an empty replacement is sent.
  // includeFiles is added as true without being asked for.
  call_command("forget_plan", {{"topic", "t"}, {"mode", "forget"}, {"replacement", nullptr}, {"root", nullptr}});
  call_command("forget_plan", {{"topic", "price"}, {"mode", "update"}, {"replacement", ""}, {"root", "/h"}});
  EXPECT_EQ(call_command("forget_apply", {{"topic", "t"}, {"mode", "forget"},
                                          {"memories", {{{"id", 7}, {"action", "delete"}}}}, {"files", json::array()}})
                .value(),
            (json{{"deleted", true}}));
  auto calls = seen(server);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].params, (json{{"topic", "t"}, {"mode", "forget"}, {"includeFiles", true}}));
  EXPECT_EQ(calls[0].timeout, 90u);
  EXPECT_EQ(calls[1].params,
            (json{{"topic", "price"}, {"mode", "update"}, {"includeFiles", true}, {"replacement", ""}, {"root", "/h"}}));
  EXPECT_EQ(calls[2].route, "forget_apply");
  EXPECT_EQ(calls[2].params, (json{{"topic", "t"}, {"mode", "forget"},
                                   {"memories", {{{"id", 7}, {"action", "delete"}}}}, {"files", json::array()}}));
  EXPECT_EQ(calls[2].timeout, 120u);
  EXPECT_FALSE(call_command("forget_apply", {{"topic", "t"}, {"mode", "forget"}, {"memories", json::array()}}).resolved);
  EXPECT_FALSE(call_command("forget_apply", {{"topic", "t"}, {"mode", "forget"}, {"memories", json::object()},
                                             {"files", json::array()}}).resolved);

  const json item = {{"kind", "fact"}, {"text", "x"}};
  EXPECT_EQ(call_command("remember", {{"items", {item}}}).value(), (json{{"deleted", true}}));
  EXPECT_EQ(call_command("forget", {{"ids", {3, 4}}}).value(), (json{{"deleted", true}}));
  EXPECT_FALSE(call_command("remember", {{"items", json::object()}}).resolved);
  EXPECT_FALSE(call_command("forget", {{"ids", {1.5}}}).resolved);
  EXPECT_FALSE(call_command("forget", {{"ids", {"3"}}}).resolved);
  calls = seen(server);
  // Five refused calls came since the last look, two of forget_apply and three of remember and
  // forget; none may show up here.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].route, "memories_remember");
  EXPECT_EQ(calls[0].params, (json{{"items", {item}}}));
  EXPECT_EQ(calls[1].route, "memories_forget");
  EXPECT_EQ(calls[1].params, (json{{"ids", {3, 4}}}));

  // Used both for a refusal and for a missing server: the server's error text doesn't reach the
  // caller.
  const json saved_nothing = {{"saved", 0}, {"unavailable", true}};
  const json forgot_nothing = {{"forgotten", 0}, {"unavailable", true}};
  {
    FakeHttpServer refusing(http_reply(500, json{{"ok", false}, {"error", "bad_request: items.0.text must match"}}.dump()));
    serve(refusing);
    EXPECT_EQ(call_command("remember", {{"items", {item}}}).value(), saved_nothing);
    EXPECT_EQ(call_command("forget", {{"ids", {3}}}).value(), forgot_nothing);
  }

  clear_zelko_connection();
  EXPECT_EQ(call_command("remember", {{"items", json::array()}}).value(), saved_nothing);
  EXPECT_EQ(call_command("forget", {{"ids", {3, 4}}}).value(), forgot_nothing);
  EXPECT_EQ(call_command("forget_plan", {{"topic", "t"}, {"mode", "forget"}}).value(),
            (json{{"files", json::array()}, {"memories", json::array()}, {"unavailable", true}}));
  EXPECT_EQ(call_command("forget_apply", {{"topic", "t"}, {"mode", "forget"}, {"memories", json::array()},
                                          {"files", json::array()}}).value(),
            (json{{"applied", false}, {"unavailable", true}}));
}

// Finding duplicates and merging reject with the bare message as payload, while the export
// resolves, so its caller must look for the error in the answer.
TEST_F(MemoryCommands, duplicates_and_merge_reject_with_the_failure_and_export_answers_it) {
  const std::string after_launch =
      "Tavro's memory engine is still starting up. Give it a few seconds after launch, then try again.";
  auto duplicates = call_command("memories_find_duplicates");
  EXPECT_FALSE(duplicates.resolved);
  EXPECT_EQ(duplicates.payload, after_launch);
  auto merge = call_command("memories_merge", {{"keepId", 12}, {"discardIds", json::array()}});
  EXPECT_FALSE(merge.resolved);
  EXPECT_EQ(merge.payload, "Tavro's memory engine is still starting up. Give it a few seconds, then try again.");
  EXPECT_EQ(call_command("memories_export", {{"out", nullptr}}).value(),
            (json{{"error", "Export is not ready yet. Try again in a moment."}, {"unavailable", true}}));

  {
    FakeHttpServer server(ok_reply({{"clusters", json::array()}}));
    serve(server);
    EXPECT_EQ(call_command("memories_find_duplicates").value(), (json{{"clusters", json::array()}}));
    call_command("memories_find_duplicates", {{"threshold", 1}});
    call_command("memories_find_duplicates", {{"threshold", 0.92}});
    call_command("memories_merge", {{"keepId", 12}, {"discardIds", {14, 9}}});
    call_command("memories_export", {{"out", "/nowhere/x.json"}});
    auto calls = seen(server);
    ASSERT_EQ(calls.size(), 5u);
    // With no threshold given the key is left out, not sent as null.
    EXPECT_EQ(calls[0].params, json::object());
    EXPECT_EQ(calls[0].timeout, 120u);
    // A whole 1 has to leave as 1.0. The raw body is compared as well because nlohmann's json
    // holds 1 and 1.0 equal, so comparing params by value would miss an integer.
    EXPECT_TRUE(calls[1].params["threshold"].is_number_float());
    EXPECT_EQ(server.requests()[1].substr(server.requests()[1].find("\r\n\r\n") + 4), R"({"threshold":1.0})");
    EXPECT_EQ(calls[2].params, (json{{"threshold", 0.92}}));
    EXPECT_EQ(calls[3].params, (json{{"discardIds", {14, 9}}, {"keepId", 12}}));
    EXPECT_EQ(calls[3].timeout, 60u);
    EXPECT_EQ(calls[4].params, (json{{"out", "/nowhere/x.json"}}));
    EXPECT_EQ(calls[4].timeout, 120u);
    EXPECT_FALSE(call_command("memories_find_duplicates", {{"threshold", "0.9"}}).resolved);
    EXPECT_FALSE(call_command("memories_merge", {{"keepId", "12"}, {"discardIds", json::array()}}).resolved);
  }
  FakeHttpServer failing(http_reply(500, R"({"ok":false,"error":"memory 12 not found"})"));
  serve(failing);
  merge = call_command("memories_merge", {{"keepId", 12}, {"discardIds", {3}}});
  EXPECT_FALSE(merge.resolved);
  EXPECT_EQ(merge.payload, "memory 12 not found");
  EXPECT_EQ(call_command("memories_export").value(), (json{{"error", "memory 12 not found"}, {"unavailable", true}}));
}

// memory_aid_stats and files_status pass an array on like other data, but reextract_status needs
// the key localCount; without it the answer is two zeros with no mark of a failure.
TEST_F(MemoryCommands, reports_pass_through_or_answer_their_usual_shape) {
  const json files_fallback = {{"error", "brain_offline"}, {"filesIndexed", 0}, {"filesPending", 0},
                               {"filesWithMemories", 0}, {"lastMemoryAt", nullptr}, {"memories", 0},
                               {"ok", false}, {"unavailable", true}};
  EXPECT_EQ(call_command("files_status").value(), files_fallback);
  EXPECT_EQ(call_command("reextract_status").value(), (json{{"localCount", 0}, {"total", 0}}));
  EXPECT_EQ(call_command("memory_aid_stats").value()["unavailable"], true);
  {
    FakeHttpServer server(ok_reply({1, 2}));
    serve(server);
    EXPECT_EQ(call_command("memory_aid_stats", {{"since", -1}}).value(), (json{1, 2}));
    EXPECT_EQ(call_command("files_status").value(), (json{1, 2}));
    EXPECT_EQ(call_command("reextract_status").value(), (json{{"localCount", 0}, {"total", 0}}));
    auto calls = seen(server);
    EXPECT_EQ(calls[0].params, (json{{"since", -1}}));
    EXPECT_EQ(calls[1].params, (json{{"root", nullptr}}));
    EXPECT_EQ(calls[2].params, json::object());
    EXPECT_FALSE(call_command("memory_aid_stats", {{"since", 1.5}}).resolved);
  }
  // The key counts, not its value: null passes through and total is not added.
  FakeHttpServer server(ok_reply({{"localCount", nullptr}}));
  serve(server);
  EXPECT_EQ(call_command("reextract_status").value(), (json{{"localCount", nullptr}}));
}

}  // namespace
}  // namespace tavro
