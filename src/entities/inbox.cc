#include "entities/inbox.h"

#include <vector>

#include "entities/about_me_store.h"
#include "entities/entity_edits.h"
#include "entities/identity_fields.h"
#include "lib/unicode_text.h"
#include "memories/memory_route.h"
#include "stores/data_folder.h"

namespace tavro {

namespace {

constexpr std::string_view kAboutMePrefix = "aboutme:";
constexpr std::string_view kCustomPrefix = "custom:";
constexpr const char* kMissingMarker = "__missing__";

json empty_inbox() {
  return {{"items", json::array()},
          {"approvals", json::array()},
          {"questions", json::array()},
          {"counts", {{"approvals", 0}, {"questions", 0}, {"total", 0}}}};
}

// The server's inbox answer, when it is one: an object with `counts`.
std::optional<json> inbox_reply(std::string_view route, const json& params, uint64_t timeout_seconds) {
  MemoryRouteAnswer answer = memory_route(route, params, timeout_seconds);
  if (answer.ok() && answer.data.is_object() && answer.data.contains("counts")) return std::move(answer.data);
  return std::nullopt;
}

std::vector<std::string_view> split_parts(std::string_view id) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t colon; (colon = id.find(':', start)) != std::string_view::npos; start = colon + 1)
    parts.push_back(id.substr(start, colon - start));
  parts.push_back(id.substr(start));
  return parts;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A fact approved from the inbox for a key outside the profile fields is
// kept as a custom fact, the only kind of other fact that "About you" shows.
std::string stored_key(std::string_view key) {
  if (identity_field(key) != nullptr) return std::string(key);
  return std::string(kCustomPrefix) + std::string(key);
}

std::string store_fact(std::string_view key, std::string value) {
  return store_about_me_fact({.key = stored_key(key), .value = std::move(value), .label = std::nullopt,
                              .section = std::nullopt, .source = "inbox"});
}

std::string dismiss(std::string_view key, const std::string& value) {
  return edit_about_me([&](json& document) {
    document["dismissed"].push_back({{"dismissedAt", now_ms()}, {"key", key}, {"value", value}});
  });
}

// The write's failure, or an empty text when it was written or nothing was
// to be written.
std::string resolve_about_me(std::string_view id, const std::string& action, const std::optional<std::string>& answer) {
  std::vector<std::string_view> parts = split_parts(id);
  if (parts.size() < 3) return "";
  std::string_view kind = parts[1];
  std::string_view key = parts[2];
  if (kind == "missing") {
    if (action != "answer") return dismiss(key, kMissingMarker);
    std::string value(trim_space(answer.value_or("")));
    return value.empty() ? "" : store_fact(key, std::move(value));
  }
  if (kind == "suggest") {
    std::string value = parts.size() > 3 ? decode_hex_value(parts[3]) : "";
    if (trim_space(value).empty()) return "";
    return action == "approve" ? store_fact(key, std::move(value)) : dismiss(key, value);
  }
  return "";
}

// The inbox as it now stands, with the failure that kept the user's answer
// from being kept, so the page can keep what they typed.
json failed_resolve(std::string error) {
  json inbox = fetch_inbox();
  inbox["ok"] = false;
  inbox["error"] = std::move(error);
  return inbox;
}

}  // namespace

json normalize_inbox(json reply) {
  if (!reply.is_object()) reply = json::object();
  for (const char* list : {"approvals", "questions"})
    if (!reply.contains(list) || !reply[list].is_array()) reply[list] = json::array();
  size_t approvals = reply["approvals"].size();
  size_t questions = reply["questions"].size();
  reply["counts"] = {{"approvals", approvals}, {"questions", questions}, {"total", approvals + questions}};
  return reply;
}

json fetch_inbox() { return normalize_inbox(inbox_reply("inbox_list", json::object(), 20).value_or(empty_inbox())); }

std::string decode_hex_value(std::string_view hex) {
  if (hex.size() % 2 != 0) return "";
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = hex_digit(hex[i]);
    int low = hex_digit(hex[i + 1]);
    if (high < 0 || low < 0) return "";
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return is_valid_utf8(bytes) ? bytes : "";
}

json inbox_list() { return fetch_inbox(); }

json inbox_resolve(std::string id, std::optional<std::string> action, std::optional<std::string> answer) {
  std::string settled = action.value_or("dismiss");
  if (id.starts_with(kAboutMePrefix)) {
    std::string error = resolve_about_me(id, settled, answer);
    if (!error.empty()) return failed_resolve("Your answer could not be saved: " + error);
    return fetch_inbox();
  }
  json params = {{"id", id}, {"action", settled}, {"answer", answer ? json(*answer) : json(nullptr)}};
  json reply = call_entity_op("inbox_resolve", params, 120);
  if (reply.is_object() && reply.contains("counts")) return normalize_inbox(std::move(reply));
  if (reply.is_object() && reply.value("ok", true) == false)
    return failed_resolve(reply.value("error", std::string("The inbox could not be changed.")));
  return fetch_inbox();
}

}  // namespace tavro
