#include <filesystem>

#include <gtest/gtest.h>

#include "index/index_cache.h"
#include "index/search_notes.h"
#include "index/search_scoring.h"
#include "support/call_harness.h"
#include "support/files.h"
#include "support/temp_home.h"
#include "zelko/connection.h"
#include "zelko/fake_http_server.h"

namespace tavro {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

// Filler words that no query below looks for, up to exactly `bytes`.
std::string padded(std::string text, size_t bytes) {
  while (text.size() < bytes) text += " x";
  text.resize(bytes, ' ');
  return text;
}

class SearchNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_zelko_connection();
    clear_index_cache();
  }
  void TearDown() override {
    clear_zelko_connection();
    clear_index_cache();
  }
  fs::path vault() const { return home_.home() / "vault"; }
  ordered_json search(const std::string& q, uint64_t limit = 20) {
    return search_notes(vault().string(), q, limit);
  }
  std::vector<std::string> titles(const ordered_json& answer) {
    std::vector<std::string> out;
    for (const auto& r : answer["results"]) out.push_back(r["title"]);
    return out;
  }
  testing::TempHome home_;
};

TEST_F(SearchNotesTest, worked_example_scores_as_stated) {
  write_file(vault() / "Budget 2025.md",
             padded("budget budget budget planning plan", 2000));
  ordered_json answer = search("budget plan");
  ASSERT_EQ(answer["count"], 1);
  EXPECT_EQ(answer["results"][0]["score"], 5.417);
  EXPECT_EQ(answer["results"][0]["title"], "Budget 2025");
  EXPECT_EQ(answer.begin().key(), "results");
  std::vector<std::string> keys;
  for (auto it = answer["results"][0].begin(); it != answer["results"][0].end(); ++it)
    keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "title", "rel", "snippet", "score", "mtime"}));
}

TEST_F(SearchNotesTest, only_the_last_term_matches_as_a_prefix) {
  write_file(vault() / "a.md", "the meeting notes");
  write_file(vault() / "b.md", "nothing here");
  write_file(vault() / "c.md", "co-op don't");
  EXPECT_EQ(titles(search("Meet")), std::vector<std::string>{"a"});
  EXPECT_TRUE(search("meet notes")["results"].empty());
  EXPECT_EQ(titles(search("meeting not")), std::vector<std::string>{"a"});
  // Hyphens and apostrophes split words.
  EXPECT_EQ(titles(search("op t")), std::vector<std::string>{"c"});
}

TEST_F(SearchNotesTest, scores_follow_the_rules) {
  write_file(vault() / "title only.md", "");
  write_file(vault() / "eight.md", padded("alpha alpha alpha alpha alpha alpha alpha alpha", 400));
  write_file(vault() / "nine.md", padded("alpha alpha alpha alpha alpha alpha alpha alpha alpha", 400));
  write_file(vault() / "half.md", "alpha");
  ordered_json only = search("only");
  ASSERT_EQ(only["count"], 1);
  EXPECT_EQ(only["results"][0]["score"], 3.0);  // title, empty text: factor 1
  EXPECT_EQ(only["results"][0]["snippet"], "");

  ordered_json alpha = search("alpha");
  ASSERT_EQ(alpha["count"], 3);
  // Eight and nine hits score alike, so index order decides between them.
  EXPECT_EQ(titles(alpha), (std::vector<std::string>{"eight", "nine", "half"}));
  EXPECT_EQ(alpha["results"][0]["score"], alpha["results"][1]["score"]);
  // Every term must meet the title or the text.
  EXPECT_TRUE(search("alpha beta")["results"].empty());
}

TEST_F(SearchNotesTest, file_name_weighs_as_the_title_does) {
  std::string words = "headless sync headless sync headless sync headless sync headless sync "
                      "headless sync headless sync headless sync";
  write_file(vault() / "Headless Sync.md", padded("# General\n" + words, 4000));
  for (const char* lang : {"en", "de", "fr"})
    write_file(vault() / lang / "Introduction.md", padded("# Introduction\n" + words, 400));
  write_file(vault() / "Budget 2025.md", "");
  write_file(vault() / "Tax receipts.md", "# Misc\nplan");
  ordered_json answer = search("headless sync");
  ASSERT_EQ(answer["count"], 4);
  EXPECT_EQ(answer["results"][0]["rel"], "Headless Sync.md");
  EXPECT_EQ(answer["results"][0]["title"], "General");
  // A word only in the file name is found; a title equal to the name counts once.
  EXPECT_EQ(titles(search("receipts")), std::vector<std::string>{"Misc"});
  EXPECT_EQ(titles(search("budget")), std::vector<std::string>{"Budget 2025"});
  EXPECT_EQ(search("budget")["results"][0]["score"], 3.0);
}

