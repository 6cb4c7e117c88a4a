#include "index/index_answer.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

namespace tavro {

namespace {

// JSON's escapes in the writer's own forms: the short ones where they exist,
// else \u00xx in lower case; every other byte as it is (the texts of an
// index are valid UTF-8).
void append_string(std::string& out, std::string_view text) {
  out.push_back('"');
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char escaped[7];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out += escaped;
      }
    }
  }
  out.append(text.substr(plain));
  out.push_back('"');
}

// Digits written straight into the answer: a temporary text per number
// would be one allocation per note and per tag.
void append_count(std::string& out, uint64_t value) {
  char digits[20];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

void append_key(std::string& out, std::string_view key) {
  append_string(out, key);
  out.push_back(':');
}

// `[a,b,...]`, each item written by `append_item`.
template <typename List, typename AppendItem>
void append_array(std::string& out, const List& list, AppendItem&& append_item) {
  out.push_back('[');
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_item(out, list[i]);
  }
  out.push_back(']');
}

template <typename Record>
using TextMember = std::pair<std::string_view, std::string Record::*>;

// `{"key":"text",...` for the text members of `record`, in the answer's
// order; the record stays open for the members that follow.
template <typename Record, size_t N>
void open_record(std::string& out, const Record& record, const TextMember<Record> (&members)[N]) {
  char separator = '{';
  for (const auto& [key, member] : members) {
    out.push_back(separator);
    separator = ',';
    append_key(out, key);
    append_string(out, record.*member);
  }
}

constexpr TextMember<NoteEntry> kEntryTexts[] = {
    {"path", &NoteEntry::path}, {"base", &NoteEntry::base}, {"name", &NoteEntry::name},
    {"title", &NoteEntry::title}, {"dir", &NoteEntry::dir},   {"rel", &NoteEntry::rel}};

constexpr TextMember<NoteSummary> kSummaryTexts[] = {
    {"path", &NoteSummary::path}, {"title", &NoteSummary::title}, {"base", &NoteSummary::base}};

void append_entry(std::string& out, const NoteEntry& entry) {
  open_record(out, entry, kEntryTexts);
  out += ",\"tags\":";
  append_array(out, entry.tags, append_string);
  out += ",\"size\":";
  append_count(out, entry.size);
  // The library's own number form (shortest round trip, ".0" on whole
  // numbers, null when not finite).
  out += ",\"mtime\":";
  out += ordered_json(entry.mtime).dump();
  out.push_back('}');
}

void append_summary(std::string& out, const NoteSummary& summary) {
  open_record(out, summary, kSummaryTexts);
  out.push_back('}');
}

void append_tag(std::string& out, const TagCount& row) {
  out += "{\"tag\":";
  append_string(out, row.tag);
  out += ",\"count\":";
  append_count(out, row.count);
  out.push_back('}');
}

// Near the final length, so that a long answer is written into one buffer.
size_t expected_length(const NotesIndex& index) {
  size_t length = 256 + index.root.size();
  for (const auto& e : index.files) {
    length += 120 + e.path.size() + e.base.size() + e.name.size() + e.title.size() +
              e.dir.size() + e.rel.size();
    for (const auto& tag : e.tags) length += tag.size() + 3;
  }
  for (const auto& row : index.tags) length += 30 + row.tag.size();
  for (const auto& [path, summaries] : index.backlinks) {
    length += path.size() + 6;
    for (const auto& s : summaries) length += 36 + s.path.size() + s.title.size() + s.base.size();
  }
  return length + length / 16;
}

}  // namespace

std::string index_answer_text(const NotesIndex& index) {
  std::string out;
  out.reserve(expected_length(index));
  out += "{\"root\":";
  append_string(out, index.root);
  out += ",\"count\":";
  append_count(out, index.count);
  out += index.capped ? ",\"capped\":true" : ",\"capped\":false";
  out += ",\"files\":";
  append_array(out, index.files, append_entry);
  out += ",\"tags\":";
  append_array(out, index.tags, append_tag);
  out += ",\"backlinks\":{";
  bool first = true;
  for (const auto& [path, summaries] : index.backlinks) {
    if (!first) out.push_back(',');
    first = false;
    append_key(out, path);
    append_array(out, summaries, append_summary);
  }
  out += "}}";
  return out;
}

}  // namespace tavro
