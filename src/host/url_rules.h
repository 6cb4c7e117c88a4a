// Which addresses the framework lets through, as plain decisions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::host {

// The program's own pages: the embedded page served by the asset scheme.
inline constexpr std::string_view kAssetScheme = "asset";
inline constexpr std::string_view kAppOrigin = "asset://localhost";
std::string app_page_url(std::string_view page);  // "index.html" -> asset://localhost/index.html
bool is_app_page(std::string_view uri);

// The page's HTTP fetch: an https address on the base's host and port whose
// path lies under the base's path.
bool fetch_allowed(std::string_view url, std::string_view base);
inline constexpr std::string_view kFetchRefusedText =
    "The page may fetch only https addresses under the team server's address.";

// Addresses the system opener is asked to open.
bool opener_allowed(std::string_view url);

// The URL-scheme plugin's one-argument rule: exactly one argument after the
// program path, parsing as a link of one of the schemes; answers the link in
// the parser's normal form.
std::optional<std::string> scheme_link(const std::vector<std::string>& args,
                                       const std::vector<std::string>& schemes);

}  // namespace tavro::host
