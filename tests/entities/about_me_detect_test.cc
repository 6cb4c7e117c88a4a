// The about-you detectors over memory texts: which values each finds, under
// which key, and how a found value is cleaned, dismissed and deduplicated.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "entities/about_me_detect.h"

namespace tavro {
namespace {

using Found = std::vector<std::pair<std::string, std::string>>;  // (key, value)

// Turns each text into one memory, in order, and keeps just key and value of the candidates; their
// sources are tested separately below.
Found found_in(const std::vector<std::string>& texts, const json& dismissed = json::array()) {
  json memories = json::array();
  for (const std::string& text : texts) memories.push_back({{"text", text}, {"sourceTitle", "Note"}});
  Found out;
  for (const AboutMeCandidate& c : find_about_me_candidates(memories, dismissed)) out.emplace_back(c.key, c.value);
  return out;
}

// Results come out by kind, not by position in the text: e-mail first, then link, then time zone.
// The last case has them in the reverse order and still yields work_email first.
TEST(AboutMeDetectors, each_text_yields_its_values_in_order) {
  struct Case {
    std::vector<std::string> texts;
    Found found;
  };
  const std::vector<Case> cases = {
      // Time zones: case-sensitive names, both forms kept as written.
      {{"Call me at UTC+2 or utc+3."}, {{"timezone", "UTC+2"}}},
      {{"Offices: UTC+02:00, GMT-5 and Europe/Paris."},
       {{"timezone", "UTC+02:00"}, {"timezone", "GMT-5"}, {"timezone", "Europe/Paris"}}},
      {{"Lives in America/Argentina/Buenos_Aires"}, {{"timezone", "America/Argentina"}}},
      {{"GMT+0530 works"}, {{"timezone", "GMT+0530"}}},
      {{"europe/paris is lower case"}, Found{}},
      {{"Europe/Paris", "again Europe/Paris"}, {{"timezone", "Europe/Paris"}}},
      // Links: a service's word anywhere after the scheme, the end cleaned.
      {{"Book me at https://calendly.com/ada/30min."}, {{"calendar_link", "https://calendly.com/ada/30min"}}},
      {{"(see https://cal.com/ada)"}, {{"calendar_link", "https://cal.com/ada"}}},
      {{"HTTP://my.Bookings.example.com/x\"; then"}, {{"calendar_link", "HTTP://my.Bookings.example.com/x"}}},
      {{"https://calendar.google.com/u/0?x=1#y, done"}, {{"calendar_link", "https://calendar.google.com/u/0?x=1#y"}}},
      {{"https://meet"}, Found{}},
      {{"http://x.com/meet"}, Found{}},
      {{"<https://zcal.co/ada>"}, {{"calendar_link", "https://zcal.co/ada"}}},
      // E-mail: "personal" or "home email" anywhere before it, in any case.
      {{"Write to Ada@Example.com."}, {{"work_email", "Ada@Example.com"}}},
      {{"My PERSONAL stuff: a@b.io, also c@d.org"}, {{"personal_email", "a@b.io"}, {"personal_email", "c@d.org"}}},
      {{"Home email is h@home.net"}, {{"personal_email", "h@home.net"}}},
      {{"Home-email h@home.net"}, {{"work_email", "h@home.net"}}},
      {{"personal: a@b.io", "a@b.io at work"}, {{"personal_email", "a@b.io"}, {"work_email", "a@b.io"}}},
      {{"a@b.c is too short a top level"}, Found{}},
      // One text, all three kinds, in pass order.
      {{"UTC+1 https://savvycal.com/a/b me@work.dev"},
       {{"work_email", "me@work.dev"}, {"calendar_link", "https://savvycal.com/a/b"}, {"timezone", "UTC+1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[0]);
    EXPECT_EQ(found_in(c.texts), c.found);
  }
}

TEST(AboutMeDetectors, dismissed_values_are_not_offered_again) {
  // The address was dismissed as personal_email, yet it is not offered as work_email either. The
  // link matches its dismissed value only once the final full stop is removed. Entries that are no
  // object, or whose key is no string, are passed over, so GMT-5 is still offered.
  const json dismissed = {{{"key", "timezone"}, {"value", "UTC+2"}},
                          {{"key", "personal_email"}, {"value", "a@b.io"}},
                          {{"key", "calendar_link"}, {"value", "https://calendly.com/ada"}},
                          {{"key", 7}, {"value", "GMT-5"}},
                          "not an entry"};
  EXPECT_EQ(found_in({"UTC+2 GMT-5 a@b.io https://calendly.com/ada."}, dismissed),
            (Found{{"timezone", "GMT-5"}}));
}

TEST(AboutMeDetectors, unusable_items_are_skipped_and_sources_default_to_memory) {
  // The fact field is read only where text is absent: a null text beside a fact yields nothing. A
  // source of the wrong type, here 5, becomes "memory", but an empty string is kept as given. When
  // both spellings are present, sourceTitle wins over source_title.
  const json memories = {
      7,
      {{"text", nullptr}, {"fact", "UTC+1"}},
      {{"text", ""}},
      {{"fact", "UTC+3"}, {"source_title", ""}},
      {{"text", "UTC+4"}, {"sourceTitle", 5}},
      {{"text", "UTC+5"}, {"sourceTitle", "Journal"}, {"source_title", "ignored"}},
  };
  std::vector<AboutMeCandidate> found = find_about_me_candidates(memories, json::array());
  // Of the six items, the number, the null text and the empty text give nothing, which leaves
  // three. The checks below index into the list, so a wrong size must stop the test.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].value, "UTC+3");
  EXPECT_EQ(found[0].source, "");
  EXPECT_EQ(found[1].source, "memory");
  EXPECT_EQ(found[2].source, "Journal");
}

}  // namespace
}  // namespace tavro
