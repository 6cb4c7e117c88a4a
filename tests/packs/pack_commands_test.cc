// The pack commands against a fake Zelko server and packs.json: which side
// answers, what each route receives, and the picks kept in packs.json while
// the server is away and sent once it is back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packs/pack_changes.h"
#include "route_fake.h"
#include "stores/path_scope.h"
#include "support/call_harness.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::error_envelope;
using testing::ok_envelope;
using Strings = std::vector<std::string>;

class PackCommands : public testing::RouteFakeTest {};

// A pack record whose first fork has the id f1 and the options o1 and o2.
json forked_pack(json options = {{{"id", "o1"}, {"label", "One"}}, {{"id", "o2"}, {"label", "Two"}}},
                 json fork_id = "f1") {
  return {{"id", "p1"}, {"name", "Pack"}, {"forks", {{{"id", fork_id}, {"question", "Q"}, {"options", options}}}}};
}

const json kStoredEntry = {{"id", "p1"}, {"name", "Stored"},
                           {"fork", {{"q", "Q"}, {"memA", "I pick A."}, {"memB", "I pick B."}}}};

TEST_F(PackCommands, list_packs_takes_totals_from_the_state_and_falls_back_on_the_file_whole) {
  store("packs.json", {{{"id", "s1"}, {"name", "Stored one"}}, {{"name", "No id"}}});
  const json counts = {{"memories", 9}, {"files", 1}};
  struct Case {
    json entry;
    json total;
    json added;
  };
  const std::vector<Case> cases = {
      {{{"state", {{"totalAvailable", 12}}}, {"counts", counts}}, 12, 0},
      {{{"counts", counts}}, 9, 0},
      {{{"state", {{"totalAvailable", nullptr}, {"added", 4}}}, {"counts", counts}}, nullptr, 4},
  };
  for (const Case& c : cases) {
    json entry = c.entry;
    entry.update({{"id", "p1"}, {"name", "Pack"}, {"attribution", "Lib"}, {"description", "D"}, {"niches", {"n"}}});
    serve({{"packs_list", ok_envelope({{"packs", {entry}}})}});
    json answer = call_command("list_packs").value();
    EXPECT_EQ(answer, (json{{"packs", {{{"id", "p1"}, {"name", "Pack"}, {"by", "Lib"}, {"desc", "D"},
                                        {"niches", {"n"}}, {"total", c.total}, {"added", c.added},
                                        {"files", 1}}}},
                            {"recommended", json::array()}, {"registries", json::array()}}))
        << entry.dump();
  }
  const json from_file = {{"packs", stored("packs.json")}, {"recommended", {"s1", nullptr}},
                          {"registries", json::array()}};
  serve({{"packs_list", ok_envelope({{"packs", "not a list"}})}});
  EXPECT_EQ(call_command("list_packs").value(), from_file);
  clear_zelko_connection();
  EXPECT_EQ(call_command("list_packs").value(), from_file);
}

TEST_F(PackCommands, get_pack_matches_stored_ids_as_texts_only) {
  store("packs.json", {{{"id", 5}, {"name", "Numeric"}}, {{"id", "6"}, {"name", "Text"}}});
  EXPECT_EQ(call_command("get_pack", {{"id", "5"}}).payload, "Unknown pack.");
  EXPECT_FALSE(call_command("get_pack", {{"id", "5"}}).resolved);
  EXPECT_EQ(call_command("get_pack", {{"id", "6"}}).value(), (json{{"pack", {{"id", "6"}, {"name", "Text"}}}}));

  serve({{"pack_get", error_envelope("Unknown pack.")}});
  EXPECT_EQ(call_command("get_pack", {{"id", "6"}}).value()["pack"]["name"], "Text");
  set_reply("pack_get", ok_envelope({{"pack", forked_pack()}}));
  json view = call_command("get_pack", {{"id", "6"}}).value()["pack"];
  EXPECT_EQ(view["name"], "Pack");
  EXPECT_EQ(view["fork"]["bid"], "o2");
}

