/*
 * Splits the key text and the signature text into lines, decodes their base64 payloads and makes
 * two Ed25519 checks with the same public key. The first covers the data or its hash, the second
 * the signature bytes followed by the trusted comment. The steps run in a fixed order and the
 * first failure returns its text, so an empty answer means that both checks held. Nothing is kept
 * between calls.
 */
#include "host/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace tavro::host {

namespace {

constexpr size_t kKeyIdSize = 8;

// The views point into `text`, which must outlive them. A trailing newline adds no empty last
// line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The base64 line of a key or signature file: the first line that is not a
// comment.
std::optional<std::string> payload_line(const std::vector<std::string_view>& lines, size_t& at) {
  for (; at < lines.size(); ++at) {
    if (lines[at].starts_with("untrusted comment:") || lines[at].empty()) continue;
    // The step past the payload happens even when decoding fails. After a signature's payload,
    // `at` therefore stands on the line where the trusted comment is expected.
    return base64_decode(lines[at++]);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
  if (sodium_init() < 0) return std::nullopt;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  // Four base64 characters carry three bytes, so this is an upper bound that `len` later trims:
  // 100 characters reserve 78 bytes, and a 74-byte signature payload fills 74 of them.
  std::string out(text.size() * 3 / 4 + 3, '\0');
  size_t len = 0;
  // Line breaks inside the text are skipped. With no end pointer given, any other character
  // outside the alphabet fails the whole decoding instead of ending it early.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), "\r\n", &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

std::optional<std::string> minisign_verify(std::string_view data, std::string_view signature_file,
                                           std::string_view public_key_file) {
  if (sodium_init() < 0) return "the signature library could not start";

  auto key_lines = lines_of(public_key_file);
  size_t at = 0;
  auto key = payload_line(key_lines, at);
  // The payload is a two-letter algorithm, the key id and the key: 2 + 8 + 32 = 42 bytes. The
  // fixed size makes the offsets used further down valid.
  if (!key || key->size() != 2 + kKeyIdSize + crypto_sign_PUBLICKEYBYTES || key->substr(0, 2) != "Ed")
    return "the update public key is not a minisign public key";

  auto sig_lines = lines_of(signature_file);
  at = 0;
  auto sig = payload_line(sig_lines, at);
  if (!sig || sig->size() != 2 + kKeyIdSize + crypto_sign_BYTES)
    return "the update signature is not a minisign signature";
  if (at >= sig_lines.size() || !sig_lines[at].starts_with("trusted comment: "))
    return "the update signature has no trusted comment";
  std::string_view trusted = sig_lines[at].substr(std::strlen("trusted comment: "));
  auto global = at + 1 < sig_lines.size() ? base64_decode(sig_lines[at + 1]) : std::nullopt;
  if (!global || global->size() != crypto_sign_BYTES)
    return "the update signature has no global signature";

  std::string algorithm = sig->substr(0, 2);
  // The id sits at offset 2 in both payloads. It only gives a clearer message for a wrong key; the
  // signature checks below decide.
  if (sig->compare(2, kKeyIdSize, *key, 2, kKeyIdSize) != 0)
    return "the update was signed with another key";

  const auto* pk = reinterpret_cast<const unsigned char*>(key->data() + 2 + kKeyIdSize);
  const auto* signature = reinterpret_cast<const unsigned char*>(sig->data() + 2 + kKeyIdSize);
  std::string message;
  if (algorithm == "ED") {
    // Signatures of large files sign the BLAKE2b-512 hash of the file.
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), nullptr, 0);
    message.assign(reinterpret_cast<char*>(hash), sizeof hash);
  } else if (algorithm == "Ed") {
    message.assign(data);
  } else {
    return "the update signature uses an unknown algorithm";
  }
  if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size(), pk) != 0)
    return "the update does not match its signature";

  // The global signature covers the 64 raw signature bytes and then the comment without its prefix
  // or line ending. This ties the comment to this one signature, so a comment taken from another
  // file fails.
  std::string signed_comment(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
  signed_comment.append(trusted);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), pk) != 0)
    return "the trusted comment of the update signature was changed";
  return std::nullopt;
}

}  // namespace tavro::host
