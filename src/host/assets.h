// Reading the built page out of the executable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavro::host {

// The decompressed bytes of the embedded file at a path such as
// "/index.html"; "/" means "/index.html". Nothing for a path not in the table
// or a broken entry.
std::optional<std::string> load_asset(std::string_view path);

// Nothing when the table holds the page "/index.html", else why not.
std::optional<std::string> check_embedded_page();

// The content type that the scheme answers for a file name.
std::string asset_mime_type(std::string_view path);

}  // namespace tavro::host
