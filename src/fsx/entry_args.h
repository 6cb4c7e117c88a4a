// The argument records of create_entry and file_op. Each may come as an
// object of its fields or as an array of them in order; keys it does not name
// are ignored.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

struct CreateArgs {
  std::string dir;
  std::optional<std::string> type;  // "folder" makes a folder, anything else a note
  std::string name;
  std::optional<std::string> content;  // absent: the note gets a title line
};

struct FileOpArgs {
  std::string action;  // "rename", "delete", "duplicate" or "move"
  std::string path;
  std::optional<std::string> name;  // for rename
  std::optional<std::string> dir;   // for move
};

// Throw ArgMismatch naming the missing or mistyped field.
void from_json(const json& value, CreateArgs& args);
void from_json(const json& value, FileOpArgs& args);

}  // namespace tavro
