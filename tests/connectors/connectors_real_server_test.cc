// The connector commands end to end through our own Zelko server: a small
// website on 127.0.0.1 added, read and read again, and the Drive, Notion,
// LinkedIn and speech token commands answered by their routes.
#include <string>

#include <gtest/gtest.h>

#include "support/call_harness.h"
#include "support/real_server.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

using testing::call_command;
using testing::http_reply;

// Puts the links in the nav element and the text in a paragraph of its own, apart from each other.
std::string page(const std::string& title, const std::string& text, const std::string& links) {
  return "<html><head><title>" + title + "</title></head><body><nav>" + links + "</nav><p>" + text +
         "</p></body></html>";
}

std::string site_answer(const std::string& request) {
  // Cuts the path out of the request line. For "GET /team HTTP/1.1" it skips the four characters
  // of "GET ", finds the next space at index 9 and takes 9 - 4 = 5 characters, "/team". This
  // relies on a method of three letters.
  std::string path = request.substr(4, request.find(' ', 4) - 4);
  // Each page carries the same two links, so the start page leads to both others, and they link to
  // each other and to themselves. The count of three below therefore also shows that no page is
  // counted twice.
  const std::string links = "<a href=\"/pricing\">Pricing</a> <a href=\"/team\">Team</a>";
  if (path == "/") return http_reply(200, page("Acme", "Acme sells durable garden tools to small farms.", links), "text/html");
  if (path == "/pricing")
    return http_reply(200, page("Pricing", "The basic plan costs twenty pounds each month.", links), "text/html");
  if (path == "/team")
    return http_reply(200, page("Team", "Our support team answers within one working day.", links), "text/html");
  // Any other path gets a 404, which keeps the site at exactly three pages.
  return http_reply(404, "no", "text/plain");
}

class ConnectorsRealServer : public testing::RealServerTest {};

TEST_F(ConnectorsRealServer, a_website_of_three_pages_is_read_once_and_then_found_unchanged) {
  // Wrapping the function in Responder makes the fake compute a reply for each request from its
  // path instead of repeating one fixed reply.
  testing::FakeHttpServer site{testing::FakeHttpServer::Responder(site_answer)};
  std::string url = "http://127.0.0.1:" + std::to_string(site.port());

  json added = call_command("website_connect", {{"url", url}, {"relationKind", "own"}}).value();
  ASSERT_EQ(added["ok"], true) << added.dump();

  json first = call_command("website_scan").value();
  ASSERT_EQ(first["ok"], true) << first.dump();
  EXPECT_EQ(first["pagesCrawled"], 3);
  EXPECT_EQ(first["pagesUnchanged"], 0);

  // The first scan names no site and this one passes the id from website_connect. With a single
  // site added, both read the same pages.
  json second = call_command("website_scan", {{"siteId", added["siteId"]}}).value();
  ASSERT_EQ(second["ok"], true) << second.dump();
  // The pages are built from constants, so all three match the first reading and no memory is
  // added a second time.
  EXPECT_EQ(second["pagesUnchanged"], 3);
  EXPECT_EQ(second["memoriesInserted"], 0);

  json status = call_command("website_status").value();
  EXPECT_EQ(status["siteCount"], 1);
  EXPECT_EQ(status["sites"][0]["pageCount"], 3);
  // The memories come from the first scan. Their exact number is left open.
  EXPECT_GT(status["memoryCount"].get<int>(), 0);
}

TEST_F(ConnectorsRealServer, drive_notion_and_the_speech_token_answer_from_the_server) {
  // The error "not_connected" comes from the server; without it the command would answer
  // "brain_offline".
  EXPECT_EQ(call_command("notion_disconnect").value(), (json{{"ok", false}, {"error", "not_connected"}}));
  EXPECT_EQ(call_command("gdrive_disconnect").value(), (json{{"ok", false}, {"error", "not_connected"}}));
  json drive = call_command("gdrive_status", {{"fresh", true}}).value();
  // The offline fallback of this command has an unavailable key, so its absence shows that the
  // route answered.
  EXPECT_FALSE(drive.contains("unavailable")) << drive.dump();
  EXPECT_EQ(drive["connected"], false);
  EXPECT_EQ(drive["google"]["configured"], false);
  EXPECT_EQ(call_command("gdrive_google_start").value(), (json{{"ok", false}, {"error", "google_not_configured"}}));
  EXPECT_EQ(call_command("stt_token").value(), (json{{"ok", false},
                                                     {"signedIn", false},
                                                     {"code", "sign_in_required"},
                                                     {"error", "Sign in to use voice."}}));
  // A full profile link is accepted and reduced to its last path segment, "ada-bakes".
  EXPECT_EQ(call_command("linkedin_connect", {{"username", "https://www.linkedin.com/in/ada-bakes/"}}).value(),
            (json{{"ok", true}, {"username", "ada-bakes"}}));
  EXPECT_EQ(call_command("murmio_detect").value(), (json{{"found", false}, {"noteCount", 0}}));
}

}  // namespace
}  // namespace tavro
