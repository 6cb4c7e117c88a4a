// about_me.json: the facts the user confirmed about themselves and the
// suggestions they turned down. Every change is one read-change-write under
// the file's lock, written atomically, so overlapping edits lose nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

struct AboutMeFactInput {
  std::string key;
  std::optional<std::string> value;
  std::optional<std::string> label;
  std::optional<std::string> section;
  std::optional<std::string> source;
};

void from_json(const json& value, AboutMeFactInput& input);

// The document with `facts` and `dismissed` as lists; the default document
// when the file is missing or not one.
json load_about_me();

// Runs `change` on the loaded document and writes it back, all under the
// file's lock. A file whose top level is not an object is kept beside itself
// before it is replaced. Answers the write's failure, or an empty text.
std::string edit_about_me(const std::function<void(json& document)>& change);

// Stores the fact (or, with a blank value, clears every fact of its key). A
// blank key changes nothing. Answers the write's failure, or an empty text.
std::string store_about_me_fact(const AboutMeFactInput& input);

// The same, answering `about_me_get`.
json set_about_me_fact(const AboutMeFactInput& input);

json about_me_set(AboutMeFactInput args);

}  // namespace tavro
