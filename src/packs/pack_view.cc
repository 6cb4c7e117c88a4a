#include "packs/pack_view.h"

#include <cstdint>

namespace tavro {

namespace {

const json& array_or_empty(const json& record, const char* name) {
  static const json empty = json::array();
  if (!record.is_object()) return empty;
  auto found = record.find(name);
  return found != record.end() && found->is_array() ? *found : empty;
}

bool member_is_true(const json& record, const char* name) {
  if (!record.is_object()) return false;
  auto found = record.find(name);
  return found != record.end() && found->is_boolean() && found->get<bool>();
}

bool member_is_text(const json& record, const char* name) {
  if (!record.is_object()) return false;
  auto found = record.find(name);
  return found != record.end() && found->is_string();
}

// Which option the fork's `chosen` names: "a", "b" or null. Only a text
// picks; a number equal to a numeric option id does not.
json answered_option(const json& fork, const json& options) {
  if (!member_is_text(fork, "chosen")) return nullptr;
  const json& chosen = fork["chosen"];
  if (!options.empty() && member_copy(options[0], "id") == chosen) return "a";
  if (options.size() >= 2 && member_copy(options[1], "id") == chosen) return "b";
  return nullptr;
}

json fork_view(const json& pack) {
  const json& memories = array_or_empty(pack, "memories");
  int64_t unlocks = 0;
  for (const json& memory : memories) unlocks += member_is_text(memory, "fork");
  const json& forks = array_or_empty(pack, "forks");
  if (forks.empty()) return {{"q", ""}, {"a", ""}, {"b", ""}, {"unlocks", 0}, {"answered", nullptr}};
  const json& fork = forks[0];
  const json& options = array_or_empty(fork, "options");
  json view = {{"q", member_copy(fork, "question")},
               {"a", options.empty() ? json("Option A") : member_copy(options[0], "label")},
               {"b", options.size() < 2 ? json("Option B") : member_copy(options[1], "label")},
               {"aid", options.empty() ? json(nullptr) : member_copy(options[0], "id")},
               {"bid", options.size() < 2 ? json(nullptr) : member_copy(options[1], "id")},
               {"fid", member_copy(fork, "id")},
               {"unlocks", unlocks},
               {"answered", answered_option(fork, options)}};
  return view;
}

json file_summary(const json& pack) {
  const json& files = array_or_empty(pack, "files");
  if (files.empty()) return {{"name", ""}, {"installed", false}};
  const json& file = files[0];
  return {{"id", member_copy(file, "id")},
          {"name", member_copy(file, "title")},
          {"installed", member_is_text(file, "installedPath")},
          {"where", member_copy(file, "installedPath")}};
}

}  // namespace

json member_copy(const json& record, const char* name) {
  if (!record.is_object()) return nullptr;
  auto found = record.find(name);
  return found == record.end() ? json(nullptr) : *found;
}

std::vector<json> pack_memory_items(const json& memories) {
  std::vector<json> items;
  if (!memories.is_array()) return items;
  for (const json& memory : memories) {
    if (member_is_true(memory, "locked")) continue;
    bool has_added = memory.is_object() && memory.contains("added");
    items.push_back({{"id", member_copy(memory, "id")},
                     {"kind", member_copy(memory, "kind")},
                     {"text", member_copy(memory, "fact")},
                     {"entities", member_copy(memory, "entities")},
                     {"added", has_added ? memory["added"] : json(false)},
                     {"file", member_copy(memory, "file")}});
  }
  return items;
}

json build_pack_view(const json& pack) {
  std::vector<json> items = pack_memory_items(member_copy(pack, "memories"));
  int64_t added = 0;
  for (const json& item : items) added += member_is_true(item, "added");
  return {{"id", member_copy(pack, "id")},
          {"name", member_copy(pack, "name")},
          {"by", member_copy(pack, "attribution")},
          {"desc", member_copy(pack, "description")},
          {"niches", member_copy(pack, "niches")},
          {"total", static_cast<int64_t>(items.size())},
          {"added", added},
          {"fork", fork_view(pack)},
          {"memories", json(items)},
          {"files", static_cast<int64_t>(array_or_empty(pack, "files").size())},
          {"file", file_summary(pack)}};
}

}  // namespace tavro