TEST_F(PackCommands, answer_fork_sends_the_picked_option_of_the_first_fork) {
  struct Case {
    std::string which;
    json pack;
    json option_id;  // null: no pick is sent and packs.json takes it
  };
  const std::vector<Case> cases = {
      {"b", forked_pack(), "o2"},
      {"A", forked_pack(), "o2"},
      {"a", forked_pack(), "o1"},
      {"a", forked_pack({{{"label", "No id"}}}), ""},
      {"b", forked_pack({{{"id", "o1"}}}), nullptr},
      {"a", forked_pack({{{"id", "o1"}}}, 7), nullptr},
  };
  for (const Case& c : cases) {
    store("packs.json", json::array({kStoredEntry}));
    serve({{"pack_get", ok_envelope({{"pack", c.pack}})}, {"pack_answer_fork", ok_envelope(nullptr)}});
    testing::Answer answer = call_command("answer_fork", {{"id", "p1"}, {"which", c.which}});
    ASSERT_TRUE(answer.resolved) << answer.payload;
    EXPECT_EQ(answer.value()["pack"]["name"], "Pack") << "the server's view, loaded afresh";
    std::vector<testing::RouteCall> seen = calls();
    if (c.option_id.is_null()) {
      ASSERT_EQ(seen.size(), 2u) << c.pack.dump();
      EXPECT_EQ(stored("packs.json")[0]["fork"]["answered"], c.which);
      EXPECT_FALSE(stored("packs.json")[0]["fork"].contains("queued")) << "the server answered; nothing waits";
      continue;
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].route, "pack_answer_fork");
    EXPECT_EQ(seen[1].params, (json{{"id", "p1"}, {"forkId", "f1"}, {"optionId", c.option_id}, {"remember", true}}));
    EXPECT_EQ(stored("packs.json"), json::array({answer.value()["pack"]})) << "packs.json keeps the server's view";
  }
}

TEST_F(PackCommands, a_pick_made_without_the_server_is_kept_and_queued) {
  json no_fork = {{"id", "p2"}, {"name", "Plain"}};
  json twin = kStoredEntry;
  twin["fork"]["memB"] = "The twin's stance.";
  store("packs.json", {kStoredEntry, no_fork, twin, {{"id", "p3"}, {"fork", nullptr}}});
  json answer = call_command("answer_fork", {{"id", "p1"}, {"which", "b"}}).value();
  EXPECT_EQ(answer["pack"]["fork"]["answered"], "b");
  EXPECT_EQ(answer["pack"]["fork"]["queued"], true);
  json file = stored("packs.json");
  EXPECT_EQ(file[2]["fork"]["answered"], "b") << "every entry of the pack";
  EXPECT_EQ(file[2]["fork"]["queued"], true);
  EXPECT_EQ(file[1], no_fork);

  serve_nothing();
  ASSERT_TRUE(call_command("answer_fork", {{"id", "p3"}, {"which", "a"}}).resolved);
  EXPECT_EQ(stored("packs.json")[3]["fork"], (json{{"answered", "a"}, {"queued", true}}))
      << "a server that cannot be reached queues the pick too";

  clear_zelko_connection();
  json before = stored("packs.json");
  testing::Answer unknown = call_command("answer_fork", {{"id", "nope"}, {"which", "a"}});
  EXPECT_EQ(unknown.payload, "Unknown pack.");
  EXPECT_EQ(stored("packs.json"), before);
}

TEST_F(PackCommands, queued_picks_go_out_once_the_server_is_back) {
  json gone = {{"id", "gone"}, {"fork", {{"answered", "a"}, {"queued", true}}}};
  json waiting = {{"id", "p1"}, {"fork", {{"answered", "b"}, {"queued", true}}}};
  store("packs.json", {gone, waiting});
  serve_nothing();
  call_command("list_packs");
  EXPECT_EQ(stored("packs.json")[1]["fork"]["queued"], true) << "still unreachable: kept";

  // The fake answers every id with the same forked pack.
  serve({{"pack_get", ok_envelope({{"pack", forked_pack()}})},
         {"pack_answer_fork", ok_envelope(nullptr)},
         {"packs_list", ok_envelope({{"packs", json::array()}})}});
  call_command("list_packs");
  std::vector<testing::RouteCall> seen = calls();
  std::vector<std::string> routes;
  for (const auto& call : seen) routes.push_back(call.route);
  EXPECT_EQ(routes, (Strings{"pack_get", "pack_answer_fork", "pack_get", "pack_answer_fork", "packs_list"}));
  EXPECT_EQ(seen[3].params["optionId"], "o2");
  json file = stored("packs.json");
  EXPECT_FALSE(file[0]["fork"].contains("queued"));
  EXPECT_FALSE(file[1]["fork"].contains("queued"));
  EXPECT_EQ(file[1]["fork"]["answered"], "b");

  store("packs.json", json::array({gone}));
  set_reply("pack_get", error_envelope("Unknown pack."));
  call_command("list_packs");
  EXPECT_EQ(routes_called(), (Strings{"pack_get", "packs_list"})) << "a pack the server does not know is settled";
  EXPECT_FALSE(stored("packs.json")[0]["fork"].contains("queued"));
}

