#include "index/index_answer.h"

#include <cstdio>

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

void append_key(std::string& out, std::string_view key) {
  append_string(out, key);
  out.push_back(':');
}

void append_strings(std::string& out, const std::vector<std::string>& list) {
  out.push_back('[');
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_string(out, list[i]);
  }
  out.push_back(']');
}

void append_entry(std::string& out, const NoteEntry& entry) {
  out += "{\"path\":";
  append_string(out, entry.path);
  out += ",\"base\":";
  append_string(out, entry.base);
  out += ",\"name\":";
  append_string(out, entry.name);
  out += ",\"title\":";
  append_string(out, entry.title);
  out += ",\"dir\":";
  append_string(out, entry.dir);
  out += ",\"rel\":";
  append_string(out, entry.rel);
  out += ",\"tags\":";
  append_strings(out, entry.tags);
  out += ",\"size\":" + std::to_string(entry.size);
  // The library's own number form (shortest round trip, ".0" on whole
  // numbers, null when not finite).
  out += ",\"mtime\":" + ordered_json(entry.mtime).dump() + "}";
}

void append_summary(std::string& out, const NoteSummary& summary) {
  out += "{\"path\":";
  append_string(out, summary.path);
  out += ",\"title\":";
  append_string(out, summary.title);
  out += ",\"base\":";
  append_string(out, summary.base);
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
  out += ",\"count\":" + std::to_string(index.count);
  out += index.capped ? ",\"capped\":true" : ",\"capped\":false";
  out += ",\"files\":[";
  for (size_t i = 0; i < index.files.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_entry(out, index.files[i]);
  }
  out += "],\"tags\":[";
  for (size_t i = 0; i < index.tags.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += "{\"tag\":";
    append_string(out, index.tags[i].tag);
    out += ",\"count\":" + std::to_string(index.tags[i].count) + "}";
  }
  out += "],\"backlinks\":{";
  bool first = true;
  for (const auto& [path, summaries] : index.backlinks) {
    if (!first) out.push_back(',');
    first = false;
    append_key(out, path);
    out.push_back('[');
    for (size_t i = 0; i < summaries.size(); ++i) {
      if (i > 0) out.push_back(',');
      append_summary(out, summaries[i]);
    }
    out.push_back(']');
  }
  out += "}}";
  return out;
}

}  // namespace tavro
