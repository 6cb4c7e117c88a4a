// The page's HTTP fetch, limited to the team server, and the self-update,
// which checks a download's signature before anything else may use it.
#include <memory>

#include "host/framework_commands.h"
#include "host/http_client.h"
#include "host/update_flow.h"
#include "host/url_rules.h"

namespace tavro::host {

namespace {

// Accepts an object or an array of pairs; only the array can repeat a name. {"Accept":
// "text/plain"} and [["Accept", "text/plain"]] give the same list. Entries of another shape are
// dropped without an error.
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

// One flow, built at the first updater call, serves every later one, so check, download and
// install work on the same object.
UpdateFlow& update_flow(const DesktopApp& app) {
  static UpdateFlow flow(app.config.updater, app.config.version);
  return flow;
}

void answer(const std::shared_ptr<Reply>& reply, const Result& result) {
  if (result.error) reply->reject(*result.error);
  else reply->resolve(result.value);
}

}  // namespace

void http_fetch(DesktopApp& app, const Call& call) {
  HttpRequest request;
  request.url = text_arg(call, "url");
  if (!fetch_allowed(request.url, app.config.team_server_base))
    return call.reply->reject(std::string(kFetchRefusedText));
  request.method = text_arg(call, "method", "GET");
  request.headers = headers_arg(call.args);
  // A body that is not a string is left out, not converted.
  if (call.args.is_object() && call.args.contains("body") && call.args["body"].is_string())
    request.body = call.args["body"].get<std::string>();
  // The response arrives after this function has returned, so the callback holds its own copies of
  // the reply and the address.
  auto reply = call.reply;
  std::string url = request.url;
  http_send(request, [reply, url](HttpResponse response) {
    // Only a request that got no response is rejected; a status such as 404 resolves like any
    // other, and the page has to look at it.
    if (response.error) return reply->reject(*response.error);
    json headers = json::object();
    for (const auto& [name, value] : response.headers) {
      std::string key = name;
      for (auto& c : key) c = g_ascii_tolower(c);
      // Names are lower-cased first, so repeats meet under one key: "Vary: A" and "vary: B" become
      // "vary": "A, B".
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
  auto reply = call.reply;
  update_flow(app).check([reply](Result result) { answer(reply, result); });
}

void updater_download(DesktopApp& app, const Call& call) {
  auto reply = call.reply;
  update_flow(app).download([reply](Result result) { answer(reply, result); });
}

void updater_install(DesktopApp& app, const Call& call) { answer(call.reply, update_flow(app).install()); }

void updater_download_and_install(DesktopApp& app, const Call& call) {
  auto reply = call.reply;
  UpdateFlow& flow = update_flow(app);
  // The reference stays valid because the flow is a static object. Install runs only after a
  // download without error; otherwise the download's error is the answer.
  flow.download([reply, &flow](Result result) {
    answer(reply, result.error ? result : flow.install());
  });
}

}  // namespace tavro::host