TEST_F(PackCommands, a_pack_seen_once_is_found_and_picked_with_the_server_down) {
  json waiting = {{"id", "p1"}, {"name", "Old"}, {"fork", {{"answered", "a"}, {"queued", true}}}};
  store("packs.json", {{{"id", "p9"}, {"name", "Other"}}, waiting});
  serve({{"pack_get", ok_envelope({{"pack", forked_pack()}})}});
  json view = call_command("get_pack", {{"id", "p1"}}).value()["pack"];
  json file = stored("packs.json");
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0]["name"], "Other");
  EXPECT_EQ(file[1]["name"], "Pack");
  EXPECT_EQ(file[1]["fork"]["answered"], "a") << "the pick made here stays";

  store("packs.json", json::array());
  call_command("get_pack", {{"id", "p1"}});
  EXPECT_EQ(stored("packs.json"), json::array({view}));
  clear_zelko_connection();
  EXPECT_EQ(call_command("get_pack", {{"id", "p1"}}).value()["pack"], view);
  json picked = call_command("answer_fork", {{"id", "p1"}, {"which", "b"}}).value()["pack"];
  EXPECT_EQ(picked["fork"]["answered"], "b");
  EXPECT_EQ(picked["fork"]["queued"], true);
}

TEST_F(PackCommands, pack_add_memories_answers_the_route_or_the_pack_unchanged) {
  store("packs.json", json::array({kStoredEntry}));
  serve({{"pack_add_memories", ok_envelope({{"added", 3}, {"pack", forked_pack()}})}});
  json args = {{"id", "p1"}, {"memoryIds", {"m2", "m1"}}};
  json answer = call_command("pack_add_memories", args).value();
  EXPECT_EQ(answer["added"], 3);
  EXPECT_EQ(answer["pack"]["fork"]["fid"], "f1");
  EXPECT_EQ(calls()[0].params, (json{{"id", "p1"}, {"memoryIds", {"m2", "m1"}}, {"root", nullptr}}));

  set_reply("pack_add_memories", ok_envelope({{"added", nullptr}}));
  answer = call_command("pack_add_memories", args).value();
  EXPECT_EQ(answer["added"], nullptr);
  EXPECT_EQ(answer["pack"]["total"], 0);

  set_reply("pack_add_memories", ok_envelope({{"pack", forked_pack()}}));
  set_reply("pack_get", error_envelope("Unknown pack."));
  json last_view = stored("packs.json")[0];
  EXPECT_EQ(last_view["name"], "Pack") << "the server's last view of the pack is kept";
  EXPECT_EQ(call_command("pack_add_memories", args).value(),
            (json{{"added", 0}, {"pack", last_view}, {"unavailable", true}}));
  clear_zelko_connection();
  EXPECT_EQ(call_command("pack_add_memories", {{"id", "zz"}, {"memoryIds", json::array()}}).payload,
            "Unknown pack.");
}

TEST_F(PackCommands, pack_install_file_takes_only_full_folders_inside_the_path_scope) {
  serve({{"pack_install_file", ok_envelope({{"ok", true}, {"path", "x"}})}});
  std::string notes = (temp.home() / "notes").string();
  for (const std::string& folder : {std::string("notes"), std::string("./notes"), temp.outside().string(),
                                    notes + "/../../outside"}) {
    testing::Answer refused = call_command("pack_install_file", {{"id", "p1"}, {"fileId", "f"}, {"folder", folder}});
    EXPECT_FALSE(refused.resolved) << folder;
    EXPECT_EQ(refused.payload, kOutsideScopeText) << folder;
  }
  EXPECT_TRUE(calls().empty()) << "a refused folder never reaches the server";

  json args = {{"id", "p1"}, {"fileId", "f"}, {"folder", notes}};
  EXPECT_EQ(call_command("pack_install_file", args).value(), (json{{"ok", true}, {"path", "x"}}));
  EXPECT_EQ(calls()[0].params, (json{{"fileId", "f"}, {"folder", notes}, {"id", "p1"}}));
  set_reply("pack_install_file", error_envelope("A note named Review.md is already in that folder."));
  EXPECT_EQ(call_command("pack_install_file", args).payload, "A note named Review.md is already in that folder.");
  clear_zelko_connection();
  EXPECT_EQ(call_command("pack_install_file", args).payload, kInstallUnavailableText);
}

}  // namespace
}  // namespace tavro
