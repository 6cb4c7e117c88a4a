// The pack as the page shows it, made from one pack record of the Zelko
// server. Every member is read leniently: a missing or mistyped one becomes
// null, 0, false, an empty list or the named default, never a failure.
#pragma once

#include <vector>

#include "lib/command.h"

namespace tavro {

// The pack's memories that are not locked, each as a page item.
std::vector<json> pack_memory_items(const json& memories);

json build_pack_view(const json& pack);

// The member's value, or null when it is absent or `record` is no object.
json member_copy(const json& record, const char* name);

}  // namespace tavro
