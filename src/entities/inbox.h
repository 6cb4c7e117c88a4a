// The review inbox: the server's approvals and questions with counts made
// here, and the resolving of one item. Items about the user's own profile
// ("aboutme:" ids) are resolved against about_me.json, all others by the
// server.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/command.h"

namespace tavro {

// The two lists (empty when missing or not lists) and counts made from them;
// every other member as it came.
json normalize_inbox(json reply);

// The server's inbox, or the empty inbox when it gives none.
json fetch_inbox();

// The text of a suggestion id's value part: two hexadecimal digits per byte
// of UTF-8. Empty for odd lengths, other characters or ill-formed UTF-8.
std::string decode_hex_value(std::string_view hex);

json inbox_list();
json inbox_resolve(std::string id, std::optional<std::string> action, std::optional<std::string> answer);

}  // namespace tavro
