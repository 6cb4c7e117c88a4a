#include "index/code_spans.h"

#include <cstdint>
#include <cstring>

namespace tavro {

namespace {

constexpr size_t npos = std::string::npos;

// Bit 7 of each byte of the mask is set where `eight` holds `c`; a byte
// above one that holds it may be flagged as well.
uint64_t bytes_equal(uint64_t eight, char c) {
  constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
  uint64_t v = eight ^ (ones * static_cast<unsigned char>(c));
  return (v - ones) & ~v & highs;
}

uint64_t load8(const char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, 8);
  return eight;
}

// Where three of `c` in a row start, at or after `from`. Eight starts are
// ruled out at a time: a note holds many single backticks of inline code,
// and stopping at each one would cost more than the rest of the scan.
size_t find_fence(const std::string& text, size_t from, char c) {
  const char* s = text.data();
  size_t n = text.size();
  for (; from + 10 <= n; from += 8) {
    uint64_t runs = bytes_equal(load8(s + from), c) & bytes_equal(load8(s + from + 1), c) &
                    bytes_equal(load8(s + from + 2), c);
    if (runs == 0) continue;
    // A candidate: the eight starts are checked one by one.
    for (size_t at = from; at < from + 8; ++at)
      if (s[at] == c && s[at + 1] == c && s[at + 2] == c) return at;
  }
  for (; from + 3 <= n; ++from)
    if (s[from] == c && s[from + 1] == c && s[from + 2] == c) return from;
  return npos;
}

// Copies the text kept between matches down over the blanked ones: a blank
// is no longer than any match, so the writing never passes the reading.
class InPlaceBlanks {
 public:
  explicit InPlaceBlanks(std::string& text) : text_(text), out_(text.data()) {}

  void blank(size_t begin, size_t end) {
    std::memmove(out_, text_.data() + kept_, begin - kept_);
    out_ += begin - kept_;
    *out_++ = ' ';
    kept_ = end;
  }

  // The scan may read from here on: the text not yet rewritten.
  size_t unread() const { return kept_; }

  ~InPlaceBlanks() {
    size_t rest = text_.size() - kept_;
    std::memmove(out_, text_.data() + kept_, rest);
    text_.resize(static_cast<size_t>(out_ - text_.data()) + rest);
  }

 private:
  std::string& text_;
  char* out_;
  size_t kept_ = 0;
};

// "```" to the next "```", or "~~~" to the next "~~~", across lines; the
// leftmost start that closes wins.
void blank_fences(std::string& text) {
  InPlaceBlanks blanks(text);
  size_t backticks = find_fence(text, 0, '`'), tildes = find_fence(text, 0, '~');
  while (backticks != npos || tildes != npos) {
    bool backtick = backticks < tildes;
    size_t start = backtick ? backticks : tildes;
    char c = backtick ? '`' : '~';
    size_t close = find_fence(text, start + 3, c);
    if (close == npos) {
      // Unclosed: no later fence of this kind closes either.
      (backtick ? backticks : tildes) = npos;
      continue;
    }
    blanks.blank(start, close + 3);
    size_t from = blanks.unread();
    if (backticks != npos) backticks = find_fence(text, from, '`');
    if (tildes != npos) tildes = tildes >= from ? tildes : find_fence(text, from, '~');
  }
}

// A backtick, then anything but backticks and line feeds, then a backtick.
void blank_inline_spans(std::string& text) {
  InPlaceBlanks blanks(text);
  const char* s = text.data();
  size_t n = text.size();
  const void* hit = std::memchr(s, '`', n);
  while (hit != nullptr) {
    size_t start = static_cast<size_t>(static_cast<const char*>(hit) - s);
    size_t stop = start + 1;
    while (stop < n && s[stop] != '`' && s[stop] != '\n') ++stop;
    if (stop == n) break;  // no backtick after this one
    if (s[stop] == '`') {
      blanks.blank(start, stop + 1);
      ++stop;
    }
    hit = stop < n ? std::memchr(s + stop, '`', n - stop) : nullptr;
  }
}

}  // namespace

void blank_out_code(std::string& text) {
  blank_fences(text);
  blank_inline_spans(text);
}

}  // namespace tavro
