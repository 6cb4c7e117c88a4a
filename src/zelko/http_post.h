// A small HTTP/1.1 client for POSTs to a loopback port, with the two
// time-out windows the Zelko call needs: one for connecting, sending and the
// reply head, and a fresh one of the same length for the body.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavro {

enum class PostOutcome {
  replied,          // head and whole body read
  send_failed,      // refused, broken, malformed head, or no head in time
  body_failed,      // the body broke off or could not be framed
  body_timed_out,   // the body was not complete within its window
};

struct PostReply {
  PostOutcome outcome = PostOutcome::send_failed;
  int status = 0;
  std::string body;
};

struct PostRequest {
  uint16_t port = 0;
  std::string target;  // origin-form path, already percent-encoded
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Blocks the calling thread for at most about twice `window`.
PostReply post_to_loopback(const PostRequest& request, std::chrono::milliseconds window);

}  // namespace tavro
