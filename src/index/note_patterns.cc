#include "index/note_patterns.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace tavro {

namespace {

struct Compiled {
  pcre2_code* code = nullptr;
};

Compiled compile(std::string_view text) {
  std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
      pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                   PCRE2_UTF | PCRE2_UCP, &error, &offset, context.get());
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::logic_error("note pattern does not compile: " +
                           std::string(reinterpret_cast<char*>(message)));
  }
  // Without JIT the interpreter gives the same matches, only slower.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return {code};
}

const Compiled& compiled(NotePattern pattern) {
  // Compiled together on first use (a function-local static, so safe under
  // concurrent first calls) and kept for the life of the process.
  static const std::array<Compiled, 5> all = [] {
    std::array<Compiled, 5> patterns;
    for (int i = 0; i < 5; ++i) patterns[i] = compile(note_pattern_text(NotePattern(i)));
    return patterns;
  }();
  return all[static_cast<size_t>(pattern)];
}

using MatchData = std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)>;

}  // namespace

std::string_view note_pattern_text(NotePattern pattern) {
  switch (pattern) {
    case NotePattern::fenced_code: return "(?s)```.*?```|~~~.*?~~~";
    case NotePattern::inline_code: return "`[^`\n]*`";
    case NotePattern::tag: return R"((?:^|[\s(>\[])#([A-Za-z_][\w/-]*))";
    case NotePattern::wiki_link: return R"(\[\[([^\]\n]+?)\]\])";
    case NotePattern::heading: return R"((?m)^#{1,6}\s+(.+?)\s*#*\s*$)";
  }
  return {};
}

void for_each_match(NotePattern pattern, std::string_view subject,
                    const std::function<bool(const PatternMatch&)>& each) {
  const Compiled& re = compiled(pattern);
  MatchData data(pcre2_match_data_create_from_pattern(re.code, nullptr), &pcre2_match_data_free);
  const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
  size_t start = 0;
  while (start <= subject.size()) {
    // The caller has checked the text once; each match need not check again.
    int rc = pcre2_match(re.code, bytes, subject.size(), start, PCRE2_NO_UTF_CHECK, data.get(),
                         nullptr);
    if (rc < 0) return;  // no further match, or a resource limit: stop quietly
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    PatternMatch match;
    match.whole = subject.substr(ov[0], ov[1] - ov[0]);
    if (rc > 1 && ov[2] != PCRE2_UNSET) match.group1 = subject.substr(ov[2], ov[3] - ov[2]);
    if (!each(match)) return;
    if (ov[1] > ov[0]) {
      start = ov[1];
    } else {
      // An empty match: step over one whole character.
      start = ov[1] + 1;
      while (start < subject.size() && (static_cast<unsigned char>(subject[start]) & 0xC0) == 0x80)
        ++start;
    }
  }
}

std::string replace_matches(NotePattern pattern, std::string_view subject,
                            std::string_view replacement) {
  std::string out;
  size_t copied = 0;
  for_each_match(pattern, subject, [&](const PatternMatch& m) {
    size_t at = static_cast<size_t>(m.whole.data() - subject.data());
    out.append(subject.substr(copied, at - copied)).append(replacement);
    copied = at + m.whole.size();
    return true;
  });
  out.append(subject.substr(copied));
  return out;
}

}  // namespace tavro
