// The table of the built page's files, generated at build time from dist/ by
// tools/embed-assets: each file Brotli-compressed inside one blob.
#pragma once

#include <cstddef>
#include <span>

namespace tavro::host {

struct EmbeddedAsset {
  const char* path;  // begins with "/", sorted by bytes
  size_t offset;     // into the blob
  size_t size;       // compressed
  size_t original_size;
};

std::span<const EmbeddedAsset> embedded_assets();
const unsigned char* embedded_assets_blob();

}  // namespace tavro::host
