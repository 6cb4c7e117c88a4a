// The thirty commands against a fake Zelko server: which route each calls
// with which parameters and time-out, how each reads its arguments, and what
// each answers when the server is down.
#include <string>
#include <vector>

#include "route_recorder.h"
#include "support/call_harness.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::EntityCommands;
using testing::ok_reply;

// One call and the request it must lead to: `command` and `args` go in, while `route`, `params`
// and `timeout` are what the server should see. The route's name can differ from the command's, as
// for `about_me_get`, which reads `memories_list`.
struct Route {
  const char* command;
  json args;
  const char* route;
  json params;
  uint64_t timeout;
};

// The expected value of an optional argument that was not given. Such a parameter is sent as an
// explicit null, and since whole objects are compared, a request without the key would not count
// as equal.
const json kNull = nullptr;

// The rows show how arguments become parameters. A missing or null `limit` is sent as 50, while -1
// and 0 go on unclamped, and " ada " keeps its spaces. An argument the command does not know is
// dropped, as `ignored` is for `entity_types`. In `inbox_resolve` a missing action becomes
// `dismiss`, but an empty one stays empty. A new row needs its full parameter object, nulls and
// defaults included.
const std::vector<Route>& routes() {
  static const std::vector<Route> table = {
      {"entities_list", json::object(), "entities_list",
       {{"q", ""}, {"type", ""}, {"status", ""}, {"limit", 50}, {"offset", 0}, {"onlyLinked", false}}, 20},
      {"entities_list", {{"type", nullptr}, {"limit", nullptr}, {"status", "active"}}, "entities_list",
       {{"q", ""}, {"type", ""}, {"status", "active"}, {"limit", 50}, {"offset", 0}, {"onlyLinked", false}}, 20},
      {"entities_list", {{"q", " ada "}, {"limit", -1}, {"offset", 100000}, {"onlyLinked", true}}, "entities_list",
       {{"q", " ada "}, {"type", ""}, {"status", ""}, {"limit", -1}, {"offset", 100000}, {"onlyLinked", true}}, 20},
      {"entities_list", {{"limit", 0}}, "entities_list",
       {{"q", ""}, {"type", ""}, {"status", ""}, {"limit", 0}, {"offset", 0}, {"onlyLinked", false}}, 20},
      {"entity_detail", json::object(), "entity_detail", {{"key", kNull}, {"id", kNull}}, 20},
      {"entity_detail", {{"key", "ada"}, {"id", -4}}, "entity_detail", {{"key", "ada"}, {"id", -4}}, 20},
      {"entity_bundle", {{"key", "ada"}}, "entity_bundle",
       {{"key", "ada"}, {"id", kNull}, {"includeHierarchy", kNull}}, 20},
      {"entity_bundle", {{"id", 3}, {"includeHierarchy", false}}, "entity_bundle",
       {{"key", kNull}, {"id", 3}, {"includeHierarchy", false}}, 20},
      {"entity_recall", json::object(), "entity_recall",
       {{"key", kNull}, {"id", kNull}, {"query", ""}, {"root", kNull}, {"includeHierarchy", kNull}}, 90},
      {"entity_recall", {{"key", "k"}, {"query", " q "}, {"root", "/r"}, {"includeHierarchy", true}}, "entity_recall",
       {{"key", "k"}, {"id", kNull}, {"query", " q "}, {"root", "/r"}, {"includeHierarchy", true}}, 90},
      {"entity_types", {{"ignored", 1}}, "entity_types", json::object(), 20},
      {"entities_build", json::object(), "entities_build", {{"force", false}}, 120},
      {"entities_build", {{"force", nullptr}}, "entities_build", {{"force", false}}, 120},
      {"entities_build", {{"force", true}}, "entities_build", {{"force", true}}, 120},
      {"entities_extract", json::object(), "entities_extract", {{"root", kNull}, {"maxNotes", kNull}}, 1800},
      {"entities_extract", {{"root", "/n"}, {"maxNotes", 10}}, "entities_extract", {{"root", "/n"}, {"maxNotes", 10}},
       1800},
      {"entities_resolve", {{"text", ""}}, "entities_resolve", {{"text", ""}, {"root", kNull}, {"limit", kNull}}, 60},
      {"entities_resolve", {{"text", " Ada "}, {"limit", 5}}, "entities_resolve",
       {{"text", " Ada "}, {"root", kNull}, {"limit", 5}}, 60},
      {"entity_merge_suggestions", json::object(), "entity_merge_suggestions", json::object(), 20},
      {"entity_confirm", json::object(), "entity_confirm", {{"key", kNull}, {"id", kNull}}, 120},
      {"entity_rename", {{"key", "ada"}, {"name", "  Ada L. "}}, "entity_rename",
       {{"key", "ada"}, {"id", kNull}, {"name", "  Ada L. "}}, 120},
      {"entity_retype", {{"id", 9}, {"type", "nonsense"}}, "entity_retype",
       {{"key", kNull}, {"id", 9}, {"type", "nonsense"}}, 120},
      {"entity_delete", {{"key", ""}, {"id", 1}}, "entity_delete", {{"key", ""}, {"id", 1}}, 120},
      {"entity_merge", {{"survivorKey", "a"}, {"loserKey", "b"}}, "entity_merge",
       {{"survivorKey", "a"}, {"survivorId", kNull}, {"loserKey", "b"}, {"loserId", kNull}, {"keepName", kNull}}, 120},
      {"entity_detach", {{"key", "a"}, {"memoryId", 7}}, "entity_detach",
       {{"key", "a"}, {"id", kNull}, {"memoryId", 7}}, 120},
      {"entity_add_relationship", {{"fromKey", "a"}, {"toKey", "b"}, {"relation", "my own words"}},
       "entity_add_relationship", {{"fromKey", "a"}, {"toKey", "b"}, {"relation", "my own words"}}, 120},
      {"entity_set_relationship", {{"relId", 12}, {"state", "denied"}}, "entity_set_relationship",
       {{"relId", 12}, {"state", "denied"}}, 120},
      {"entity_manual_add", {{"name", "Ada"}}, "entity_manual_add", {{"name", "Ada"}, {"type", kNull}, {"root", kNull}},
       300},
      {"about_you_list", json::object(), "about_you_list", json::object(), 20},
      {"about_you_edit", {{"id", -2}, {"fact", "  "}}, "about_you_edit", {{"id", -2}, {"fact", "  "}}, 20},
      {"about_you_remove", {{"id", 5}}, "about_you_remove", {{"id", 5}}, 20},
      {"inbox_list", json::object(), "inbox_list", json::object(), 20},
      {"inbox_resolve", {{"id", "memory:4"}}, "inbox_resolve", {{"id", "memory:4"}, {"action", "dismiss"}, {"answer", kNull}},
       120},
      {"inbox_resolve", {{"id", "aboutme"}, {"action", ""}, {"answer", " x "}}, "inbox_resolve",
       {{"id", "aboutme"}, {"action", ""}, {"answer", " x "}}, 120},
      {"about_me_get", json::object(), "memories_list", {{"status", "active"}, {"limit", 1000}}, 20},
      {"about_me_set", {{"args", {{"key", " "}, {"note", "ignored"}}}}, "memories_list",
       {{"status", "active"}, {"limit", 1000}}, 20},
      {"brain_pages_list", json::object(), "brain_pages_list", json::object(), 20},
      {"brain_page_read", {{"relPath", ""}}, "brain_page_read", {{"relPath", ""}}, 20},
      {"brain_page_read", {{"relPath", " people/a/../ada.md"}}, "brain_page_read",
       {{"relPath", " people/a/../ada.md"}}, 20},
      {"user_profile_get", json::object(), "user_profile_get", json::object(), 20},
      {"user_profile_set", {{"profile", nullptr}}, "user_profile_set", {{"profile", nullptr}}, 20},
      {"user_profile_set", {{"profile", {{"name", "Ada"}}}}, "user_profile_set", {{"profile", {{"name", "Ada"}}}}, 20},
      {"user_profile_build_from_linkedin", {{"username", nullptr}}, "user_profile_build_from_linkedin",
       {{"username", nullptr}}, 90},
      {"user_profile_build_from_linkedin", {{"username", "ada"}}, "user_profile_build_from_linkedin",
       {{"username", "ada"}}, 90},
  };
  return table;
}

