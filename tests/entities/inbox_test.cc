// The inbox: counts made from the server's lists, about-me ids resolved
// against about_me.json, and every other id left to the server.
#include <fstream>
#include <vector>

#include "entities/about_me_store.h"
#include "entities/inbox.h"
#include "route_recorder.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"
#include "support/call_harness.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::EntityCommands;
using testing::error_reply;
using testing::ok_reply;

// A file that is not there reads the same as one with empty lists, so a case that stores nothing
// can compare with [] either way.
json about_me() {
  auto read = read_json_file(data_file_path("about_me.json"));
  return read ? *read : json{{"dismissed", json::array()}, {"facts", json::array()}};
}

TEST(InboxIds, suggested_values_decode_only_from_whole_pairs_of_hex_digits) {
  struct Case {
    const char* hex;
    const char* text;
  };
  // Pairs are read as bytes: 55 54 43 2b 32 gives "UTC+2", in either letter case. A digit left
  // over or a bad one empties the whole result rather than cutting it short. Bytes that are not
  // valid UTF-8 give nothing too: c3 a9 is one character, c3 alone is none. "+1" is two characters
  // long but no pair of hex digits, though some number parsers accept the sign.
  const std::vector<Case> cases = {
      {"5554432b32", "UTC+2"}, {"5554432B32", "UTC+2"}, {"5554432b3", ""},   {"", ""},
      {"zz", ""},              {"6", ""},               {"c3a9", "\xc3\xa9"}, {"c3", ""},
      {"ff", ""},              {"4G", ""},              {"+1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_hex_value(c.hex), c.text) << c.hex;
  // Kept out of the table because a C string ends at its first zero byte; the expected text here
  // is one byte long.
  EXPECT_EQ(decode_hex_value("00"), std::string("\0", 1));
}

TEST(InboxAnswers, counts_come_from_the_lists_and_other_members_pass_on) {
  struct Case {
    json reply;
    json answer;
  };
  const json two = {{{"id", "q1"}}, {{"id", "q2"}}};
  // The server's own numbers are thrown away: it claims 9 approvals, three are listed, so 3 is
  // answered and `extra` is gone. A missing list, or an object in its place, becomes [] and counts
  // 0. A member such as `items` passes on untouched.
  const std::vector<Case> cases = {
      {{{"counts", nullptr}, {"questions", two}},
       {{"approvals", json::array()}, {"questions", two}, {"counts", {{"approvals", 0}, {"questions", 2}, {"total", 2}}}}},
      {{{"counts", {{"approvals", 9}, {"total", 9}, {"extra", 1}}}, {"approvals", {1, 2, 3}}},
       {{"approvals", {1, 2, 3}}, {"questions", json::array()}, {"counts", {{"approvals", 3}, {"questions", 0}, {"total", 3}}}}},
      {{{"counts", 0}, {"approvals", {{"a", 1}}}, {"items", "anything"}},
       {{"approvals", json::array()}, {"questions", json::array()}, {"items", "anything"},
        {"counts", {{"approvals", 0}, {"questions", 0}, {"total", 0}}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_inbox(c.reply), c.answer) << c.reply.dump();
}

TEST_F(EntityCommands, an_inbox_reply_without_counts_is_not_an_inbox) {
  serve(ok_reply({{"approvals", {1}}, {"questions", {2}}}));
  json answer = call_command("inbox_list").value();
  // One approval and one question were sent, yet the total is 0: without `counts` the whole reply
  // gives way to the empty inbox.
  EXPECT_EQ(answer["counts"]["total"], 0);
  EXPECT_EQ(answer["items"], json::array());
  // A resolve the server answers without counts is followed by a fresh list.
  call_command("inbox_resolve", {{"id", "memory:1"}, {"action", "approve"}});
  auto calls = seen();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].route, "inbox_resolve");
  EXPECT_EQ(calls[2].route, "inbox_list");
}

TEST_F(EntityCommands, a_resolve_that_failed_says_so_with_the_inbox_as_it_stands) {
  serve(error_reply("entity 4 is gone"));
  json answer = call_command("inbox_resolve", {{"id", "entity:4"}, {"action", "approve"}}).value();
  EXPECT_EQ(answer["ok"], false);
  EXPECT_EQ(answer["error"], "entity 4 is gone");
  // The server refuses the fresh list as well, so the empty inbox stands in.
  EXPECT_EQ(answer["counts"]["total"], 0);

  // An answer about the user that could not be written is not taken as kept.
  const json inbox = {{"approvals", json::array()}, {"questions", {{{"id", "aboutme:missing:timezone"}}}},
                      {"counts", json::object()}};
  serve(ok_reply(inbox));
  // A folder with something in it takes the file's place, so writing the file must fail. It has to
  // be cleared with `remove_all` before the case that succeeds.
  std::filesystem::create_directories(data_file_path("about_me.json") / "in-the-way");
  answer = call_command("inbox_resolve", {{"id", "aboutme:missing:timezone"}, {"action", "answer"}, {"answer", "UTC+1"}})
               .value();
  EXPECT_EQ(answer["ok"], false);
  EXPECT_TRUE(answer["error"].get<std::string>().starts_with("Your answer could not be saved: ")) << answer["error"];
  EXPECT_EQ(answer["questions"], inbox["questions"]);

  // A resolve that worked answers the inbox alone.
  std::filesystem::remove_all(data_file_path("about_me.json"));
  answer = call_command("inbox_resolve", {{"id", "aboutme:missing:timezone"}, {"action", "answer"}, {"answer", "UTC+1"}})
               .value();
  // Success is told by the absence of `ok`, not by a true value.
  EXPECT_FALSE(answer.contains("ok"));
  EXPECT_EQ(about_me()["facts"][0]["value"], "UTC+1");
}

TEST_F(EntityCommands, about_me_ids_change_about_me_json_and_never_reach_the_server_resolve) {
  const std::string utc2 = "5554432B32";
  struct Case {
    std::string id;
    json action;
    json answer;
    json fact;       // the stored fact's [key, value], or null for none
    json dismissal;  // the new dismissal's [key, value], or null for none
  };
  const json none = nullptr;
  // An id splits at its colons into kind, field and, for `suggest`, a hex value. Later parts are
  // ignored, so ":more" changes nothing, but "custom:pets:63617473" takes "pets" for the hex and
  // has no effect. For `missing`, `answer` stores the trimmed text, and `approve` or no action
  // dismisses the field under "__missing__". For `suggest`, exactly `approve` stores the value;
  // "Approve" dismisses it. 2020 decodes to two spaces, which count as no value. A field that is
  // not a known one gets the prefix "custom:".
  const std::vector<Case> cases = {
      {"aboutme:missing:timezone", "answer", "  Europe/Paris ", {"timezone", "Europe/Paris"}, none},
      {"aboutme:missing:timezone", "approve", none, none, {"timezone", "__missing__"}},
      {"aboutme:missing:timezone", none, "ignored", none, {"timezone", "__missing__"}},
      {"aboutme:missing:timezone", "answer", "   ", none, none},
      {"aboutme:missing:Time Zone", "answer", "x", {"custom:Time Zone", "x"}, none},
      {"aboutme:suggest:timezone:" + utc2, "approve", none, {"timezone", "UTC+2"}, none},
      {"aboutme:suggest:timezone:" + utc2, "dismiss", none, none, {"timezone", "UTC+2"}},
      {"aboutme:suggest:timezone:" + utc2, "Approve", none, none, {"timezone", "UTC+2"}},
      {"aboutme:suggest:timezone:" + utc2 + ":more", "approve", none, {"timezone", "UTC+2"}, none},
      {"aboutme:suggest:timezone:2020", "approve", none, none, none},
      {"aboutme:suggest:timezone:2020", "dismiss", none, none, none},
      {"aboutme:suggest:pets:63617473", "approve", none, {"custom:pets", "cats"}, none},
      {"aboutme:suggest:timezone", "approve", none, none, none},
      {"aboutme:suggest:timezone:555", "approve", none, none, none},
      {"aboutme:suggest:timezone:55ZZ", "dismiss", none, none, none},
      {"aboutme:suggest:custom:pets:63617473", "approve", none, none, none},
      {"aboutme:", "answer", "x", none, none},
      {"aboutme:missing", "answer", "x", none, none},
      {"aboutme:later:x", "answer", "x", none, none},
  };
  const json inbox = {{"approvals", json::array()}, {"questions", {{{"id", "aboutme:missing:phone"}}}},
                      {"counts", json::object()}};
  serve(ok_reply(inbox));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " " + c.action.dump());
    // Facts and dismissals outlast a call, so each case starts without the file; otherwise the
    // sizes of one below would count older entries.
    std::filesystem::remove(data_file_path("about_me.json"));
    json args = {{"id", c.id}, {"action", c.action}, {"answer", c.answer}};
    json answer = call_command("inbox_resolve", args).value();
    EXPECT_EQ(answer["counts"], (json{{"approvals", 0}, {"questions", 1}, {"total", 1}}));
    auto calls = seen();
    // The one request is the list: the change is made in the local file, and the server is asked
    // just for the inbox to answer with.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].route, "inbox_list");
    json file = about_me();
    if (c.fact.is_null()) {
      EXPECT_EQ(file["facts"], json::array());
    } else {
      ASSERT_EQ(file["facts"].size(), 1u);
      EXPECT_EQ(file["facts"][0]["key"], c.fact[0]);
      EXPECT_EQ(file["facts"][0]["value"], c.fact[1]);
      EXPECT_EQ(file["facts"][0]["source"], "inbox");
    }
    if (c.dismissal.is_null()) {
      EXPECT_EQ(file["dismissed"], json::array());
    } else {
      ASSERT_EQ(file["dismissed"].size(), 1u);
      EXPECT_EQ(file["dismissed"][0]["key"], c.dismissal[0]);
      EXPECT_EQ(file["dismissed"][0]["value"], c.dismissal[1]);
      EXPECT_TRUE(file["dismissed"][0]["dismissedAt"].is_number_integer());
    }
  }
}

TEST_F(EntityCommands, other_ids_and_other_letter_cases_take_the_server_road) {
  serve(ok_reply({{"approvals", json::array()}, {"questions", json::array()}, {"counts", 1}}));
  // The local road needs the prefix "aboutme:" in lower case with its colon; these ids lack it and
  // go to the server as they came.
  for (const char* id : {"AboutMe:missing:x", "aboutme", "ABOUTME:suggest:timezone:5554432b32", ""}) {
    call_command("inbox_resolve", {{"id", id}, {"action", "approve"}});
    auto calls = seen();
    ASSERT_EQ(calls.size(), 1u) << id;
    EXPECT_EQ(calls[0].route, "inbox_resolve");
    EXPECT_EQ(calls[0].params["id"], id);
  }
  EXPECT_FALSE(std::filesystem::exists(data_file_path("about_me.json")));
}

TEST_F(EntityCommands, the_labels_of_inbox_facts_come_from_the_fields_and_custom_ones_are_shown) {
  // No server is set up in this test: ids with the prefix are settled in the local file.
  call_command("inbox_resolve", {{"id", "aboutme:missing:timezone"}, {"action", "answer"}, {"answer", "UTC+1"}});
  call_command("inbox_resolve", {{"id", "aboutme:suggest:pets:63617473"}, {"action", "approve"}});
  // A dismissal is added each time, so the same value dismissed twice makes two entries, and the
  // fact approved before stays in the list.
  call_command("inbox_resolve", {{"id", "aboutme:suggest:pets:63617473"}, {"action", "dismiss"}});
  call_command("inbox_resolve", {{"id", "aboutme:suggest:pets:63617473"}, {"action", "dismiss"}});
  json file = about_me();
  EXPECT_EQ(file["facts"][0]["label"], "Time zone");
  EXPECT_EQ(file["facts"][0]["section"], "Scheduling");
  EXPECT_EQ(file["facts"][1]["label"], "Custom fact");
  EXPECT_EQ(file["facts"][1]["section"], "Other");
  EXPECT_EQ(file["dismissed"].size(), 2u);
  json shown = call_command("about_me_get").value()["facts"];
  ASSERT_EQ(shown.size(), 12u);
  // Index 11 is the last of twelve: the custom fact comes after the other eleven.
  EXPECT_EQ(shown[11]["value"], "cats");
}

}  // namespace
}  // namespace tavro
