// The one road of the account, device, audit, report and company brain
// commands: ask first whether the Zelko server runs, and answer the fixed
// fallback, never the error text, when it does not or the call fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command.h"

namespace tavro {

json account_relay(std::string_view route, const json& params, uint64_t timeout_seconds,
                   const json& fallback);

// An absent text as JSON null.
json text_or_null(const std::optional<std::string>& text);

}  // namespace tavro
