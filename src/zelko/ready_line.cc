/*
 * Turns the bytes of a pipe into lines and reads the port and token from a ready line.
 * PipeLineReader gathers chunks in a buffer and hands out one line per call; parse_ready_line then
 * trims such a line, checks the marker and splits the rest into words. The helpers step through
 * the text as UTF-8, so callers check a line with valid_utf8 first.
 */
#include "zelko/ready_line.h"

#include <glib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

namespace tavro {

namespace {

constexpr std::string_view kMarker = "TAVRO_ZELKO_READY ";
constexpr size_t kBufferBytes = 8192;

// U+0085 is white space too, though GLib files it as a control.
bool is_white(gunichar c) { return g_unichar_isspace(c) || c == 0x85; }

size_t white_prefix(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const char* p = text.data() + at;
    gunichar c = g_utf8_get_char_validated(p, static_cast<gssize>(text.size() - at));
    // GLib answers -1 for a malformed sequence and -2 for one cut short; both end the white space.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) || !is_white(c)) break;
    at = static_cast<size_t>(g_utf8_next_char(p) - text.data());
  }
  return at;
}

// Counts bytes, not characters: "ab" followed by U+00A0 gives 2.
size_t white_suffix(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    const char* start = g_utf8_find_prev_char(text.data(), text.data() + end);
    if (start == nullptr) break;
    gunichar c = g_utf8_get_char_validated(start, static_cast<gssize>(text.data() + end - start));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) || !is_white(c)) break;
    end = static_cast<size_t>(start - text.data());
  }
  return text.size() - end;
}

std::vector<std::string_view> split_white(std::string_view text) {
  std::vector<std::string_view> words;
  for (;;) {
    text.remove_prefix(white_prefix(text));
    if (text.empty()) return words;
    size_t end = 0;
    while (end < text.size() && white_prefix(text.substr(end)) == 0) {
      end = static_cast<size_t>(g_utf8_next_char(text.data() + end) - text.data());
    }
    // The step trusts the lead byte, so a three-byte character cut to its first byte would put the
    // end 2 past the text.
    end = std::min(end, text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

// Decimal 0 to 65535 with an optional leading "+", nothing else.
std::optional<uint16_t> parse_port(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    // Checked after each digit, so the value never exceeds 655359 and a long run of digits cannot
    // overflow.
    if (value > 65535) return std::nullopt;
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

bool valid_utf8(std::string_view text) {
  return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

std::string_view trim_white_space(std::string_view text) {
  text.remove_prefix(white_prefix(text));
  text.remove_suffix(white_suffix(text));
  return text;
}

std::optional<ZelkoConnection> parse_ready_line(std::string_view line) {
  // The marker ends in a space, so once trimmed a line with the marker alone no longer matches.
  // "TAVRO_ZELKO_READY +8080 abc x" gives port 8080 and token "abc".
  line = trim_white_space(line);
  if (line.size() < kMarker.size() || line.substr(0, kMarker.size()) != kMarker)
    return std::nullopt;
  auto words = split_white(line.substr(kMarker.size()));
  if (words.size() < 2) return std::nullopt;
  auto port = parse_port(words[0]);
  if (!port) return std::nullopt;
  return ZelkoConnection{*port, std::string(words[1])};
}

PipeLineReader::PipeLineReader(int fd) : fd_(fd) {}

PipeLineReader::~PipeLineReader() {
  if (fd_ >= 0) ::close(fd_);
}

PipeLineReader::PipeLineReader(PipeLineReader&& other) noexcept
    : fd_(other.fd_), buffer_(std::move(other.buffer_)), at_end_(other.at_end_) {
  // The source gives up the descriptor, or both destructors would close it.
  other.fd_ = -1;
}

PipeLineReader::Status PipeLineReader::next(
    std::string& line, std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    // Buffered lines go out before the deadline is looked at, so one already read is returned even
    // when time is up.
    if (size_t end = buffer_.find('\n'); end != std::string::npos) {
      size_t cut = (end > 0 && buffer_[end - 1] == '\r') ? end - 1 : end;
      line.assign(buffer_, 0, cut);
      buffer_.erase(0, end + 1);
      return Status::line;
    }
    if (at_end_ || fd_ < 0) {
      if (buffer_.empty()) return Status::ended;
      // The unfinished last line empties the buffer, so the next call reports the end.
      line = std::move(buffer_);
      buffer_.clear();
      return Status::line;
    }
    if (deadline) {
      // Rounded up, so 0.3 ms left still waits 1 ms instead of counting as timed out.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(
                      *deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) return Status::timed_out;
      pollfd p{fd_, POLLIN, 0};
      int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
      // Neither case ends the call: the loop works out the time left again, which also serves
      // waits longer than INT_MAX milliseconds.
      if (n == 0 || (n < 0 && errno == EINTR)) continue;
      if (n < 0) {
        at_end_ = true;
        continue;
      }
    }
    char chunk[kBufferBytes];
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) at_end_ = true;
  }
}

}  // namespace tavro
