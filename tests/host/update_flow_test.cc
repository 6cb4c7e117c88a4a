#include <gtest/gtest.h>

#include "fake_http_server.h"
#include "host/update_flow.h"
#include "minisign_signer.h"

using namespace tavro;
using namespace tavro::host;
using namespace tavro::testing;

namespace {

// Runs one step of the flow on the main loop and waits for its answer.
template <typename Step>
Result run_step(Step step) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  Result result = Result::fail("no answer within 5 s");
  guint limit = g_timeout_add_seconds(5, [](gpointer l) {
    g_main_loop_quit(static_cast<GMainLoop*>(l));
    return G_SOURCE_REMOVE;
  }, loop);
  bool answered = false;
  step([&](Result r) {
    result = std::move(r);
    answered = true;
    g_main_loop_quit(loop);
  });
  if (!answered) g_main_loop_run(loop);
  if (answered) g_source_remove(limit);
  g_main_loop_unref(loop);
  return result;
}

struct Fixture {
  Signer signer;
  FakeHttpServer server;
  const std::string archive = "tavro 1.1.0 archive";

  UpdateFlow flow(const std::string& signed_bytes) {
    std::string manifest = json{{"version", "1.1.0"},
                                {"notes", "Faster search"},
                                {"pub_date", "2026-12-01T00:00:00Z"},
                                {"url", server.url("/download/tavro.tar.gz")},
                                {"signature", b64(signer.sign(signed_bytes, true))}}
                               .dump();
    server.routes["/download/tavro.tar.gz"] = {200, {}, archive};
    std::string endpoint = server.url("/updater/{{target}}-{{arch}}.json");
    server.routes[update_manifest_url(endpoint).substr(server.url("").size())] = {200, {}, manifest};
    return UpdateFlow(UpdaterConfig{endpoint, b64(signer.public_key_file())}, "1.0.98");
  }
};

}  // namespace

TEST(UpdateFlow, a_signed_update_is_found_downloaded_and_verified_but_not_installed) {
  Fixture f;
  UpdateFlow flow = f.flow(f.archive);
  EXPECT_EQ(flow.install().error, "No verified update has been downloaded.");
  Result found = run_step([&](auto done) { flow.check(done); });
  ASSERT_FALSE(found.error) << *found.error;
  EXPECT_EQ(found.value["version"], "1.1.0");
  EXPECT_EQ(found.value["notes"], "Faster search");
  Result downloaded = run_step([&](auto done) { flow.download(done); });
  ASSERT_FALSE(downloaded.error) << *downloaded.error;
  EXPECT_EQ(downloaded.value["downloaded"], f.archive.size());
  EXPECT_EQ(flow.install().error, kInstallUnsupportedText);
}

TEST(UpdateFlow, a_download_that_does_not_match_its_signature_is_refused) {
  Fixture f;
  UpdateFlow flow = f.flow("another archive");
  ASSERT_FALSE(run_step([&](auto done) { flow.check(done); }).error);
  EXPECT_EQ(run_step([&](auto done) { flow.download(done); }).error,
            "the update does not match its signature");
  EXPECT_EQ(flow.install().error, "No verified update has been downloaded.");
}

TEST(UpdateFlow, without_an_endpoint_the_build_has_no_update_service) {
  UpdateFlow flow(UpdaterConfig{}, "1.0.98");
  Result found = run_step([&](auto done) { flow.check(done); });
  EXPECT_FALSE(found.error);
  EXPECT_EQ(found.value, (json{{"available", false}, {"noService", true}}));
  EXPECT_EQ(run_step([&](auto done) { flow.download(done); }).error,
            "No update is ready to install.");
}

TEST(UpdateFlow, an_unreachable_server_is_an_error_not_an_update) {
  Fixture f;
  UpdateFlow flow(UpdaterConfig{f.server.url("/missing/{{target}}.json"), ""}, "1.0.98");
  EXPECT_EQ(run_step([&](auto done) { flow.check(done); }).error,
            "the update server answered status 404");
}
