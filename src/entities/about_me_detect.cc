#include "entities/about_me_detect.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <functional>
#include <memory>
#include <string_view>

#include "lib/unicode_text.h"

namespace tavro {

namespace {

constexpr std::string_view kEmail = R"(\b[A-Z0-9._%+\-]+@[A-Z0-9.\-]+\.[A-Z]{2,}\b)";
// The service's name may start the host: most booking links are written as
// https://calendly.com/name.
constexpr std::string_view kBookingLink =
    R"(\bhttps?://[^\s<>)]*(?:calendly|savvycal|zcal|tidycal|calendar|bookings|meet|cal\.com)[^\s<>)]+)";
constexpr std::string_view kTimeZone =
    R"(\b(?:UTC|GMT)[+-]\d{1,2}(?::?\d{2})?\b|\b(?:Asia|America|Europe|Africa|Australia|Pacific)/[A-Za-z_]+\b)";

// Cleaned off both ends of a found value: what ends a sentence or closes
// the brackets and quotes around it.
constexpr std::string_view kTrailing = ",.;:)]}'\"";

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using Pattern = std::unique_ptr<pcre2_code, CodeFree>;

Pattern compile(std::string_view text, bool caseless) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  uint32_t options = PCRE2_UTF | PCRE2_UCP | (caseless ? PCRE2_CASELESS : 0);
  return Pattern(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), options, &error,
                               &offset, nullptr));
}

// Calls `each` with the offset and text of every match, left to right.
void for_each_match(const Pattern& pattern, std::string_view subject,
                    const std::function<void(size_t, std::string_view)>& each) {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(pattern.get(), nullptr), &pcre2_match_data_free);
  size_t start = 0;
  while (start <= subject.size()) {
    int found = pcre2_match(pattern.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                            0, data.get(), nullptr);
    if (found < 0) return;
    PCRE2_SIZE* at = pcre2_get_ovector_pointer(data.get());
    each(at[0], subject.substr(at[0], at[1] - at[0]));
    start = at[1] > at[0] ? at[1] : at[1] + 1;
  }
}

std::string clean(std::string_view found) {
  std::string_view text = trim_space(found);
  while (!text.empty() && kTrailing.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
  while (!text.empty() && kTrailing.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  return std::string(text);
}

const std::string* text_member(const json& item, const char* key) {
  auto it = item.find(key);
  return it != item.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

class Candidates {
 public:
  explicit Candidates(json dismissed) : dismissed_(std::move(dismissed)) {}

  // A booking link is matched with what ends its sentence, and dismissed in
  // the cleaned form the inbox offered: either form counts.
  bool is_dismissed(std::string_view key, std::string_view found) const {
    std::string cleaned = clean(found);
    for (const json& entry : dismissed_) {
      if (!entry.is_object()) continue;
      const std::string* k = text_member(entry, "key");
      const std::string* v = text_member(entry, "value");
      if (k && v && *k == key && (*v == found || *v == cleaned)) return true;
    }
    return false;
  }

  void add(std::string_view key, std::string_view found, const std::string& source) {
    std::string value = clean(found);
    if (value.size() < 3) return;
    for (const AboutMeCandidate& c : list_)
      if (c.key == key && c.value == value) return;
    list_.push_back({std::string(key), std::move(value), source});
  }

  std::vector<AboutMeCandidate> take() { return std::move(list_); }

 private:
  json dismissed_;
  std::vector<AboutMeCandidate> list_;
};

// The memory's text: `text`, else `fact`; an item whose `text` is there but
// no text is skipped even when it has a `fact`.
const std::string* memory_text(const json& item) {
  auto it = item.find("text");
  if (it == item.end()) it = item.find("fact");
  if (it == item.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return nullptr;
  return it->get_ptr<const std::string*>();
}

std::string memory_source(const json& item) {
  auto it = item.find("sourceTitle");
  if (it == item.end()) it = item.find("source_title");
  return it != item.end() && it->is_string() ? it->get<std::string>() : "memory";
}

}  // namespace

std::vector<AboutMeCandidate> find_about_me_candidates(const json& memories, const json& dismissed) {
  Candidates found(dismissed.is_array() ? dismissed : json::array());
  if (!memories.is_array() || memories.empty()) return found.take();
  Pattern email = compile(kEmail, true);
  Pattern booking = compile(kBookingLink, true);
  Pattern zone = compile(kTimeZone, false);
  for (const json& item : memories) {
    if (!item.is_object()) continue;
    const std::string* text = memory_text(item);
    if (text == nullptr) continue;
    std::string source = memory_source(item);
    for_each_match(email, *text, [&](size_t at, std::string_view match) {
      if (found.is_dismissed("work_email", match) || found.is_dismissed("personal_email", match)) return;
      std::string before = lower_text(std::string_view(*text).substr(0, at));
      bool personal = before.find("personal") != std::string::npos || before.find("home email") != std::string::npos;
      found.add(personal ? "personal_email" : "work_email", match, source);
    });
    for_each_match(booking, *text, [&](size_t, std::string_view match) {
      if (!found.is_dismissed("calendar_link", match)) found.add("calendar_link", match, source);
    });
    for_each_match(zone, *text, [&](size_t, std::string_view match) {
      if (!found.is_dismissed("timezone", match)) found.add("timezone", match, source);
    });
  }
  return found.take();
}

json candidate_json(const AboutMeCandidate& candidate) {
  return {{"key", candidate.key}, {"value", candidate.value}, {"source", candidate.source}};
}

}  // namespace tavro
