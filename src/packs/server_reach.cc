#include "packs/server_reach.h"

#include <array>

namespace tavro {

bool server_unreachable(std::string_view error) {
  static constexpr std::array<std::string_view, 3> kConnectionTexts = {
      "zelko not running", "error sending request", "error decoding response body"};
  for (std::string_view text : kConnectionTexts)
    if (error.starts_with(text)) return true;
  return false;
}

}  // namespace tavro
