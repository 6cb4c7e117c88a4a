#include "index/search_index.h"

#include <algorithm>
#include <map>
#include <mutex>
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
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> lists_;
};

// Calls `each` with the postings of every word that matches the term.
template <typename Each>
void for_matching_words(const WordPostings& postings, const std::string& term, bool prefix,
                        Each each) {
  auto it = std::lower_bound(postings.words.begin(), postings.words.end(), term);
  for (; it != postings.words.end(); ++it) {
    bool match = prefix ? it->starts_with(term) : *it == term;
    if (!match) break;
    each(postings.notes[static_cast<size_t>(it - postings.words.begin())]);
    if (!prefix) break;
  }
}

struct CachedWords {
  std::weak_ptr<const NotesIndex> index;
  std::shared_ptr<const NoteSearchIndex> words;
};

}  // namespace

NoteSearchIndex build_note_search_index(const NotesIndex& index) {
  PostingsBuilder text, title;
  NoteSearchIndex out;
  out.text_bytes.reserve(index.notes.size());
  for (size_t i = 0; i < index.notes.size(); ++i) {
    const IndexedNote& note = index.notes[i];
    auto id = static_cast<uint32_t>(i);
    for_each_word(lower_text(note.text), [&](std::string_view w) { text.add(id, w); });
    // The file name counts as the title does: a heading such as "General"
    // names the note less well than the name the user gave its file.
    for_each_word(lower_text(note.title + "\n" + note.base), [&](std::string_view w) { title.add(id, w); });
    out.text_bytes.push_back(note.text.size());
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

std::vector<ScoredNote> score_notes(const NoteSearchIndex& words,
                                    const std::vector<std::string>& terms, size_t limit) {
  size_t count = words.text_bytes.size();
  // Term by term, in order, so that each note's sum adds up as the rules
  // write it; a note out of the running stays out.
  std::vector<double> raw(count, 0.0);
  std::vector<uint8_t> running(count, 1);
  std::vector<unsigned> hits(count);
  std::vector<uint8_t> in_title(count);
  for (size_t j = 0; j < terms.size(); ++j) {
    bool prefix = j + 1 == terms.size();
    std::fill(hits.begin(), hits.end(), 0u);
    std::fill(in_title.begin(), in_title.end(), uint8_t{0});
    for_matching_words(words.text, terms[j], prefix, [&](const auto& list) {
      for (auto [note, times] : list) hits[note] += times;
    });
    for_matching_words(words.title, terms[j], prefix, [&](const auto& list) {
      for (auto [note, times] : list) in_title[note] = 1;
    });
    for (size_t i = 0; i < count; ++i) {
      if (!running[i]) continue;
      double points = term_points(TermMatch{in_title[i] != 0, hits[i]});
      if (points < 0) running[i] = 0;
      else raw[i] += points;
    }
  }
  // Only the best `limit` are answered: a heap keeps them, worst on top, and
  // with the index position breaking ties they come out as a stable sort of
  // all would give them.
  auto better = [](const ScoredNote& a, const ScoredNote& b) {
    return a.score != b.score ? a.score > b.score : a.note < b.note;
  };
  std::vector<ScoredNote> best;
  if (limit == 0) return best;
  best.reserve(std::min(limit, count));
  for (size_t i = 0; i < count; ++i) {
    if (!running[i]) continue;
    ScoredNote note{i, raw[i] * length_factor(words.text_bytes[i])};
    if (best.size() < limit) {
      best.push_back(note);
      std::push_heap(best.begin(), best.end(), better);
    } else if (better(note, best.front())) {
      std::pop_heap(best.begin(), best.end(), better);
      best.back() = note;
      std::push_heap(best.begin(), best.end(), better);
    }
  }
  std::sort_heap(best.begin(), best.end(), better);
  return best;
}

}  // namespace tavro
