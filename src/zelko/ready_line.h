// Reading the Zelko child's output: lines from a pipe, and the ready line
// by which the server announces its port and token.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "zelko/connection.h"

namespace tavro {

// "TAVRO_ZELKO_READY <port> <token>", trimmed first; further words are
// ignored. Nothing when the line is not a valid ready line.
std::optional<ZelkoConnection> parse_ready_line(std::string_view line);

// Unicode white space, as the ready line and the environment rules trim it.
std::string_view trim_white_space(std::string_view text);

bool valid_utf8(std::string_view text);

// Buffered line reading from a pipe that this reader owns and closes.
class PipeLineReader {
 public:
  enum class Status { line, ended, timed_out };

  explicit PipeLineReader(int fd);
  ~PipeLineReader();
  PipeLineReader(PipeLineReader&& other) noexcept;
  PipeLineReader(const PipeLineReader&) = delete;
  PipeLineReader& operator=(const PipeLineReader&) = delete;
  PipeLineReader& operator=(PipeLineReader&&) = delete;

  // The next line without its "\n" or "\r\n"; a last line without a line
  // break still counts. `ended` at the end of the stream or on a read error.
  Status next(std::string& line,
              std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

 private:
  int fd_;
  std::string buffer_;
  bool at_end_ = false;
};

}  // namespace tavro
