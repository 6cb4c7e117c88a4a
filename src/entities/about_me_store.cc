#include "entities/about_me_store.h"

#include "entities/about_me_facts.h"
#include "entities/identity_fields.h"
#include "lib/args.h"
#include "lib/atomic_file.h"
#include "lib/unicode_text.h"
#include "stores/data_folder.h"
#include "stores/json_store.h"

namespace tavro {

namespace {

constexpr const char* kFileName = "about_me.json";

json default_document() { return {{"dismissed", json::array()}, {"facts", json::array()}}; }

std::optional<std::string> optional_text(const json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw ArgMismatch("invalid type: " + describe_json_value(*it) + ", expected a string");
  return it->get<std::string>();
}

// The document of a file as read: null counts as an empty object.
json as_document(json read) {
  if (read.is_null()) read = json::object();
  for (const char* list : {"dismissed", "facts"})
    if (!read.contains(list) || !read[list].is_array()) read[list] = json::array();
  return read;
}

}  // namespace

void from_json(const json& value, AboutMeFactInput& input) {
  if (!value.is_object())
    throw ArgMismatch("invalid type: " + describe_json_value(value) + ", expected struct AboutMeFactInput");
  if (!value.contains("key")) throw ArgMismatch("missing field `key`");
  auto key = optional_text(value, "key");
  if (!key) throw ArgMismatch("invalid type: null, expected a string");
  input.key = *key;
  input.value = optional_text(value, "value");
  input.label = optional_text(value, "label");
  input.section = optional_text(value, "section");
  input.source = optional_text(value, "source");
}

json load_about_me() {
  json read = read_json_or_default(kFileName, default_document());
  return read.is_object() || read.is_null() ? as_document(std::move(read)) : default_document();
}

std::string edit_about_me(const std::function<void(json& document)>& change) {
  std::filesystem::path path = data_file_path(kFileName);
  StoreLock lock(path);
  std::optional<json> read = read_json_file(path);
  if (read && !read->is_object() && !read->is_null() && keep_invalid_copy(path, now_ms()).empty())
    return "could not keep the unusable about_me.json before replacing it";
  json document = read && (read->is_object() || read->is_null()) ? as_document(*read) : default_document();
  change(document);
  return write_json_pretty_at(path, document);
}

std::string store_about_me_fact(const AboutMeFactInput& input) {
  std::string key(trim_space(input.key));
  if (key.empty()) return "";
  std::string value(trim_space(input.value.value_or("")));
  const IdentityField* field = identity_field(key);
  return edit_about_me([&](json& document) {
    json kept = json::array();
    for (json& fact : document["facts"]) {
      bool same = fact.is_object() && fact.contains("key") && fact["key"] == key;
      if (!same) kept.push_back(std::move(fact));
    }
    if (!value.empty()) {
      kept.push_back({{"key", key},
                      {"label", input.label.value_or(field ? std::string(field->label) : "Custom fact")},
                      {"section", input.section.value_or(field ? std::string(field->section) : "Other")},
                      {"source", input.source.value_or("user")},
                      {"status", "confirmed"},
                      {"updatedAt", now_ms()},
                      {"value", value}});
    }
    document["facts"] = std::move(kept);
  });
}

json set_about_me_fact(const AboutMeFactInput& input) {
  store_about_me_fact(input);
  return about_me_get();
}

json about_me_set(AboutMeFactInput args) { return set_about_me_fact(args); }

}  // namespace tavro
