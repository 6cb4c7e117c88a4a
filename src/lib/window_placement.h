// Whether a window's own move and size requests put it where it asked: true
// on X11, false on Wayland, where the compositor alone places windows. The
// desktop host tells once it knows its display; tests play either session.
#pragma once

#include <atomic>

namespace tavro {

inline std::atomic<bool>& windows_place_themselves() {
  static std::atomic<bool> placeable{true};
  return placeable;
}

}  // namespace tavro
