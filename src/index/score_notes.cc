#include "index/score_notes.h"

#include <algorithm>
#include <limits>
#include <span>

#include "index/search_scoring.h"

namespace tavro {

namespace {

using Postings = std::span<const Posting>;

// Where one term meets the notes, by rank.
struct TermPostings {
  Postings text;
  Postings title;
  std::vector<Posting> merged_text, merged_title;  // when several words match
};

// The postings of the words that match the term, as one list: the index's
// own when one word matches, else their sum, made in `merged`.
Postings term_postings(const WordPostings& postings, const std::string& term, bool prefix,
                       size_t count, std::vector<Posting>& merged) {
  std::vector<const std::vector<Posting>*> lists;
  auto it = std::lower_bound(postings.words.begin(), postings.words.end(), term);
  for (; it != postings.words.end(); ++it) {
    bool match = prefix ? it->starts_with(term) : *it == term;
    if (!match) break;
    lists.push_back(&postings.notes[static_cast<size_t>(it - postings.words.begin())]);
    if (!prefix) break;
  }
  if (lists.empty()) return {};
  if (lists.size() == 1) return *lists.front();
  std::vector<uint32_t> times(count);
  for (const auto* list : lists)
    for (auto [rank, n] : *list) times[rank] += n;
  for (size_t rank = 0; rank < count; ++rank)
    if (times[rank] > 0) merged.emplace_back(static_cast<uint32_t>(rank), times[rank]);
  return merged;
}

// Reads one list at ranks that never fall from one call to the next.
class PostingCursor {
 public:
  explicit PostingCursor(Postings list) : at_(list.begin()), end_(list.end()) {}

  // The times at `rank`, 0 when the list lacks it.
  uint32_t times_at(uint32_t rank) {
    // The rank asked for is most often a few places on: steps that double
    // from here find a short stretch to search, where the whole rest of the
    // list would cost a dozen probes every time.
    auto below = [rank](const Posting& posting) { return posting.first < rank; };
    ptrdiff_t step = 1;
    while (step < end_ - at_ && below(at_[step])) {
      at_ += step;
      step *= 2;
    }
    at_ = std::partition_point(at_, at_ + std::min(step + 1, end_ - at_), below);
    return at_ != end_ && at_->first == rank ? at_->second : 0;
  }

 private:
  Postings::iterator at_, end_;
};

// A note whose title or file name a term meets.
struct TitleHit {
  uint32_t rank;
  uint32_t term;  // position in the query
};

bool by_rank(const TitleHit& a, const TitleHit& b) { return a.rank < b.rank; }

// Every title hit of the terms, by rank.
std::vector<TitleHit> title_hits(const std::vector<TermPostings>& terms) {
  std::vector<TitleHit> hits;
  for (size_t j = 0; j < terms.size(); ++j) {
    auto before = static_cast<ptrdiff_t>(hits.size());
    for (const Posting& posting : terms[j].title)
      hits.push_back({posting.first, static_cast<uint32_t>(j)});
    std::inplace_merge(hits.begin(), hits.begin() + before, hits.end(), by_rank);
  }
  return hits;
}

// The best `limit` notes seen so far: a heap, worst on top. With the index
// position breaking ties they come out as a stable sort of all would give
// them, whatever order the notes are offered in.
class BestNotes {
 public:
  explicit BestNotes(size_t limit) : limit_(limit) {}

  // Whether a note scoring `most` at best could still be kept.
  bool could_keep(double most) const {
    return kept_.size() < limit_ || most >= kept_.front().score;
  }

  void offer(ScoredNote note) {
    if (kept_.size() < limit_) {
      kept_.push_back(note);
      std::push_heap(kept_.begin(), kept_.end(), better);
    } else if (better(note, kept_.front())) {
      std::pop_heap(kept_.begin(), kept_.end(), better);
      kept_.back() = note;
      std::push_heap(kept_.begin(), kept_.end(), better);
    }
  }

  std::vector<ScoredNote> take() && {
    std::sort_heap(kept_.begin(), kept_.end(), better);
    return std::move(kept_);
  }

 private:
  static bool better(const ScoredNote& a, const ScoredNote& b) {
    return a.score != b.score ? a.score > b.score : a.note < b.note;
  }
  size_t limit_;
  std::vector<ScoredNote> kept_;
};

constexpr unsigned kMostHits = std::numeric_limits<unsigned>::max();

}  // namespace

std::vector<ScoredNote> score_notes(const NoteSearchIndex& words,
                                    const std::vector<std::string>& terms, size_t limit) {
  if (limit == 0 || terms.empty()) return {};
  size_t count = words.note_at_rank.size();
  std::vector<TermPostings> met(terms.size());
  for (size_t j = 0; j < terms.size(); ++j) {
    bool prefix = j + 1 == terms.size();
    met[j].text = term_postings(words.text, terms[j], prefix, count, met[j].merged_text);
    met[j].title = term_postings(words.title, terms[j], prefix, count, met[j].merged_title);
  }
  BestNotes best(limit);
  std::vector<PostingCursor> text_at;
  for (const TermPostings& term : met) text_at.emplace_back(term.text);
  std::vector<uint8_t> in_title(terms.size());
  // Term by term, in order, so that the sum adds up as the rules write it;
  // a term that misses the note leaves it out.
  auto weigh = [&](uint32_t rank) {
    double raw = 0;
    for (size_t j = 0; j < terms.size(); ++j) {
      double points = term_points(TermMatch{in_title[j] != 0, text_at[j].times_at(rank)});
      if (points < 0) return;
      raw += points;
    }
    best.offer({words.note_at_rank[rank], raw * words.length_factor_at_rank[rank]});
  };

  // The pass over the text below bounds each note as if no term met its
  // title, so the notes whose title a term meets are weighed first, each
  // passed over when even the most hits could not keep it.
  std::vector<TitleHit> titled = title_hits(met);
  for (size_t at = 0; at < titled.size();) {
    uint32_t rank = titled[at].rank;
    std::fill(in_title.begin(), in_title.end(), uint8_t{0});
    for (; at < titled.size() && titled[at].rank == rank; ++at) in_title[titled[at].term] = 1;
    double most = 0;
    for (uint8_t title : in_title) most += term_points(TermMatch{title != 0, kMostHits});
    if (best.could_keep(most * words.length_factor_at_rank[rank])) weigh(rank);
  }

  // Every other note must be in each term's text list; the shortest one
  // leads, and since length factors never rise with the rank, the first note
  // that could not be kept ends the search. Bounds are summed in term order
  // as scores are, so rounding cannot lift a score above its bound.
  std::fill(in_title.begin(), in_title.end(), uint8_t{0});
  text_at.clear();
  for (const TermPostings& term : met) text_at.emplace_back(term.text);
  double most = 0;
  for (size_t j = 0; j < terms.size(); ++j) most += term_points(TermMatch{false, kMostHits});
  auto shorter = [](const TermPostings& a, const TermPostings& b) {
    return a.text.size() < b.text.size();
  };
  const TermPostings& lead = *std::min_element(met.begin(), met.end(), shorter);
  for (const Posting& posting : lead.text) {
    uint32_t rank = posting.first;
    if (!best.could_keep(most * words.length_factor_at_rank[rank])) break;
    if (!std::binary_search(titled.begin(), titled.end(), TitleHit{rank, 0}, by_rank)) weigh(rank);
  }
  return std::move(best).take();
}

}  // namespace tavro
