#include <gtest/gtest.h>

#include "host/bridge_protocol.h"

using namespace tavro;
using namespace tavro::host;

namespace {

const std::string kKey(64, 'a');

std::string refusal(const json& posted) {
  auto read = read_bridge_message(posted, kKey);
  auto* text = std::get_if<std::string>(&read);
  return text ? *text : "accepted";
}

}  // namespace

TEST(BridgeMessages, a_call_without_this_launchs_key_is_refused) {
  const std::string refused(kKeyRefusedText);
  EXPECT_EQ(refusal(json{{"kind", "invoke"}, {"name", "zelko_up"}}), refused);
  EXPECT_EQ(refusal(json{{"key", std::string(64, 'b')}, {"kind", "invoke"}, {"name", "x"}}), refused);
  EXPECT_EQ(refusal(json{{"key", kKey.substr(1)}, {"kind", "invoke"}, {"name", "x"}}), refused);
  EXPECT_EQ(refusal(json{{"key", 1}, {"kind", "invoke"}, {"name", "x"}}), refused);
  EXPECT_EQ(refusal(json::array({kKey})), refused);
  EXPECT_EQ(refusal(json("invoke")), refused);
}

TEST(BridgeMessages, keyed_calls_and_events_are_read) {
  auto read = read_bridge_message(
      json{{"key", kKey}, {"kind", "invoke"}, {"name", "search_notes"}, {"args", {{"q", "x"}}}}, kKey);
  auto& invoke = std::get<InvokeMessage>(std::get<BridgeMessage>(read));
  EXPECT_EQ(invoke.name, "search_notes");
  EXPECT_EQ(invoke.args, (json{{"q", "x"}}));

  read = read_bridge_message(
      json{{"key", kKey}, {"kind", "emit"}, {"event", "spine:theme"}, {"payload", "dark"},
           {"target", "spine"}},
      kKey);
  auto& emit = std::get<EmitMessage>(std::get<BridgeMessage>(read));
  EXPECT_EQ(emit.event, "spine:theme");
  EXPECT_EQ(emit.payload, json("dark"));
  EXPECT_EQ(emit.target, "spine");

  EXPECT_NE(refusal(json{{"key", kKey}, {"kind", "invoke"}, {"name", 3}}), "accepted");
  EXPECT_NE(refusal(json{{"key", kKey}, {"kind", "eval"}, {"name", "x"}}), "accepted");
}

TEST(BridgeMessages, answers_are_json_data_whatever_they_hold) {
  std::string hostile = "\"}); alert(1); ({\"</script>\u2028";
  json rejected = json::parse(answer_envelope(false, hostile));
  EXPECT_EQ(rejected, (json{{"error", hostile}, {"ok", false}}));
  json resolved = json::parse(answer_envelope(true, json{{"text", hostile}}.dump()));
  EXPECT_EQ(resolved["value"]["text"], hostile);
  EXPECT_EQ(resolved["ok"], true);
}

TEST(BridgeMessages, the_script_carries_key_and_label_as_string_literals) {
  std::string script = bridge_script(kKey, "ma\"in</script>");
  EXPECT_NE(script.find("\"" + kKey + "\""), std::string::npos);
  EXPECT_NE(script.find(json("ma\"in</script>").dump()), std::string::npos);
  EXPECT_EQ(script.find("KEY"), std::string::npos);
  EXPECT_EQ(script.find("LABEL"), std::string::npos);
}

TEST(BridgeMessages, launch_keys_are_random_hex) {
  std::string a = make_launch_key(), b = make_launch_key();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}