TEST_F(SearchNotesTest, limit_counts_what_is_returned) {
  for (int i = 0; i < 10; ++i) write_file(vault() / ("n" + std::to_string(i) + ".md"), "word");
  EXPECT_EQ(search("word", 3)["count"], 3);
  EXPECT_EQ(search("word", 0)["count"], 0);
  EXPECT_EQ(search("word", 0)["results"], ordered_json::array());
}

TEST_F(SearchNotesTest, a_limit_keeps_the_head_of_the_full_ranking) {
  // Scores that tie in pairs, spread over the index order, so that a short
  // list must take the best and, among equals, the earlier notes.
  for (int i = 0; i < 12; ++i) {
    std::string text;
    for (int n = 0; n <= (i * 5) % 6; ++n) text += "word ";
    write_file(vault() / ("n" + std::to_string(i) + ".md"), text);
  }
  std::vector<std::string> all = titles(search("word", 100));
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all.front(), "n1");  // six hits, first of the two
  for (uint64_t limit : {1u, 3u, 5u, 11u, 12u, 13u})
    EXPECT_EQ(titles(search("word", limit)),
              std::vector<std::string>(all.begin(), all.begin() + std::min<uint64_t>(limit, 12)))
        << limit;
}

TEST_F(SearchNotesTest, short_and_empty_queries_answer_without_an_index) {
  write_file(vault() / "e.md", "caf\xC3\xA9 \xC3\xA9t\xC3\xA9");
  ordered_json empty = ordered_json::parse(R"({"results":[],"count":0,"tookMs":0})");
  EXPECT_EQ(search_notes((home_.outside() / "x").string(), " a ", 20), empty);
  EXPECT_EQ(search("\"\""), empty);
  EXPECT_EQ(search("\xC3\xA9")["count"], 1);  // one accented letter is two bytes
  ordered_json refused = search_notes(home_.outside().string(), "word", 20);
  EXPECT_EQ(refused["error"], "Path is outside your home folder and your memory locations.");
}

TEST_F(SearchNotesTest, snippet_starts_sixty_characters_before_the_match) {
  std::string before(200, 'a');
  for (size_t i = 10; i < before.size(); i += 11) before[i] = ' ';
  std::string text = before + " target " + std::string(300, 'z');
  EXPECT_EQ(make_snippet(text, {"target"}),
            "\u2026" + text.substr(201 - 60, 140) + "\u2026");
  EXPECT_EQ(make_snippet("early target\n\n  then  more", {"target"}), "early target then more");
  EXPECT_EQ(make_snippet("no match here", {"zzz"}), "no match here");
  // The first term that the text holds places the window, whatever the case.
  std::string later = std::string(100, 'b') + " Second " + std::string(100, 'c') + " FIRST";
  EXPECT_EQ(make_snippet(later, {"first", "second"}), "\u2026" + later.substr(later.find("FIRST") - 60));
  // Lower-casing "İ" grows it; the snippet still starts on a character.
  EXPECT_EQ(make_snippet("\xC4\xB0\xC4\xB0 key", {"key"}), "\xC4\xB0\xC4\xB0 key");
}

TEST_F(SearchNotesTest, zelko_answer_with_results_is_passed_through_else_local) {
  write_file(vault() / "local.md", "word");
  testing::FakeHttpServer ok(testing::ScriptedReply(testing::http_reply(
      200, R"({"ok":true,"data":{"results":[{"path":"/z"}],"extra":1}})")));
  set_zelko_connection({ok.port(), "t"});
  EXPECT_EQ(search("word"), ordered_json::parse(R"({"extra":1,"results":[{"path":"/z"}]})"));
  ASSERT_EQ(ok.requests().size(), 1u);
  EXPECT_NE(ok.requests()[0].find(R"({"limit":20,"q":"word","root":")"), std::string::npos);

  testing::FakeHttpServer odd(testing::ScriptedReply(
      testing::http_reply(200, R"({"ok":true,"data":{"results":{}}})")));
  set_zelko_connection({odd.port(), "t"});
  EXPECT_EQ(titles(search("word")), std::vector<std::string>{"local"});

  // A root the program may not read never reaches the server.
  ordered_json refused = search_notes(home_.outside().string(), "word", 20);
  EXPECT_EQ(refused["error"], "Path is outside your home folder and your memory locations.");
  EXPECT_EQ(odd.requests().size(), 1u);
}

TEST_F(SearchNotesTest, command_reads_its_arguments) {
  write_file(vault() / "a.md", "word");
  auto answer = testing::call_command("search_notes", {{"root", vault().string()}, {"q", "word"}});
  ASSERT_TRUE(answer.resolved) << answer.payload;
  EXPECT_EQ(answer.value()["count"], 1);
}

}  // namespace
}  // namespace tavro
