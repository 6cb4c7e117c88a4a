// What the memory engine holds about the user, relayed to the page: its own
// short list of facts, the brain pages and the user profile.
#pragma once

#include <cstdint>
#include <string>

#include "lib/command.h"

namespace tavro {

json about_you_list();
json about_you_edit(int64_t id, std::string fact);
json about_you_remove(int64_t id);

json brain_pages_list();
// A path that is absolute or climbs above the brain pages folder is refused
// without asking the server.
json brain_page_read(std::string rel_path);

// The stored profile, else the empty one.
json fetch_user_profile();
json user_profile_get();
// A save that did not happen answers {ok: false, error, profile: the stored
// one}, never the old profile as if it were the saved one.
json user_profile_set(json profile);
// The research reads a public profile and its posts, which the page says
// takes 10 to 30 seconds: the call waits up to 90.
json user_profile_build_from_linkedin(json username);

}  // namespace tavro
