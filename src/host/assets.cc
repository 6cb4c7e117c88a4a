#include "host/assets.h"

#include <algorithm>

#include <brotli/decode.h>

#include "host/embedded_assets.h"

namespace tavro::host {

namespace {

struct MimeRule {
  std::string_view ext;
  std::string_view type;
};

constexpr MimeRule kMimeTypes[] = {
    {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},          {".map", "application/json"},
    {".svg", "image/svg+xml"},              {".png", "image/png"},
    {".jpg", "image/jpeg"},                 {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},                  {".webp", "image/webp"},
    {".ico", "image/x-icon"},               {".woff", "font/woff"},
    {".woff2", "font/woff2"},               {".ttf", "font/ttf"},
    {".wasm", "application/wasm"},          {".txt", "text/plain; charset=utf-8"},
};

}  // namespace

std::optional<std::string> load_asset(std::string_view path) {
  if (path == "/" || path.empty()) path = "/index.html";
  auto table = embedded_assets();
  auto it = std::lower_bound(table.begin(), table.end(), path,
                             [](const EmbeddedAsset& a, std::string_view p) {
                               return std::string_view(a.path) < p;
                             });
  if (it == table.end() || std::string_view(it->path) != path) return std::nullopt;

  std::string out(it->original_size, '\0');
  size_t decoded = out.size();
  auto* dest = reinterpret_cast<uint8_t*>(out.data());
  if (BrotliDecoderDecompress(it->size, embedded_assets_blob() + it->offset, &decoded, dest) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != it->original_size)
    return std::nullopt;
  return out;
}

std::optional<std::string> check_embedded_page() {
  if (load_asset("/index.html")) return std::nullopt;
  return "the embedded page has no readable /index.html; build the page (web/) before the program";
}

std::string asset_mime_type(std::string_view path) {
  for (const auto& rule : kMimeTypes) {
    if (path.size() >= rule.ext.size() && path.ends_with(rule.ext)) return std::string(rule.type);
  }
  return "application/octet-stream";
}

}  // namespace tavro::host
