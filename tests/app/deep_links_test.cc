#include "app/deep_links.h"

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/recording_app.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::RecordingApp;
using testing::SentEvent;

enum class Form { none, auth, import, invite, openclaw };

struct LinkCase {
  const char* what;
  std::string link;
  Form form;     // the only form that accepts the link
  json payload;  // what that form keeps
};

json parsed(Form form, const std::string& link) {
  switch (form) {
    case Form::auth:
      if (auto v = parse_auth_callback_url(link)) return *v;
      return nullptr;
    case Form::import:
      if (auto v = parse_import_link(link)) return *v;
      return nullptr;
    case Form::invite:
      if (auto v = parse_invite_link(link)) return *v;
      return nullptr;
    case Form::openclaw:
      if (auto v = parse_openclaw_callback(link)) return json{{"code", v->code}, {"state", v->state}};
      return nullptr;
    case Form::none:
      break;
  }
  return nullptr;
}

json pair(std::string code, std::string state) { return json{{"code", code}, {"state", state}}; }

TEST(LinkParser, accepts_each_form_only_within_its_rules) {
  const std::string c4(4, 'a'), c7(7, 'b'), c8(8, 'b'), c64(64, 'C');
  const std::string c128(128, '_'), c129(129, '_');
  // A pack's compressed JSON in URL-safe letters behind its version mark:
  // a few hundred letters for a small setup, up to the server's bound.
  const std::string share_code = "tp1-" + std::string(120, 'q') + "_-Zz09" + std::string(400, 'K');
  const std::string longest(200000, 'p');
  const LinkCase cases[] = {
      {"import code of 4", "tavro://import?code=" + c4, Form::import, c4},
      {"import code of 3", "tavro://import?code=abc", Form::none, nullptr},
      {"import code of 64", "tavro://import?code=" + c64, Form::import, c64},
      {"a share code as our server makes it", "tavro://import?code=" + share_code, Form::import, share_code},
      {"import code at the server's bound", "tavro://import?code=" + longest, Form::import, longest},
      {"import code past the server's bound", "tavro://import?code=" + longest + "x", Form::none, nullptr},
      {"all allowed characters", "tavro://import?code=Az09-_", Form::import, "Az09-_"},
      {"percent-encoded value is not decoded", "tavro://import?code=ab%41cd", Form::none, nullptr},
      {"plus is not a space", "tavro://import?code=ab+cd", Form::none, nullptr},
      {"code cut at #", "tavro://import?code=abcd#rest&code=x", Form::import, "abcd"},
      {"code after other keys", "tavro://import?from=mail&code=abcd", Form::import, "abcd"},
      {"code without value", "tavro://import?code", Form::none, nullptr},
      {"no query", "tavro://import", Form::none, nullptr},
      {"slash after the prefix", "tavro://import/?code=abcd", Form::none, nullptr},
      {"letter after the prefix", "tavro://imports?code=abcd", Form::none, nullptr},
      {"prefix is case-sensitive", "TAVRO://import?code=abcd", Form::none, nullptr},
      {"white space trimmed, Unicode too", "\u3000 tavro://import?code=abcd\n\u00a0", Form::import,
       "abcd"},
      {"invite code of 8", "tavro://invite?code=" + c8, Form::invite, c8},
      {"invite code of 7", "tavro://invite?code=" + c7, Form::none, nullptr},
      {"invite code of 128", "tavro://invite?code=" + c128, Form::invite, c128},
      {"invite code of 129", "tavro://invite?code=" + c129, Form::none, nullptr},
      {"first invite code decides, invalid", "tavro://invite?code=bad!&code=" + c8, Form::none,
       nullptr},
      {"first invite code decides, valid", "tavro://invite?code=" + c8 + "&code=x", Form::invite,
       c8},
      {"invite naming its team server keeps the server, in plain form",
       "tavro://invite?from=mail&server=https%3A%2F%2Fteams.acme.example&code=" + c8 + "#x", Form::invite,
       "tavro://invite?code=" + c8 + "&server=https%3A%2F%2Fteams.acme.example"},
      {"invite server with a quote and a tag", "tavro://invite?code=" + c8 +
       "&server=https%3A%2F%2Fa.example\"><b", Form::none, nullptr},
      {"invite server left empty", "tavro://invite?code=" + c8 + "&server=", Form::none, nullptr},
      {"invite server without =", "tavro://invite?code=" + c8 + "&server", Form::none, nullptr},
      {"invite server over 512 characters", "tavro://invite?code=" + c8 + "&server=" + std::string(513, 'a'),
       Form::none, nullptr},
      {"openclaw code and state", "tavro://openclaw-callback?code=abcd&state=wxyz",
       Form::openclaw, pair("abcd", "wxyz")},
      {"openclaw last code wins", "tavro://openclaw-callback?code=bad!&state=wxyz&code=efgh",
       Form::openclaw, pair("efgh", "wxyz")},
      {"openclaw without state", "tavro://openclaw-callback?code=abcd", Form::none, nullptr},
      {"openclaw state without =", "tavro://openclaw-callback?code=abcd&state", Form::none,
       nullptr},
      {"openclaw state of 129", "tavro://openclaw-callback?code=abcd&state=" + c129, Form::none,
       nullptr},
      {"openclaw state of 128, fragment cut", "tavro://openclaw-callback?state=" + c128 +
       "&code=abcd#&state=x", Form::openclaw, pair("abcd", c128)},
      {"sign-in link with query kept whole", " tavroai://auth/callback?code=x%20y&state=1 ",
       Form::auth, "tavroai://auth/callback?code=x%20y&state=1"},
      {"sign-in link alone", "tavroai://auth/callback", Form::auth, "tavroai://auth/callback"},
      {"sign-in link with a fragment", "tavroai://auth/callback#t", Form::auth,
       "tavroai://auth/callback#t"},
      {"sign-in link with a path after", "tavroai://auth/callback/more", Form::none, nullptr},
      {"sign-in link under the other scheme", "tavro://auth/callback", Form::none, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (Form form : {Form::auth, Form::import, Form::invite, Form::openclaw})
      EXPECT_EQ(parsed(form, c.link), form == c.form ? c.payload : json(nullptr));
  }
}

class DeepLinks : public ::testing::Test {
 protected:
  void SetUp() override { take_all(); }
  void TearDown() override { take_all(); }
  static void take_all() {
    take_auth_callback_url();
    take_import_code();
    take_invite_code();
    take_openclaw_callback();
  }
  RecordingApp app;
};

TEST_F(DeepLinks, a_link_is_announced_and_then_taken_once) {
  app.add_window("main");
  handle_link(app, "tavro://import?code=abcd");
  EXPECT_EQ(app.events, (std::vector<SentEvent>{{"*", "deep-link://import", "abcd"}}));
  // The event does not claim the payload: the mounting screen's take does.
  EXPECT_EQ(call_command("take_import_code").value(), "abcd");
  EXPECT_EQ(call_command("take_import_code").value(), nullptr);
}

TEST_F(DeepLinks, without_window_main_the_payload_waits_silently_and_newer_replaces_older) {
  handle_link(app, "tavro://invite?code=first-code");
  handle_link(app, "tavro://invite?code=second-code");
  handle_link(app, "tavro://invite?code=short");
  EXPECT_TRUE(app.events.empty());
  EXPECT_EQ(call_command("take_invite_code").value(), "second-code");
}

TEST_F(DeepLinks, each_form_has_its_event_and_take_command) {
  app.add_window("main");
  handle_link(app, "tavroai://auth/callback?code=1");
  handle_link(app, "tavro://openclaw-callback?code=abcd&state=wxyz");
  EXPECT_EQ(app.events, (std::vector<SentEvent>{
                            {"*", "auth://callback", "tavroai://auth/callback?code=1"},
                            {"*", "deep-link://openclaw-callback", pair("abcd", "wxyz")}}));
  EXPECT_EQ(call_command("take_auth_callback_url").value(), "tavroai://auth/callback?code=1");
  EXPECT_EQ(call_command("take_openclaw_callback").value(), pair("abcd", "wxyz"));
  for (const char* name : {"take_auth_callback_url", "take_import_code", "take_invite_code",
                           "take_openclaw_callback"})
    EXPECT_EQ(call_command(name).value(), nullptr) << name;
}

TEST_F(DeepLinks, later_links_arrive_as_an_array_that_must_be_all_links) {
  app.add_window("main");
  on_open_url_listener(app, json{"tavro://import?code=abcd", "not a link"});
  on_open_url_listener(app, json{"tavro://import?code=efgh", 5});
  on_open_url_listener(app, json("tavro://import?code=ijkl"));
  EXPECT_TRUE(app.events.empty());
  on_open_url_listener(app, json{"tavro://import?code=abcd", "tavro://invite?code=abcdefgh"});
  EXPECT_EQ(app.events, (std::vector<SentEvent>{{"*", "deep-link://import", "abcd"},
                                                {"*", "deep-link://invite", "abcdefgh"}}));
}

TEST_F(DeepLinks, a_second_launch_hands_over_its_arguments_and_brings_main_forward) {
  app.add_window("main", false);
  on_second_instance(app, {"/usr/bin/tavro", "tavro://import?code=abcd", "extra"}, "/tmp");
  EXPECT_EQ(app.forwarded, (std::vector<std::vector<std::string>>{
                               {"/usr/bin/tavro", "tavro://import?code=abcd", "extra"}}));
  EXPECT_EQ(app.actions, (std::vector<std::string>{"show main", "focus main"}));
  EXPECT_TRUE(app.windows["main"].visible);
}

}  // namespace
}  // namespace tavro