TEST_F(EntityCommands, each_command_calls_its_route_with_its_parameters_and_time_out) {
  // A reply that every one of them passes through as it came.
  const json data = {{"entities", json::array()}, {"facts", 1}, {"pages", 2}, {"counts", 3}, {"ok", true}};
  // One reply serves all the rows, so it carries the members that different commands look for:
  // `entities_list` wants `entities`, `about_you_list` wants `facts`, `brain_pages_list` wants
  // `pages`. `counts` also affects the number of requests: without it `inbox_resolve` would ask
  // for a fresh list, and the count of one below would fail.
  serve(ok_reply(data));
  for (const Route& r : routes()) {
    SCOPED_TRACE(std::string(r.command) + " " + r.args.dump());
    auto answer = call_command(r.command, r.args);
    ASSERT_TRUE(answer.resolved) << answer.payload;
    // `seen` hands over the requests made since it was last asked. It is read once per row, so the
    // count of one belongs to this row alone, and a second request by the same command would show.
    auto calls = seen();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].route, r.route);
    EXPECT_EQ(calls[0].params, r.params);
    EXPECT_EQ(calls[0].timeout, r.timeout);
  }
}

TEST_F(EntityCommands, a_bad_argument_rejects_the_call_before_any_request) {
  struct Bad {
    const char* command;
    json args;
    const char* reason;  // a part of the rejection text
  };
  // A required key that is absent gives "missing required key", while a value of the wrong type
  // names the argument. Null is a wrong type for a required text, though it means "not given" for
  // an optional one. 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds.
  // With both `q` and `limit` wrong, `q` is the one named. `about_me_set` takes its fields inside
  // `args`, so its errors can concern that inner object.
  const std::vector<Bad> cases = {
      {"entities_list", {{"limit", "50"}}, "invalid args `limit` for command `entities_list`"},
      {"entities_list", {{"limit", 2.5}}, "`limit`"},
      {"entities_list", {{"offset", 9223372036854775808ull}}, "`offset`"},
      {"entities_list", {{"q", 1}, {"limit", "x"}}, "`q`"},
      {"entity_detail", {{"id", "3"}}, "`id`"},
      {"entity_bundle", {{"includeHierarchy", "yes"}}, "`includeHierarchy`"},
      {"entities_extract", {{"maxNotes", 2.5}}, "`maxNotes`"},
      {"entities_extract", {{"maxNotes", "10"}}, "`maxNotes`"},
      {"entities_resolve", json::object(), "command entities_resolve missing required key text"},
      {"entities_resolve", {{"text", nullptr}}, "`text`"},
      {"entity_rename", {{"key", "a"}}, "missing required key name"},
      {"entity_detach", {{"key", "a"}}, "missing required key memoryId"},
      {"entity_set_relationship", {{"relId", 1}}, "missing required key state"},
      {"entity_confirm", {{"id", 2.5}}, "`id`"},
      {"entity_delete", {{"id", "a"}}, "`id`"},
      {"entity_add_relationship", {{"fromKey", "a"}, {"toKey", "b"}}, "missing required key relation"},
      {"entity_manual_add", {{"type", "person"}}, "missing required key name"},
      {"inbox_resolve", {{"action", "dismiss"}}, "missing required key id"},
      {"inbox_resolve", {{"id", "x"}, {"answer", 3}}, "`answer`"},
      {"about_you_edit", {{"id", 1}}, "missing required key fact"},
      {"about_you_remove", {{"id", 1.5}}, "`id`"},
      {"brain_page_read", {{"relPath", nullptr}}, "`relPath`"},
      {"user_profile_set", json::object(), "missing required key profile"},
      {"user_profile_build_from_linkedin", json::object(), "missing required key username"},
      {"about_me_set", json::object(), "missing required key args"},
      {"about_me_set", {{"args", {{"value", "x"}}}}, "missing field `key`"},
      {"about_me_set", {{"args", "timezone"}}, "expected struct AboutMeFactInput"},
      {"about_me_set", {{"args", {{"key", "timezone"}, {"value", 2}}}}, "`args`"},
  };
  // The server stands ready all through the loop, so an empty record at the end means that the
  // commands themselves held back.
  serve(ok_reply(json::object()));
  for (const Bad& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    auto answer = call_command(c.command, c.args);
    EXPECT_FALSE(answer.resolved);
    // `reason` is a fragment to find in the text, so the rest of the wording may change without
    // touching the rows.
    EXPECT_NE(answer.payload.find(c.reason), std::string::npos) << answer.payload;
  }
  EXPECT_TRUE(seen().empty());
}

