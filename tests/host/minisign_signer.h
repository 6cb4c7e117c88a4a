// Minisign keys and signatures made the way minisign makes them, for tests.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace tavro::testing {

inline std::string b64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

struct Signer {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  std::string key_id = "\x01\x02\x03\x04\x05\x06\x07\x08";

  Signer() {
    EXPECT_EQ(sodium_init() >= 0, true);
    crypto_sign_keypair(pk, sk);
  }

  std::string public_key_file() const {
    return "untrusted comment: minisign public key\n" +
           b64("Ed" + key_id + std::string(reinterpret_cast<const char*>(pk), sizeof pk)) + "\n";
  }

  std::string sign(const std::string& data, bool prehashed,
                   const std::string& trusted = "timestamp:1700000000\tfile:tavro.tar.gz") const {
    std::string message = data;
    if (prehashed) {
      unsigned char hash[crypto_generichash_BYTES_MAX];
      crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()),
                         data.size(), nullptr, 0);
      message.assign(reinterpret_cast<char*>(hash), sizeof hash);
    }
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), sk);
    std::string sig_text(reinterpret_cast<char*>(sig), sizeof sig);
    std::string global_message = sig_text + trusted;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr,
                         reinterpret_cast<const unsigned char*>(global_message.data()),
                         global_message.size(), sk);
    return "untrusted comment: signature from minisign secret key\n" +
           b64(std::string(prehashed ? "ED" : "Ed") + key_id + sig_text) + "\ntrusted comment: " +
           trusted + "\n" + b64(std::string(reinterpret_cast<char*>(global), sizeof global)) + "\n";
  }
};


}  // namespace tavro::testing
