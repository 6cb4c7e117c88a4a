/*
 * Checks a sound's name character by character and plays it through one libcanberra context, which
 * is created at the first play and kept for the life of the process.
 */
#include "host/event_sound.h"

#include <canberra.h>

namespace tavro::host {

bool is_sound_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '-' || name.back() == '-') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  return true;
}

void play_event_sound(const std::string& name) {
  static ca_context* context = nullptr;
  // A failed creation leaves the pointer null, so the next notification tries again.
  if (context == nullptr && ca_context_create(&context) != CA_SUCCESS) {
    context = nullptr;
    return;
  }
  ca_context_play(context, 0, CA_PROP_EVENT_ID, name.c_str(), CA_PROP_EVENT_DESCRIPTION,
                  "Notification", nullptr);
}

}  // namespace tavro::host
