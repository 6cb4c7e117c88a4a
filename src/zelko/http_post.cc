#include "zelko/http_post.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

namespace tavro {

namespace {

using Clock = std::chrono::steady_clock;

// A reply head larger than this is not a Zelko reply.
constexpr size_t kMaxHeadBytes = 1 << 20;

class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

enum class Wait { ready, timed_out, failed };

// Waits for the socket until the deadline; poll takes at most INT_MAX ms at
// a time, so long windows are waited in pieces.
Wait wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Wait::timed_out;
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
    if (n > 0) return Wait::ready;
    if (n < 0 && errno != EINTR) return Wait::failed;
  }
}

bool connect_until(int fd, uint16_t port, Clock::time_point deadline) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
  if (errno != EINPROGRESS) return false;
  if (wait_for(fd, POLLOUT, deadline) != Wait::ready) return false;
  int error = 0;
  socklen_t size = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool send_until(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (errno == EAGAIN && wait_for(fd, POLLOUT, deadline) != Wait::ready) return false;
    } else {
      return false;
    }
  }
  return true;
}

enum class Read { more, closed, failed, timed_out };

// Appends what the socket has to `buffer`, waiting until the deadline.
Read read_some(int fd, std::string& buffer, Clock::time_point deadline) {
  for (;;) {
    char chunk[16384];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      buffer.append(chunk, static_cast<size_t>(n));
      return Read::more;
    }
    if (n == 0) return Read::closed;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return Read::failed;
    switch (wait_for(fd, POLLIN, deadline)) {
      case Wait::ready: break;
      case Wait::timed_out: return Read::timed_out;
      case Wait::failed: return Read::failed;
    }
  }
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lower(x) == lower(y);
         });
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

