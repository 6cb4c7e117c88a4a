#include "entities/about_me_facts.h"

#include <string_view>

#include "entities/about_me_detect.h"
#include "entities/about_me_store.h"
#include "entities/identity_fields.h"
#include "memories/memory_route.h"

namespace tavro {

namespace {

constexpr std::string_view kCustomPrefix = "custom:";

bool has_key(const json& fact, std::string_view key) {
  if (!fact.is_object()) return false;
  auto it = fact.find("key");
  return it != fact.end() && it->is_string() && it->get_ref<const std::string&>() == key;
}

bool is_custom(const json& fact) {
  if (!fact.is_object()) return false;
  auto it = fact.find("key");
  return it != fact.end() && it->is_string() && it->get_ref<const std::string&>().starts_with(kCustomPrefix);
}

json open_field(const IdentityField& field, const std::vector<AboutMeCandidate>& all) {
  json candidates = json::array();
  for (const AboutMeCandidate& c : all)
    if (c.key == field.key) candidates.push_back(candidate_json(c));
  const char* status = candidates.empty() ? "missing" : candidates.size() == 1 ? "suggested" : "conflicting";
  json first = candidates.empty() ? json::object() : candidates[0];
  return {{"key", field.key},
          {"label", field.label},
          {"section", field.section},
          {"prompt", field.prompt},
          {"value", first.value("value", json(nullptr))},
          {"source", first.value("source", json(nullptr))},
          {"status", status},
          {"candidates", std::move(candidates)}};
}

json active_memories() {
  MemoryRouteAnswer answer = memory_route("memories_list", {{"status", "active"}, {"limit", 1000}}, 20);
  if (!answer.ok() || !answer.data.is_object()) return json::array();
  auto it = answer.data.find("memories");
  return it != answer.data.end() && it->is_array() ? *it : json::array();
}

}  // namespace

json about_me_answer(const json& document, const json& memories) {
  const json& stored = document.at("facts");
  std::vector<AboutMeCandidate> found = find_about_me_candidates(memories, document.at("dismissed"));
  json facts = json::array();
  for (const IdentityField& field : identity_fields()) {
    const json* fact = nullptr;
    for (const json& f : stored) {
      if (has_key(f, field.key)) {
        fact = &f;
        break;
      }
    }
    if (fact == nullptr) {
      facts.push_back(open_field(field, found));
      continue;
    }
    json answered = *fact;
    answered["label"] = field.label;
    answered["section"] = field.section;
    answered["prompt"] = field.prompt;
    facts.push_back(std::move(answered));
  }
  for (const json& f : stored)
    if (is_custom(f)) facts.push_back(f);
  json suggestions = json::array();
  for (const AboutMeCandidate& c : found) suggestions.push_back(candidate_json(c));
  return {{"facts", std::move(facts)}, {"suggestions", std::move(suggestions)}};
}

json about_me_get() { return about_me_answer(load_about_me(), active_memories()); }

}  // namespace tavro
