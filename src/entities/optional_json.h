// An optional argument as the routes receive it: its value, or JSON null when
// it was not given (sent as a member, never left out).
#pragma once

#include <optional>

#include "lib/command.h"

namespace tavro {

template <typename T>
json or_null(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace tavro
