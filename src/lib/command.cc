#include "lib/command.h"

namespace tavro {

void Reply::send(bool resolved, std::string payload) {
  if (done_.exchange(true)) return;
  if (sink_) sink_(resolved, std::move(payload));
}

template <typename J>
void Reply::resolve_value(const J& value) {
  std::string text;
  try {
    text = value.dump();
  } catch (const nlohmann::json::exception& e) {
    send(false, e.what());
    return;
  }
  send(true, std::move(text));
}

void Reply::resolve(const json& value) { resolve_value(value); }
void Reply::resolve(const ordered_json& value) { resolve_value(value); }
void Reply::reject(std::string text) { send(false, std::move(text)); }
void Reply::resolve_text(std::string json_text) { send(true, std::move(json_text)); }

}  // namespace tavro
