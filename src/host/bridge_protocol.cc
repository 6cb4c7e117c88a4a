#include "host/bridge_protocol.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace tavro::host {

namespace {

// Compares without stopping at the first difference, so the time taken says
// nothing about how much of a guessed key was right.
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Event delivery and listener bookkeeping live in the closure; the page sees
// only the frozen object. `receive` is how the program hands an event in.
constexpr std::string_view kScriptBody = R"JS(
  if (window !== window.top || window.__TAVRO__) return;
  const handler = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers[HANDLER];
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  const settle = (answer) => {
    if (answer && answer.ok === true) return answer.value;
    throw answer && typeof answer.error === "string" ? answer.error : "no answer";
  };
  const send = (message) => post(Object.assign({ key: KEY }, message)).then(settle);
  const listeners = new Map();
  const bridge = {
    label: LABEL,
    invoke(name, args) {
      return send({ kind: "invoke", name: String(name), args: args === undefined ? {} : args });
    },
    emit(event, payload, target) {
      return send({
        kind: "emit",
        event: String(event),
        payload: payload === undefined ? null : payload,
        target: typeof target === "string" ? target : null,
      });
    },
    listen(event, callback) {
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      const entry = (payload) => callback(payload);
      listeners.get(name).add(entry);
      return () => {
        const set = listeners.get(name);
        if (set) set.delete(entry);
      };
    },
  };
  Object.defineProperty(bridge, "receive", {
    value(event, payloadText) {
      const set = listeners.get(event);
      if (!set) return;
      const payload = JSON.parse(payloadText);
      for (const entry of [...set]) {
        try { entry(payload); } catch (e) { console.error(e); }
      }
    },
  });
  Object.defineProperty(window, "__TAVRO__", { value: Object.freeze(bridge) });
)JS";

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string text_member(const json& posted, const char* key) {
  auto it = posted.find(key);
  if (it == posted.end() || !it->is_string()) throw std::invalid_argument(key);
  return it->get<std::string>();
}

}  // namespace

std::string make_launch_key() {
  unsigned char bytes[32];
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the system's random source failed");
    }
    got += static_cast<size_t>(n);
  }
  static const char* digits = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key += digits[b >> 4];
    key += digits[b & 15];
  }
  return key;
}

std::string bridge_script(const std::string& launch_key, const std::string& window_label) {
  std::string body(kScriptBody);
  // JSON string literals are JavaScript string literals.
  replace_all(body, "HANDLER", json(std::string(kBridgeHandler)).dump());
  replace_all(body, "KEY", json(launch_key).dump());
  replace_all(body, "LABEL", json(window_label).dump());
  return "(() => {" + body + "})();";
}

std::variant<BridgeMessage, std::string> read_bridge_message(const json& posted,
                                                             std::string_view launch_key) {
  if (!posted.is_object()) return std::string(kKeyRefusedText);
  auto key = posted.find("key");
  if (key == posted.end() || !key->is_string() ||
      !same_key(key->get_ref<const std::string&>(), launch_key))
    return std::string(kKeyRefusedText);
  try {
    std::string kind = text_member(posted, "kind");
    if (kind == "invoke") {
      json args = posted.contains("args") ? posted["args"] : json::object();
      return BridgeMessage{InvokeMessage{text_member(posted, "name"), std::move(args)}};
    }
    if (kind == "emit") {
      EmitMessage m{text_member(posted, "event"), posted.value("payload", json()), std::nullopt};
      auto target = posted.find("target");
      if (target != posted.end() && target->is_string()) m.target = target->get<std::string>();
      return BridgeMessage{std::move(m)};
    }
  } catch (const std::invalid_argument& missing) {
    return std::string("malformed bridge message: `") + missing.what() + "` is not text";
  }
  return std::string("malformed bridge message: unknown kind");
}

std::string answer_envelope(bool resolved, const std::string& payload) {
  if (resolved) return "{\"ok\":true,\"value\":" + payload + "}";
  return json{{"ok", false}, {"error", payload}}.dump();
}

}  // namespace tavro::host
