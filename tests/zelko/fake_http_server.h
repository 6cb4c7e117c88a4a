// A one-reply HTTP server on 127.0.0.1 for the Zelko call's tests: it reads
// each request, records it, writes the scripted bytes and then closes the
// connection, or holds it open to stall the client.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavro::testing {

// The reply as pieces, each sent after its pause.
struct ScriptedReply {
  struct Piece {
    std::chrono::milliseconds pause{0};
    std::string bytes;
  };
  std::vector<Piece> pieces;
  bool hold_open = false;  // keep the connection open after the pieces, until the server ends

  ScriptedReply(std::string bytes, bool hold = false) : pieces{{{}, std::move(bytes)}}, hold_open(hold) {}
  ScriptedReply(std::vector<Piece> parts, bool hold = false) : pieces(std::move(parts)), hold_open(hold) {}
};

inline std::string http_reply(int status, const std::string& body,
                              const std::string& content_type = "application/json") {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + content_type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class FakeHttpServer {
 public:
  // Answers each request with the bytes it gives, for servers whose replies
  // depend on the route or the body.
  using Responder = std::function<std::string(const std::string& request)>;

  explicit FakeHttpServer(ScriptedReply reply) : reply_(std::move(reply)) { start(); }
  explicit FakeHttpServer(Responder responder) : reply_(std::string()), responder_(std::move(responder)) {
    start();
  }
  // As above, but a request that `holds` picks gets no answer: its connection
  // stays open until the server ends, as a server busy with it would.
  using Holds = std::function<bool(const std::string& request)>;
  FakeHttpServer(Responder responder, Holds holds)
      : reply_(std::string()), responder_(std::move(responder)), holds_(std::move(holds)) {
    start();
  }
  ~FakeHttpServer() {
    stopping_ = true;
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
  }
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  uint16_t port() const { return port_; }

  std::vector<std::string> requests() {
    std::lock_guard lock(mu_);
    return requests_;
  }

 private:
  void start() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }

  void serve() {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string request = read_request(fd);
      {
        std::lock_guard lock(mu_);
        requests_.push_back(request);
      }
      if (holds_ && holds_(request)) {
        held_.push_back(fd);
        continue;
      }
      if (responder_) {
        std::string bytes = responder_(request);
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::close(fd);
        continue;
      }
      for (const auto& piece : reply_.pieces) {
        std::this_thread::sleep_for(piece.pause);
        ::send(fd, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL);
      }
      if (reply_.hold_open) held_.push_back(fd);
      else ::close(fd);
    }
  }

  static std::string read_request(int fd) {
    std::string raw;
    char chunk[4096];
    for (;;) {
      size_t end = raw.find("\r\n\r\n");
      if (end != std::string::npos) {
        size_t at = raw.find("Content-Length: ");
        size_t length = at == std::string::npos ? 0 : std::stoul(raw.substr(at + 16));
        if (raw.size() >= end + 4 + length) return raw;
      }
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return raw;
      raw.append(chunk, static_cast<size_t>(n));
    }
  }

  ScriptedReply reply_;
  Responder responder_;
  Holds holds_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::vector<int> held_;
  std::mutex mu_;
  std::vector<std::string> requests_;
};

// A loopback port that nothing listens on.
inline uint16_t unused_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace tavro::testing