template <typename T>
std::optional<T> parse_number(std::string_view s, int base = 10) {
  T value{};
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

enum class Framing { none, length, chunked, until_close };

struct Head {
  int status = 0;
  Framing framing = Framing::until_close;
  size_t length = 0;
};

// Reads "HTTP/1.x NNN reason" and the header lines; nothing on a malformed head.
std::optional<Head> parse_head(std::string_view head) {
  size_t line_end = head.find("\r\n");
  std::string_view status_line = head.substr(0, line_end);
  if (status_line.substr(0, 7) != "HTTP/1." || status_line.size() < 12 || status_line[8] != ' ')
    return std::nullopt;
  auto status = parse_number<int>(status_line.substr(9, 3));
  if (!status || (status_line.size() > 12 && status_line[12] != ' ')) return std::nullopt;

  Head result;
  result.status = *status;
  std::optional<size_t> length;
  bool chunked = false;
  std::string_view rest = line_end == std::string_view::npos ? "" : head.substr(line_end + 2);
  while (!rest.empty()) {
    size_t end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view name = line.substr(0, colon);
    std::string_view value = trim_blanks(line.substr(colon + 1));
    if (equals_ignoring_case(name, "content-length")) {
      auto n = parse_number<size_t>(value);
      if (!n || (length && *length != *n)) return std::nullopt;
      length = n;
    } else if (equals_ignoring_case(name, "transfer-encoding")) {
      size_t comma = value.rfind(',');
      std::string_view last = trim_blanks(comma == std::string_view::npos ? value
                                                                          : value.substr(comma + 1));
      chunked = equals_ignoring_case(last, "chunked");
    }
  }
  bool bodiless = result.status == 204 || result.status == 304;
  if (bodiless) result.framing = Framing::none;
  else if (chunked) result.framing = Framing::chunked;
  else if (length) result.framing = Framing::length, result.length = *length;
  return result;
}

// Decodes a chunked body as its bytes arrive; `raw` keeps growing and `pos`
// marks what has been decoded.
class ChunkedDecoder {
 public:
  enum class State { need_more, done, malformed };

  State feed(const std::string& raw, std::string& out) {
    for (;;) {
      if (in_trailers_) {
        size_t end = raw.find("\r\n", pos_);
        if (end == std::string::npos) return State::need_more;
        bool empty_line = end == pos_;
        pos_ = end + 2;
        if (empty_line) return State::done;
        continue;
      }
      if (chunk_left_ == 0) {
        size_t end = raw.find("\r\n", pos_);
        if (end == std::string::npos) return State::need_more;
        std::string_view line(raw.data() + pos_, end - pos_);
        line = trim_blanks(line.substr(0, line.find(';')));
        auto size = parse_number<size_t>(line, 16);
        if (!size || *size > (SIZE_MAX >> 2)) return State::malformed;
        pos_ = end + 2;
        if (*size == 0) {
          in_trailers_ = true;
          continue;
        }
        chunk_left_ = *size + 2;  // the data and its closing CRLF
      }
      size_t available = raw.size() - pos_;
      if (available == 0) return State::need_more;
      size_t take = std::min(available, chunk_left_);
      size_t data = chunk_left_ > 2 ? std::min(take, chunk_left_ - 2) : 0;
      out.append(raw, pos_, data);
      pos_ += take;
      chunk_left_ -= take;
      if (chunk_left_ == 0 && raw.compare(pos_ - 2, 2, "\r\n") != 0) return State::malformed;
    }
  }

 private:
  size_t pos_ = 0;
  size_t chunk_left_ = 0;
  bool in_trailers_ = false;
};

PostOutcome read_body(int fd, const Head& head, std::string raw, Clock::time_point deadline,
                      std::string& body) {
  if (head.framing == Framing::none) return PostOutcome::replied;
  ChunkedDecoder chunks;
  for (;;) {
    switch (head.framing) {
      case Framing::length:
        if (raw.size() >= head.length) {
          body = raw.substr(0, head.length);
          return PostOutcome::replied;
        }
        break;
      case Framing::chunked:
        switch (chunks.feed(raw, body)) {
          case ChunkedDecoder::State::done: return PostOutcome::replied;
          case ChunkedDecoder::State::malformed: return PostOutcome::body_failed;
          case ChunkedDecoder::State::need_more: break;
        }
        break;
      default: break;
    }
    switch (read_some(fd, raw, deadline)) {
      case Read::more: break;
      case Read::closed:
        if (head.framing != Framing::until_close) return PostOutcome::body_failed;
        body = std::move(raw);
        return PostOutcome::replied;
      case Read::failed: return PostOutcome::body_failed;
      case Read::timed_out: return PostOutcome::body_timed_out;
    }
  }
}

std::string request_text(const PostRequest& request) {
  std::string text = "POST " + request.target + " HTTP/1.1\r\n";
  text += "Host: 127.0.0.1:" + std::to_string(request.port) + "\r\n";
  for (const auto& [name, value] : request.headers) text += name + ": " + value + "\r\n";
  text += "Accept: */*\r\nConnection: close\r\n";
  text += "Content-Length: " + std::to_string(request.body.size()) + "\r\n\r\n";
  text += request.body;
  return text;
}

}  // namespace

PostReply post_to_loopback(const PostRequest& request, std::chrono::milliseconds window) {
  PostReply reply;
  Clock::time_point head_deadline = Clock::now() + window;
  Socket socket;
  if (socket.fd() < 0 || !connect_until(socket.fd(), request.port, head_deadline) ||
      !send_until(socket.fd(), request_text(request), head_deadline))
    return reply;

  std::string raw;
  for (;;) {
    size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (raw.size() > kMaxHeadBytes || read_some(socket.fd(), raw, head_deadline) != Read::more)
        return reply;
      continue;
    }
    auto head = parse_head(std::string_view(raw).substr(0, end));
    if (!head) return reply;
    raw.erase(0, end + 4);
    // Interim replies (100 Continue and the like) precede the real one.
    if (head->status >= 100 && head->status < 200 && head->status != 101) continue;
    reply.status = head->status;
    reply.outcome = read_body(socket.fd(), *head, std::move(raw), Clock::now() + window, reply.body);
    return reply;
  }
}

}  // namespace tavro