TEST_F(EntityCommands, with_the_server_down_each_answers_its_fallback_at_once) {
  // Shared by the edits of entities and relationships; `inbox_resolve` borrows its error text. The
  // "About you" edits and the profile commands have texts of their own.
  const json not_running = {{"ok", false}, {"error", "The brain is not running. Start it and try again."}};
  // The profile's full shape with nothing in it: texts are "", lists are [] and the time is 0, so
  // a caller finds each member with its usual type.
  const json empty_profile = {{"name", ""},       {"headline", ""},          {"ownCompanies", json::array()},
                              {"ownProducts", json::array()}, {"employers", json::array()}, {"usesTools", json::array()},
                              {"summary", ""},    {"source", ""},            {"updatedAt", 0}};
  const json empty_inbox = {{"items", json::array()}, {"approvals", json::array()}, {"questions", json::array()},
                            {"counts", {{"approvals", 0}, {"questions", 0}, {"total", 0}}}};
  struct Down {
    const char* command;
    json args;
    json answer;
  };
  // The arguments hold just enough for the call to be accepted, since a missing required key would
  // reject it before the fallback is reached. `entity_merge` takes an empty object, which shows
  // that its keys are optional at this level. Reads answer an empty form of their usual reply,
  // often with `ready` false.
  const std::vector<Down> cases = {
      {"entities_list", json::object(),
       {{"entities", json::array()}, {"total", 0}, {"reviewCount", 0}, {"ready", false}, {"types", json::array()}}},
      {"entity_detail", json::object(), {{"entity", nullptr}, {"ready", false}}},
      {"entity_bundle", json::object(), {{"bundle", nullptr}, {"ready", false}}},
      {"entity_recall", json::object(),
       {{"entity", nullptr}, {"scope", json::array()}, {"memories", json::array()}, {"notes", json::array()}}},
      {"entity_types", json::object(), {{"types", json::array()}}},
      {"entities_build", json::object(),
       {{"ok", false}, {"summary", nullptr}, {"entities", json::array()}, {"total", 0}, {"ready", false}}},
      {"entities_extract", json::object(), {{"ok", false}, {"summary", nullptr}, {"ready", false}}},
      {"entities_resolve", {{"text", "a"}}, {{"candidates", json::array()}, {"best", nullptr}, {"ambiguous", false}}},
      {"entity_merge_suggestions", json::object(), {{"suggestions", json::array()}}},
      {"entity_confirm", json::object(), not_running},
      {"entity_rename", {{"name", "x"}}, not_running},
      {"entity_retype", {{"type", "x"}}, not_running},
      {"entity_delete", json::object(), not_running},
      {"entity_merge", json::object(), not_running},
      {"entity_detach", {{"memoryId", 1}}, not_running},
      {"entity_add_relationship", {{"fromKey", "a"}, {"toKey", "b"}, {"relation", "uses"}}, not_running},
      {"entity_set_relationship", {{"relId", 1}, {"state", "confirmed"}}, not_running},
      {"entity_manual_add", {{"name", "x"}}, not_running},
      {"inbox_list", json::object(), empty_inbox},
      {"inbox_resolve", {{"id", "memory:4"}}, [&] {
         // Built in place by a lambda that runs at once: the answer is the empty inbox with `ok`
         // and `error` added, so a failed resolve still gives the caller its lists.
         json failed = empty_inbox;
         failed["ok"] = false;
         failed["error"] = not_running["error"];
         return failed;
       }()},
      {"about_you_list", json::object(), {{"facts", json::array()}}},
      {"about_you_edit", {{"id", 1}, {"fact", "x"}}, {{"ok", false}, {"error", "About you is not available right now."}}},
      {"about_you_remove", {{"id", 1}}, {{"ok", false}, {"error", "About you is not available right now."}}},
      {"brain_pages_list", json::object(),
       {{"pages", json::array()}, {"generatedAt", nullptr}, {"ready", false}, {"dir", nullptr}}},
      {"brain_page_read", {{"relPath", "INDEX.md"}},
       {{"ok", false}, {"error", "The brain pages are not available right now."}}},
      {"user_profile_get", json::object(), empty_profile},
      {"user_profile_set", {{"profile", {{"name", "Ada"}}}},
       {{"ok", false}, {"error", "Your profile was not saved. Try again in a moment."}, {"profile", empty_profile}}},
      {"user_profile_build_from_linkedin", {{"username", "ada"}},
       {{"ok", false}, {"error", "zelko_down"}, {"profile", empty_profile}}},
  };
  for (const Down& c : cases) {
    SCOPED_TRACE(c.command);
    auto answer = call_command(c.command, c.args);
    // A stopped server is an ordinary answer, not a rejection; callers learn of it from the
    // content.
    ASSERT_TRUE(answer.resolved) << answer.payload;
    EXPECT_EQ(answer.value(), c.answer);
  }
}

