// The pack library: the Zelko server's catalogue when it answers, else the
// local library packs.json, never a mix of the two.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

inline constexpr const char* kPacksFile = "packs.json";
inline constexpr const char* kUnknownPackText = "Unknown pack.";

json list_packs();

// {pack} from the server (as a pack view) or the stored entry unchanged, or
// "Unknown pack." when neither has it.
Result load_pack(const std::string& id);
// The pack that `load_pack` answers, or nothing.
std::optional<json> find_pack(const std::string& id);
Result get_pack(std::string id);

// Keeps the pack view in packs.json, so that the pack is found with the
// server down; a pick still waiting for the server is kept with it.
void remember_pack_view(const json& view);

// A stored entry matches only an id held as the same text.
bool entry_has_id(const json& entry, const std::string& id);

}  // namespace tavro
