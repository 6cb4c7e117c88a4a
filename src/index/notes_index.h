// The notes index of one root folder: every note's names, title, tags, links
// and code-free text, with the tag table and the backlinks between notes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lib/command.h"

namespace tavro {

struct NoteEntry {
  std::string path;
  std::string base;   // file name less its Markdown extension
  std::string name;   // file name
  std::string title;  // front-matter title, else first heading, else base
  std::string dir;
  std::string rel;    // path below the root, else the whole path
  std::vector<std::string> tags;
  uint64_t size = 0;
  double mtime = 0;   // Unix milliseconds with their fraction; 0 before 1970
};

struct IndexedNote : NoteEntry {
  std::vector<std::string> links;
  std::string text;  // code replaced by blanks; empty when not read
};

struct TagCount {
  std::string tag;
  uint64_t count = 0;
};

struct NoteSummary {
  std::string path;
  std::string title;
  std::string base;
};

struct NotesIndex {
  std::vector<IndexedNote> notes;  // ascending path order
  std::string root;
  std::vector<NoteEntry> files;
  std::vector<TagCount> tags;  // most frequent first
  // Keyed by the linked note's path; one summary per resolved link, in the
  // order of the linking notes.
  std::map<std::string, std::vector<NoteSummary>> backlinks;
  uint64_t count = 0;
  bool capped = false;  // count reached the 5,000-note ceiling
};

// Never fails: what cannot be read narrows the index. The home folder stands
// for its confirmed memory-scope folders (and the memory files folder beside
// them); any other root for itself.
NotesIndex build_notes_index(const std::filesystem::path& root);

// The file name less ".md", ".markdown" or ".mdx" (compared lower-cased).
std::string note_base_name(const std::string& name);

void to_json(ordered_json& out, const NoteEntry& entry);
void to_json(ordered_json& out, const TagCount& tag);
void to_json(ordered_json& out, const NoteSummary& summary);

}  // namespace tavro