TEST_F(EntityCommands, reads_pass_the_data_through_only_when_it_has_their_member) {
  struct Case {
    const char* command;
    json args;
    json data;
    bool passed;  // else the fallback
  };
  // What counts is that the member exists, not what it holds: {"entities": null} passes, while
  // {"total": 3} and a bare array give the fallback. `entity_detail`, `entity_recall` and
  // `entities_build` pass on data without such a member, null or an array included. A refusal
  // inside the data, such as `rate_limited`, is passed on with its own error text.
  const std::vector<Case> cases = {
      {"entities_list", json::object(), {{"total", 3}}, false},
      {"entities_list", json::object(), {{"entities", nullptr}}, true},
      {"entities_list", json::object(), json::array(), false},
      {"entities_list", json::object(), nullptr, false},
      {"entity_detail", json::object(), nullptr, true},
      {"entity_recall", json::object(), json::array(), true},
      {"entities_build", json::object(), nullptr, true},
      {"about_you_list", json::object(), {{"facts", nullptr}}, true},
      {"about_you_list", json::object(), {{"items", json::array()}}, false},
      {"about_you_edit", {{"id", 1}, {"fact", "x"}}, nullptr, true},
      {"brain_pages_list", json::object(), {{"pages", nullptr}}, true},
      {"brain_pages_list", json::object(), {{"ready", true}}, false},
      {"brain_page_read", {{"relPath", "INDEX.md"}}, nullptr, true},
      {"brain_page_read", {{"relPath", "INDEX.md"}}, {{"ok", false}, {"error", "gone"}}, true},
      {"user_profile_get", json::object(), nullptr, true},
      {"user_profile_build_from_linkedin", {{"username", "a"}}, {{"ok", false}, {"error", "rate_limited"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.data.dump());
    // The order matters. Dropping the connection first makes the next call answer the fallback,
    // which then serves as the expected value without being written out here; `serve` brings the
    // server back afterwards. This also ends the connection left by the previous case.
    clear_zelko_connection();
    json fallback = call_command(c.command, c.args).value();
    // A null in the table stands for a reply that says ok and carries no data at all, so the body
    // is written by hand. The commands that accept it answer null.
    serve(c.data.is_null() ? testing::http_reply(200, R"({"ok":true})") : ok_reply(c.data));
    EXPECT_EQ(call_command(c.command, c.args).value(), c.passed ? c.data : fallback);
  }
}

TEST_F(EntityCommands, brain_page_read_refuses_paths_outside_the_pages_folder_without_asking) {
  // The server would answer with a page, so a path that got past the check would give "# x"
  // instead of the refusal.
  serve(ok_reply({{"ok", true}, {"content", "# x"}}));
  const json refused = {{"ok", false}, {"error", "That page is not in the brain pages folder."}};
  // Counting folder depth explains the middle ones: "people/../../x.md" goes 1, 0, -1 and so ends
  // above the pages folder, and "a/./../../b" does the same, since "." changes nothing. An
  // absolute path is refused as well.
  for (const char* path : {"/etc/passwd", "../secrets.md", "people/../../x.md", "a/./../../b", ".."}) {
    EXPECT_EQ(call_command("brain_page_read", {{"relPath", path}}).value(), refused) << path;
  }
  EXPECT_TRUE(seen().empty());
  // Dots alone are no reason to refuse. "a/../INDEX.md" goes down one and back to 0, never above
  // the start, and in "..notes.md" and "..y" the two dots are part of a name.
  for (const char* path : {"people/ada.md", "a/../INDEX.md", "..notes.md", "x/..y/z.md"}) {
    EXPECT_EQ(call_command("brain_page_read", {{"relPath", path}}).value()["content"], "# x") << path;
  }
}

TEST_F(EntityCommands, a_profile_save_or_research_that_fails_says_so_and_answers_the_stored_profile) {
  // The route refuses every call, the profile read included: the empty profile stands in.
  serve(testing::error_reply("disk full"));
  json set = call_command("user_profile_set", {{"profile", {{"name", "Ada"}}}}).value();
  EXPECT_EQ(set["ok"], false);
  EXPECT_EQ(set["error"], "Your profile was not saved. Try again in a moment.");
  // The time 0 is the mark of the empty profile, which is answered because the read that follows
  // the failed save is refused too.
  EXPECT_EQ(set["profile"]["updatedAt"], 0);
  auto calls = seen();
  // The save comes first, then a read of the stored profile with that route's own time-out of 20.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].route, "user_profile_get");
  EXPECT_EQ(calls[1].timeout, 20u);
  json research = call_command("user_profile_build_from_linkedin", {{"username", "ada"}}).value();
  // The server's text "disk full" is not shown: a failed call becomes the fixed code `zelko_down`.
  // Refusals inside an ok reply keep their own code, as the `rate_limited` case above shows.
  EXPECT_EQ(research["error"], "zelko_down");
  // Again two requests, the research and the profile read; the earlier two were already handed
  // over by `seen`.
  EXPECT_EQ(seen().size(), 2u);
}

}  // namespace
}  // namespace tavro
