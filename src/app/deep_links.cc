#include "app/deep_links.h"

#include <glib.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tavro {

namespace {

struct QueryPair {
  std::string_view key;
  std::optional<std::string_view> value;
};

bool is_white(std::string_view text, size_t& at, bool backwards) {
  int32_t i = static_cast<int32_t>(at);
  UChar32 c;
  if (backwards) U8_PREV(text.data(), 0, i, c);
  else U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
  if (c < 0 || !u_isUWhiteSpace(c)) return false;
  at = static_cast<size_t>(i);
  return true;
}

std::string_view trim_unicode_white(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && is_white(text, start, false)) {
  }
  size_t end = text.size();
  while (end > start && is_white(text, end, true)) {
  }
  return text.substr(start, end - start);
}

// The text after the form's prefix, when the prefix ends there or is followed
// by a query or fragment.
std::optional<std::string_view> after_prefix(std::string_view link, std::string_view prefix) {
  if (!link.starts_with(prefix)) return std::nullopt;
  std::string_view rest = link.substr(prefix.size());
  if (!rest.empty() && rest.front() != '?' && rest.front() != '#') return std::nullopt;
  return rest;
}

// Pairs kept exactly as written: no percent-decoding, so an encoded
// character fails the character rule rather than sneaking past it.
std::vector<QueryPair> query_pairs(std::string_view link) {
  size_t question = link.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = link.substr(question + 1);
  query = query.substr(0, query.find('#'));
  std::vector<QueryPair> pairs;
  for (size_t start = 0;;) {
    size_t amp = query.find('&', start);
    std::string_view pair = query.substr(start, amp == std::string_view::npos ? query.npos : amp - start);
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos) pairs.push_back({pair, std::nullopt});
    else pairs.push_back({pair.substr(0, eq), pair.substr(eq + 1)});
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return pairs;
}

bool valid_code(std::optional<std::string_view> value, size_t min, size_t max) {
  if (!value || value->size() < min || value->size() > max) return false;
  for (char c : *value) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Import and invite links: the first "code" decides.
std::optional<std::string> first_code(std::string_view link, std::string_view prefix, size_t min,
                                      size_t max) {
  std::string_view text = trim_unicode_white(link);
  if (!after_prefix(text, prefix)) return std::nullopt;
  for (const auto& pair : query_pairs(text)) {
    if (pair.key != "code") continue;
    if (!valid_code(pair.value, min, max)) return std::nullopt;
    return std::string(*pair.value);
  }
  return std::nullopt;
}

void announce(AppHandle& app, const char* event, const json& payload) {
  if (app.window_exists("main")) app.emit_all(event, payload);
}

json or_null(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

}  // namespace

AuthCallbackState& auth_callback_state() {
  static AuthCallbackState state;
  return state;
}
ImportCodeState& import_code_state() {
  static ImportCodeState state;
  return state;
}
InviteCodeState& invite_code_state() {
  static InviteCodeState state;
  return state;
}
OpenclawCallbackState& openclaw_callback_state() {
  static OpenclawCallbackState state;
  return state;
}

std::optional<std::string> parse_auth_callback_url(std::string_view link) {
  std::string_view text = trim_unicode_white(link);
  if (!after_prefix(text, "tavroai://auth/callback")) return std::nullopt;
  return std::string(text);
}

// Our server's share codes carry the whole pack, so they run to hundreds or
// thousands of letters; the bound is the one the server reads codes up to.
constexpr size_t kMaxImportCode = 200000;

std::optional<std::string> parse_import_link(std::string_view link) {
  return first_code(link, "tavro://import", 4, kMaxImportCode);
}

namespace {

// Characters of a percent-encoded web address; anything else makes the link invalid.
bool valid_server(std::string_view value) {
  if (value.empty() || value.size() > 512) return false;
  for (char c : value) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.' || c == '~' || c == '%' || c == ':' || c == '/';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The code alone, or, when the link names the team server that made it, the
// link in its plain form: our server reads the server from it and checks
// that address before anything is sent there.
std::optional<std::string> parse_invite_link(std::string_view link) {
  auto code = first_code(link, "tavro://invite", 8, 128);
  if (!code) return std::nullopt;
  for (const auto& pair : query_pairs(trim_unicode_white(link))) {
    if (pair.key != "server") continue;
    if (!pair.value || !valid_server(*pair.value)) return std::nullopt;
    return "tavro://invite?code=" + *code + "&server=" + std::string(*pair.value);
  }
  return code;
}

std::optional<OpenclawCallback> parse_openclaw_callback(std::string_view link) {
  std::string_view text = trim_unicode_white(link);
  if (!after_prefix(text, "tavro://openclaw-callback")) return std::nullopt;
  std::optional<std::string_view> code, state;
  for (const auto& pair : query_pairs(text)) {
    if (pair.key == "code") code = pair.value.value_or("");
    else if (pair.key == "state") state = pair.value.value_or("");
  }
  if (!valid_code(code, 4, 128) || !valid_code(state, 4, 128)) return std::nullopt;
  return OpenclawCallback{std::string(*code), std::string(*state)};
}

void handle_auth_callback_url(AppHandle& app, std::string_view link) {
  auto payload = parse_auth_callback_url(link);
  if (!payload) return;
  auth_callback_state().put(*payload);
  announce(app, "auth://callback", *payload);
}

void handle_import_link(AppHandle& app, std::string_view link) {
  auto code = parse_import_link(link);
  if (!code) return;
  import_code_state().put(*code);
  announce(app, "deep-link://import", *code);
}

void handle_invite_link(AppHandle& app, std::string_view link) {
  auto code = parse_invite_link(link);
  if (!code) return;
  invite_code_state().put(*code);
  announce(app, "deep-link://invite", *code);
}

void handle_openclaw_callback(AppHandle& app, std::string_view link) {
  auto callback = parse_openclaw_callback(link);
  if (!callback) return;
  openclaw_callback_state().put(*callback);
  announce(app, "deep-link://openclaw-callback",
           json{{"code", callback->code}, {"state", callback->state}});
}

void handle_link(AppHandle& app, std::string_view link) {
  handle_auth_callback_url(app, link);
  handle_import_link(app, link);
  handle_invite_link(app, link);
  handle_openclaw_callback(app, link);
}

void on_open_url_listener(AppHandle& app, const json& payload) {
  if (!payload.is_array()) return;
  std::vector<std::string> links;
  for (const auto& entry : payload) {
    if (!entry.is_string()) return;
    GUri* uri = g_uri_parse(entry.get_ref<const std::string&>().c_str(), G_URI_FLAGS_ENCODED,
                            nullptr);
    if (uri == nullptr) return;
    char* text = g_uri_to_string(uri);
    links.emplace_back(text);
    g_free(text);
    g_uri_unref(uri);
  }
  for (const auto& link : links) handle_link(app, link);
}

void on_second_instance(host::Desktop& app, const std::vector<std::string>& args,
                        const std::string&) {
  app.forward_links(args);
  if (app.window_exists("main")) {
    app.show_window("main");
    app.focus_window("main");
  }
}

json take_auth_callback_url() { return or_null(auth_callback_state().take()); }
json take_import_code() { return or_null(import_code_state().take()); }
json take_invite_code() { return or_null(invite_code_state().take()); }

json take_openclaw_callback() {
  auto callback = openclaw_callback_state().take();
  if (!callback) return nullptr;
  return json{{"code", callback->code}, {"state", callback->state}};
}

}  // namespace tavro
