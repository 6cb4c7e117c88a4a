#include "index/search_index.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "index/search_scoring.h"
#include "lib/unicode_text.h"

namespace tavro {

namespace {

// Collects words note by note, then sorts the vocabulary once.
class PostingsBuilder {
 public:
  void add(uint32_t note, std::string_view word) {
    // Looked up by the view: most words are met before, and a key is made
    // only for a new one.
    auto it = ids_.find(word);
    if (it == ids_.end()) {
      it = ids_.emplace(std::string(word), static_cast<uint32_t>(lists_.size())).first;
      lists_.emplace_back();
    }
    auto& list = lists_[it->second];
    if (!list.empty() && list.back().first == note) ++list.back().second;
    else list.emplace_back(note, 1);
  }

  WordPostings finish() {
    std::vector<std::pair<std::string_view, uint32_t>> order;
    order.reserve(ids_.size());
    for (const auto& [word, id] : ids_) order.emplace_back(word, id);
    std::sort(order.begin(), order.end());
    WordPostings out;
    out.words.reserve(order.size());
    out.notes.reserve(order.size());
    for (const auto& [word, id] : order) {
      out.words.emplace_back(word);
      out.notes.push_back(std::move(lists_[id]));
    }
    return out;
  }

 private:
  struct WordHash {
    using is_transparent = void;
    size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
  };
  std::unordered_map<std::string, uint32_t, WordHash, std::equal_to<>> ids_;
  std::vector<std::vector<Posting>> lists_;
};

struct CachedWords {
  std::weak_ptr<const NotesIndex> index;
  std::shared_ptr<const NoteSearchIndex> words;
};

}  // namespace

NoteSearchIndex build_note_search_index(const NotesIndex& index) {
  NoteSearchIndex out;
  size_t count = index.notes.size();
  out.note_at_rank.resize(count);
  std::iota(out.note_at_rank.begin(), out.note_at_rank.end(), uint32_t{0});
  std::stable_sort(out.note_at_rank.begin(), out.note_at_rank.end(), [&](uint32_t a, uint32_t b) {
    return index.notes[a].text.size() < index.notes[b].text.size();
  });
  PostingsBuilder text, title;
  out.length_factor_at_rank.reserve(count);
  for (size_t rank = 0; rank < count; ++rank) {
    const IndexedNote& note = index.notes[out.note_at_rank[rank]];
    auto id = static_cast<uint32_t>(rank);
    for_each_word(lower_text(note.text), [&](std::string_view w) { text.add(id, w); });
    // The file name counts as the title does: a heading such as "General"
    // names the note less well than the name the user gave its file.
    for_each_word(lower_text(note.title + "\n" + note.base), [&](std::string_view w) { title.add(id, w); });
    out.length_factor_at_rank.push_back(length_factor(note.text.size()));
  }
  out.text = text.finish();
  out.title = title.finish();
  return out;
}

std::shared_ptr<const NoteSearchIndex> note_search_index(
    const std::shared_ptr<const NotesIndex>& index) {
  static std::mutex mu;
  static std::map<const NotesIndex*, CachedWords> cache;
  std::lock_guard lock(mu);
  std::erase_if(cache, [](const auto& entry) { return entry.second.index.expired(); });
  auto found = cache.find(index.get());
  if (found != cache.end()) return found->second.words;
  auto words = std::make_shared<const NoteSearchIndex>(build_note_search_index(*index));
  cache[index.get()] = {index, words};
  return words;
}

}  // namespace tavro
