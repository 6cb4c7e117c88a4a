/*
 * Decides on addresses by taking them apart with GLib and comparing scheme, host, port and path,
 * while the check for the program's own pages is a plain prefix match. Text that GLib cannot parse
 * is refused. The functions keep no state and load nothing themselves.
 */
#include "host/url_rules.h"

#include <memory>

#include <glib.h>

namespace tavro::host {

namespace {

struct UriFree {
  void operator()(GUri* u) const { g_uri_unref(u); }
};
using Uri = std::unique_ptr<GUri, UriFree>;

Uri parse(std::string_view text) {
  std::string s(text);
  // The encoded flag keeps percent escapes in the path as written, which lets `fetch_allowed` look
  // for "%2e".
  return Uri(g_uri_parse(s.c_str(), G_URI_FLAGS_ENCODED, nullptr));
}

std::string lower(const char* s) {
  std::string out = s ? s : "";
  for (auto& c : out) c = g_ascii_tolower(c);
  return out;
}

int port_of(GUri* u) {
  int port = g_uri_get_port(u);
  return port == -1 ? 443 : port;
}

}  // namespace

std::string app_page_url(std::string_view page) {
  return std::string(kAppOrigin) + "/" + std::string(page);
}

bool is_app_page(std::string_view uri) {
  std::string prefix = std::string(kAppOrigin) + "/";
  return uri.starts_with(prefix);
}

bool fetch_allowed(std::string_view url, std::string_view base) {
  if (base.empty()) return false;
  Uri u = parse(url);
  Uri b = parse(base);
  if (!u || !b) return false;
  if (lower(g_uri_get_scheme(u.get())) != "https" || lower(g_uri_get_scheme(b.get())) != "https")
    return false;
  if (g_uri_get_userinfo(u.get()) != nullptr) return false;
  if (lower(g_uri_get_host(u.get())) != lower(g_uri_get_host(b.get()))) return false;
  if (port_of(u.get()) != port_of(b.get())) return false;

  std::string base_path = g_uri_get_path(b.get());
  // The slash makes the prefix end at a whole segment: base "/api" admits "/api/v1" but not
  // "/apix".
  if (base_path.empty() || base_path.back() != '/') base_path += '/';
  std::string path = g_uri_get_path(u.get());
  if (path.empty()) path = "/";
  // Admits the base's own path written without its final slash, which the prefix test below would
  // refuse.
  if (path + "/" == base_path) return true;
  // A dot segment could climb out of the base's path on the server's side.
  if (path.find("/../") != std::string::npos || path.ends_with("/..") ||
      path.find("%2e") != std::string::npos || path.find("%2E") != std::string::npos)
    return false;
  return path.starts_with(base_path);
}

bool opener_allowed(std::string_view url) {
  Uri u = parse(url);
  if (!u) return false;
  std::string scheme = lower(g_uri_get_scheme(u.get()));
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

std::optional<std::string> scheme_link(const std::vector<std::string>& args,
                                       const std::vector<std::string>& schemes) {
  // The first entry is the program path, so two entries mean exactly one argument.
  if (args.size() != 2) return std::nullopt;
  Uri u(g_uri_parse(args[1].c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!u) return std::nullopt;
  std::string scheme = lower(g_uri_get_scheme(u.get()));
  for (const auto& s : schemes) {
    if (scheme == s) {
      // GLib allocates this text, so it is copied and then freed.
      char* text = g_uri_to_string(u.get());
      std::string link = text;
      g_free(text);
      return link;
    }
  }
  return std::nullopt;
}

}  // namespace tavro::host
