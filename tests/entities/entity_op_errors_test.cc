// How `call_entity_op` words each way a call can fail, for the edits the
// entities screen makes.
#include <string>
#include <vector>

#include "route_recorder.h"
#include "support/call_harness.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::EntityCommands;
using testing::error_reply;
using testing::http_reply;
using testing::ok_reply;

const char* kBusy = "The brain is busy finishing a background task. Try again in a moment.";

TEST_F(EntityCommands, an_error_text_becomes_the_busy_answer_or_passes_on_unchanged) {
  struct Case {
    json error;  // the reply's `error`
    json answer;
  };
  auto said = [](const char* text) { return json{{"ok", false}, {"error", text}}; };
  // The match is on fragments and heeds letter case: "operation timed out" reads as busy, "Timed
  // Out" passes on. "connection refused" alone passes on too, while the longer "tcp connect error:
  // Connection refused" reads as busy. An error that is not text, such as 7 or null, becomes
  // "zelko error", yet an empty text stays empty.
  const std::vector<Case> cases = {
      {"operation timed out", said(kBusy)},
      {"request timeout after 120 s", said(kBusy)},
      {"error sending request for url (http://127.0.0.1:1/entity_merge)", said(kBusy)},
      {"tcp connect error: Connection refused (os error 111)", said(kBusy)},
      {"connection closed before message completed", said(kBusy)},
      {"the channel closed", said(kBusy)},
      {"connection refused", said("connection refused")},
      {"Timed Out", said("Timed Out")},
      {"Unknown entity.", said("Unknown entity.")},
      {"", said("")},
      {"zelko not running", said("zelko not running")},
      {7, said("zelko error")},
      {nullptr, said("zelko error")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.dump());
    serve(error_reply(c.error));
    EXPECT_EQ(call_command("entity_merge", {{"survivorKey", "a"}, {"loserKey", "b"}}).value(), c.answer);
  }
}

TEST_F(EntityCommands, a_refused_connection_reads_as_busy_and_a_refusal_inside_the_data_passes_through) {
  // A connection is set but nothing listens on the port, so the request itself fails. That differs
  // from having no connection, which answers that the brain is not running.
  set_zelko_connection({testing::unused_port(), "t"});
  EXPECT_EQ(call_command("entity_delete", {{"key", "a"}}).value(), (json{{"ok", false}, {"error", kBusy}}));

  // The extra member `taken` shows that the data is handed on whole.
  const json refusal = {{"ok", false}, {"error", "That name is taken."}, {"taken", "ada"}};
  serve(ok_reply(refusal));
  EXPECT_EQ(call_command("entity_rename", {{"key", "b"}, {"name", "Ada"}}).value(), refusal);
  serve(http_reply(200, R"({"ok":true})"));
  EXPECT_EQ(call_command("entity_confirm", {{"key", "b"}}).value(), json(nullptr));
  serve(http_reply(200, "not json"));
  // The body is not JSON. Just the shape of the answer is checked, so the wording of the error
  // stays free.
  json unreadable = call_command("entity_retype", {{"key", "b"}, {"type", "person"}}).value();
  EXPECT_EQ(unreadable["ok"], false);
  EXPECT_TRUE(unreadable["error"].is_string());
}

}  // namespace
}  // namespace tavro
