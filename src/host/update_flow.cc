/*
 * Carries an update from the manifest request to a checked download held in memory. `check` fills
 * `pending_`, `download` needs it and fills `verified_`, and `install` looks only at `verified_`.
 * Both requests finish in callbacks that hold a bare `this`, so the object must outlive any
 * exchange under way.
 */
#include "host/update_flow.h"

#include "host/http_client.h"

namespace tavro::host {

void UpdateFlow::check(std::function<void(Result)> done) {
  if (config_.endpoint.empty()) {
    pending_.reset();
    verified_.reset();
    // A build without an update service cannot tell whether a newer version
    // exists, so it says so rather than answering that none does.
    return done(Result(json{{"available", false}, {"noService", true}}));
  }
  HttpRequest request;
  request.url = update_manifest_url(config_.endpoint);
  request.follow_redirects = true;
  request.headers = {{"Accept", "application/json"}};
  http_send(request, [this, done](HttpResponse response) {
    // Failed checks return before touching the state, so an update found earlier stays available
    // for download.
    if (response.error) return done(Result::fail("the update check failed: " + *response.error));
    if (response.status == 204) {
      pending_.reset();
      verified_.reset();
      return done(Result(update_answer(std::nullopt)));
    }
    if (response.status != 200)
      return done(Result::fail("the update server answered status " +
                               std::to_string(response.status)));
    // Parsing without exceptions turns malformed JSON into a discarded value. That is not an
    // object, so `read_update_manifest` refuses it with its own text.
    auto read = read_update_manifest(json::parse(response.body, nullptr, false), current_);
    if (auto* bad = std::get_if<std::string>(&read)) return done(Result::fail(*bad));
    pending_ = std::get<std::optional<UpdateInfo>>(read);
    // Bytes verified earlier belong to the previous find, so each completed check drops them.
    verified_.reset();
    done(Result(update_answer(pending_)));
  });
}

void UpdateFlow::download(std::function<void(Result)> done) {
  if (!pending_) return done(Result::fail("No update is ready to install."));
  HttpRequest request;
  request.url = pending_->url;
  request.follow_redirects = true;
  request.timeout_seconds = 600;
  // The callback works on a copy, because another check may replace `pending_` during the
  // download. The bytes are thus checked against the signature that came with their own address.
  UpdateInfo update = *pending_;
  http_send(request, [this, update, done](HttpResponse response) {
    if (response.error) return done(Result::fail("the update download failed: " + *response.error));
    if (response.status != 200)
      return done(Result::fail("the update download answered status " +
                               std::to_string(response.status)));
    if (auto bad = verify_update(response.body, update, config_)) return done(Result::fail(*bad));
    // The size is read before the move, which leaves the body's content unspecified.
    size_t size = response.body.size();
    verified_ = std::move(response.body);
    done(Result(json{{"downloaded", size}}));
  });
}

Result UpdateFlow::install() const {
  if (!verified_) return Result::fail("No verified update has been downloaded.");
  return Result::fail(kInstallUnsupportedText);
}

}  // namespace tavro::host
