#include <gtest/gtest.h>

#include <sodium.h>

#include "host/minisign.h"
#include "host/updater.h"

using namespace tavro;
using namespace tavro::host;

namespace {

std::string b64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

// A minisign key pair and signatures made the way minisign makes them.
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

}  // namespace

TEST(Minisign, both_signature_forms_verify_with_their_key) {
  Signer signer;
  const std::string data = "the update archive";
  EXPECT_EQ(minisign_verify(data, signer.sign(data, true), signer.public_key_file()), std::nullopt);
  EXPECT_EQ(minisign_verify(data, signer.sign(data, false), signer.public_key_file()), std::nullopt);
}

TEST(Minisign, anything_changed_is_refused) {
  Signer signer, other;
  const std::string data = "the update archive";
  std::string sig = signer.sign(data, true);
  EXPECT_EQ(minisign_verify(data + "!", sig, signer.public_key_file()),
            "the update does not match its signature");

  std::string changed_comment = sig;
  changed_comment.replace(changed_comment.find("tavro.tar.gz"), 5, "evil!");
  EXPECT_EQ(minisign_verify(data, changed_comment, signer.public_key_file()),
            "the trusted comment of the update signature was changed");

  other.key_id = signer.key_id;
  EXPECT_EQ(minisign_verify(data, sig, other.public_key_file()),
            "the update does not match its signature");
  other.key_id = "ABCDEFGH";
  EXPECT_EQ(minisign_verify(data, sig, other.public_key_file()),
            "the update was signed with another key");

  EXPECT_NE(minisign_verify(data, "", signer.public_key_file()), std::nullopt);
  EXPECT_NE(minisign_verify(data, sig, "untrusted comment: x\nnot base64\n"), std::nullopt);
  std::string no_global = sig.substr(0, sig.rfind('\n', sig.size() - 2) + 1);
  EXPECT_NE(minisign_verify(data, no_global, signer.public_key_file()), std::nullopt);
}

TEST(Updater, a_download_is_checked_against_the_configured_key) {
  Signer signer;
  UpdaterConfig config{"https://updates.example/{{target}}-{{arch}}.json",
                       b64(signer.public_key_file())};
  UpdateInfo update;
  update.signature = b64(signer.sign("archive", true));
  EXPECT_EQ(verify_update("archive", update, config), std::nullopt);
  EXPECT_EQ(verify_update("archive, changed", update, config),
            "the update does not match its signature");
  EXPECT_NE(verify_update("archive", update, UpdaterConfig{config.endpoint, ""}), std::nullopt);
}
