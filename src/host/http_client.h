// One HTTP exchange on the main loop, for the page's fetch and the updater.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavro::host {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HeaderList headers;
  std::optional<std::string> body;
  // Off for the page's fetch: a redirect could lead outside its scope.
  bool follow_redirects = false;
  unsigned timeout_seconds = 30;
};

struct HttpResponse {
  int status = 0;
  std::string reason;
  HeaderList headers;
  std::string body;
  std::optional<std::string> error;  // set when no response arrived
};

// Sends the request and calls `done` on the main thread with the outcome.
void http_send(const HttpRequest& request, std::function<void(HttpResponse)> done);

}  // namespace tavro::host
