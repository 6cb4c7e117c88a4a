// The values of the profile fields found in the user's memories: e-mail
// addresses, booking links and time zones.
#pragma once

#include <string>
#include <vector>

#include "lib/command.h"

namespace tavro {

struct AboutMeCandidate {
  std::string key;
  std::string value;
  std::string source;
};

// Scans the memory items of a `memories_list` reply in their order. A value
// the `dismissed` list holds under its key is not offered; each (key, value)
// is offered once, with the first source it was found in.
std::vector<AboutMeCandidate> find_about_me_candidates(const json& memories, const json& dismissed);

json candidate_json(const AboutMeCandidate& candidate);

}  // namespace tavro
