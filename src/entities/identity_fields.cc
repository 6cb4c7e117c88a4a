#include "entities/identity_fields.h"

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavro {

namespace {

struct Table {
  std::vector<std::array<std::string, 4>> texts;
  std::vector<IdentityField> fields;
};

const Table& table() {
  static const Table built = [] {
    // The file is part of the build: a fault in it stops the program at its
    // first use rather than letting it run with half a profile.
    nlohmann::json data = nlohmann::json::parse(identity_fields_json());
    Table t;
    for (const nlohmann::json& row : data)
      t.texts.push_back({row.at("key").get<std::string>(), row.at("label").get<std::string>(),
                         row.at("section").get<std::string>(), row.at("prompt").get<std::string>()});
    for (const auto& [key, label, section, prompt] : t.texts) t.fields.push_back({key, label, section, prompt});
    return t;
  }();
  return built;
}

}  // namespace

std::span<const IdentityField> identity_fields() { return table().fields; }

const IdentityField* identity_field(std::string_view key) {
  for (const IdentityField& field : table().fields)
    if (field.key == key) return &field;
  return nullptr;
}

}  // namespace tavro
