// Checking an update against its minisign signature (Ed25519) before anything
// of it is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavro::host {

// Verifies `data` against `signature_file`, the text of a minisign .sig file,
// with `public_key_file`, the text of a minisign public key file. Both the
// signature of the data and the global signature over the trusted comment
// must hold. Answers nothing when they do, else why not.
std::optional<std::string> minisign_verify(std::string_view data, std::string_view signature_file,
                                           std::string_view public_key_file);

// Base64 as the update manifests carry the key and signature files.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tavro::host
