#include "zelko/call.h"

#include <algorithm>
#include <chrono>

#include "zelko/connection.h"
#include "zelko/http_post.h"
#include "zelko/timings.h"

namespace tavro {

namespace {

constexpr std::string_view kOrigin = "http://127.0.0.1:";

// The bytes that may not stand in a URL path: controls, blanks, the
// delimiters of query and fragment (so a route never turns into either), and
// everything outside ASCII.
bool escaped_in_path(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' ||
         c == '`' || c == '{' || c == '}';
}

// Control characters would split or forge header lines.
bool valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7F;
  });
}

std::chrono::milliseconds call_window(uint64_t seconds) {
  // Longer than any caller asks for, and far from overflowing the clock.
  constexpr uint64_t kMaxSeconds = uint64_t{1} << 31;
  auto per_second = zelko_timings().call_second;
  return per_second * static_cast<int64_t>(std::min(seconds, kMaxSeconds));
}

ZelkoCallResult fail(std::string text) { return {nullptr, std::move(text)}; }

ZelkoCallResult read_reply(const json& reply) {
  if (reply.is_object()) {
    auto ok = reply.find("ok");
    if (ok != reply.end() && ok->is_boolean() && ok->get<bool>()) {
      auto data = reply.find("data");
      return {data == reply.end() ? json(nullptr) : *data, std::nullopt};
    }
    auto error = reply.find("error");
    if (error != reply.end() && error->is_string()) return fail(error->get<std::string>());
  }
  return fail("zelko error");
}

}  // namespace

std::string zelko_route_url(uint16_t port, std::string_view route) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = std::string(kOrigin) + std::to_string(port) + "/";
  for (char ch : route) {
    auto c = static_cast<unsigned char>(ch);
    if (escaped_in_path(c)) {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    } else {
      url += ch;
    }
  }
  return url;
}

ZelkoCallResult zelko_call(std::string_view route, const json& params, uint64_t timeout_seconds) {
  auto connection = zelko_connection();
  if (!connection) return fail("zelko not running");

  std::string url = zelko_route_url(connection->port, route);
  PostRequest request;
  request.port = connection->port;
  request.target = url.substr(url.find('/', kOrigin.size()));
  std::string authorization = "Bearer " + connection->token;
  if (!valid_header_value(authorization)) return fail("builder error");
  request.headers = {{"Authorization", authorization}, {"Content-Type", "application/json"}};
  try {
    request.body = params.dump();
  } catch (const json::exception&) {
    return fail("builder error");  // a text that is not UTF-8
  }

  PostReply reply = post_to_loopback(request, call_window(timeout_seconds));
  switch (reply.outcome) {
    case PostOutcome::send_failed: return fail("error sending request for url (" + url + ")");
    case PostOutcome::body_timed_out: return fail("error decoding response body");
    case PostOutcome::body_failed: return fail("error decoding response body for url (" + url + ")");
    case PostOutcome::replied: break;
  }
  json parsed = json::parse(reply.body, nullptr, false);
  if (parsed.is_discarded()) return fail("error decoding response body for url (" + url + ")");
  return read_reply(parsed);
}

}  // namespace tavro
