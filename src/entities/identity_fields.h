// The eleven profile fields that "About you" always shows, in their order,
// from the one data file the program shares with the Zelko server's inbox
// (zelko/entities/identity_fields.json, built into the program).
#pragma once

#include <span>
#include <string_view>

namespace tavro {

struct IdentityField {
  std::string_view key;
  std::string_view label;
  std::string_view section;
  std::string_view prompt;
};

// The data file's text as the build embedded it.
std::string_view identity_fields_json();

std::span<const IdentityField> identity_fields();

// The field whose key is exactly `key` (letter case counts), or nullptr.
const IdentityField* identity_field(std::string_view key);

}  // namespace tavro
