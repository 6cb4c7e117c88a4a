// The six built-in background agents and the user's choices for them, kept in
// agents.json of the data folder while the server does not answer for them.
#pragma once

#include <cstdint>
#include <string>

#include "lib/command.h"

namespace tavro {

inline constexpr const char* kAgentsFile = "agents.json";

// The catalogue, six `BuiltinAgent` objects in screen order, built anew.
json builtin_agents();

// "c", the time in Unix milliseconds and the counter, with no separator.
std::string custom_rule_id(int64_t ms, size_t counter);

// agents.json as an object whose `agents` is an object; a file in the older
// array form is converted. Its rules get ids from the file's modification
// time, so every reading of an unchanged file gives the same ids and a change
// made after a listing finds the rule the listing showed. A file that is
// there but holds no agent settings gives an empty store and `problem`, the
// text saying so with its fix hint: then no agent acts and nothing is
// written over it. Never writes.
struct AgentsRead {
  json store;
  std::string problem;
};
AgentsRead load_agents_store();

// The record of `id` in the store, created with the catalogue's default when
// missing; a null record becomes an empty object, any other value is left as
// it is for the caller to refuse.
json& agent_entry(json& store, const std::string& id);

// The local answer of every agent command: {agents: six views}. With a
// problem every agent shows off and the answer carries it as `error`.
json agents_view(const json& store, int64_t now, const std::string& problem = "");

// "just now", "<m>m ago", "<h>h ago", "yesterday" or "<d>d ago".
std::string age_text(int64_t age_ms);

}  // namespace tavro
