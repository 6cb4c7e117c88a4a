// The page's HTTP fetch, limited to the team server, and the self-update,
// which checks a download's signature before anything else may use it.
#include <memory>
#include <optional>

#include "host/framework_commands.h"
#include "host/http_client.h"
#include "host/updater.h"
#include "host/url_rules.h"

namespace tavro::host {

namespace {

HeaderList headers_arg(const json& args) {
  HeaderList out;
  auto it = args.is_object() ? args.find("headers") : args.end();
  if (!args.is_object() || it == args.end()) return out;
  if (it->is_object()) {
    for (const auto& [name, value] : it->items())
      if (value.is_string()) out.emplace_back(name, value.get<std::string>());
  } else if (it->is_array()) {
    for (const auto& pair : *it)
      if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
        out.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return out;
}

// The update found by the last check and, once downloaded and verified, its
// bytes. Main thread only.
struct UpdaterState {
  std::optional<UpdateInfo> pending;
  std::optional<std::string> verified;
};

UpdaterState& updater_state() {
  static UpdaterState state;
  return state;
}

void download_verified(DesktopApp& app, std::function<void(std::optional<std::string>)> done) {
  auto& state = updater_state();
  if (!state.pending) return done("No update is ready to install.");
  UpdateInfo update = *state.pending;
  HttpRequest request;
  request.url = update.url;
  request.follow_redirects = true;
  request.timeout_seconds = 600;
  const UpdaterConfig& config = app.config.updater;
  http_send(request, [update, config, done](HttpResponse response) {
    if (response.error) return done("the update download failed: " + *response.error);
    if (response.status != 200)
      return done("the update download answered status " + std::to_string(response.status));
    if (auto bad = verify_update(response.body, update, config)) return done(*bad);
    updater_state().verified = std::move(response.body);
    done(std::nullopt);
  });
}

}  // namespace

void http_fetch(DesktopApp& app, const Call& call) {
  HttpRequest request;
  request.url = text_arg(call, "url");
  if (!fetch_allowed(request.url, app.config.team_server_base))
    return call.reply->reject(std::string(kFetchRefusedText));
  request.method = text_arg(call, "method", "GET");
  request.headers = headers_arg(call.args);
  if (call.args.is_object() && call.args.contains("body") && call.args["body"].is_string())
    request.body = call.args["body"].get<std::string>();
  auto reply = call.reply;
  std::string url = request.url;
  http_send(request, [reply, url](HttpResponse response) {
    if (response.error) return reply->reject(*response.error);
    json headers = json::object();
    for (const auto& [name, value] : response.headers) {
      std::string key = name;
      for (auto& c : key) c = g_ascii_tolower(c);
      std::string joined = headers.contains(key) ? headers[key].get<std::string>() + ", " : "";
      headers[key] = joined + value;
    }
    reply->resolve(json{{"body", response.body},
                        {"headers", headers},
                        {"status", response.status},
                        {"statusText", response.reason},
                        {"url", url}});
  });
}

void updater_check(DesktopApp& app, const Call& call) {
  const UpdaterConfig& config = app.config.updater;
  if (config.endpoint.empty()) {
    updater_state() = {};
    return call.reply->resolve(update_answer(std::nullopt));
  }
  HttpRequest request;
  request.url = update_manifest_url(config.endpoint);
  request.follow_redirects = true;
  request.headers = {{"Accept", "application/json"}};
  auto reply = call.reply;
  std::string current = app.config.version;
  http_send(request, [reply, current](HttpResponse response) {
    if (response.error) return reply->reject("the update check failed: " + *response.error);
    if (response.status == 204) {
      updater_state() = {};
      return reply->resolve(update_answer(std::nullopt));
    }
    if (response.status != 200)
      return reply->reject("the update server answered status " + std::to_string(response.status));
    auto read = read_update_manifest(json::parse(response.body, nullptr, false), current);
    if (auto* bad = std::get_if<std::string>(&read)) return reply->reject(*bad);
    auto update = std::get<std::optional<UpdateInfo>>(read);
    updater_state() = {update, std::nullopt};
    reply->resolve(update_answer(update));
  });
}

void updater_download(DesktopApp& app, const Call& call) {
  auto reply = call.reply;
  download_verified(app, [reply](std::optional<std::string> error) {
    if (error) return reply->reject(*error);
    reply->resolve(json{{"downloaded", updater_state().verified->size()}});
  });
}

void updater_install(DesktopApp&, const Call& call) {
  if (!updater_state().verified)
    return call.reply->reject("No verified update has been downloaded.");
  call.reply->reject(kInstallUnsupportedText);
}

void updater_download_and_install(DesktopApp& app, const Call& call) {
  auto reply = call.reply;
  download_verified(app, [reply](std::optional<std::string> error) {
    reply->reject(error ? *error : std::string(kInstallUnsupportedText));
  });
}

}  // namespace tavro::host
