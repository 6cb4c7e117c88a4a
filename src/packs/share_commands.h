// Sharing a setup (import codes, public links, the marketplace list) and the
// onboarding stage: thin relays to the Zelko server, which keeps all of it.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

// These three answer {ok: false, error} with the call's own text on failure,
// "zelko not running" included.
json pack_by_code(std::string code);
json share_link_create(json selection, std::optional<std::string> name,
                       std::optional<std::string> description);
json marketplace_list();

json onboarding_stage_set(json stage);

}  // namespace tavro
