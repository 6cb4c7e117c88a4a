#include <gtest/gtest.h>

#include "host/minisign.h"
#include "host/updater.h"
#include "minisign_signer.h"

using namespace tavro;
using namespace tavro::host;
using namespace tavro::testing;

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
