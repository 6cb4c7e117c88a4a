#include "index/search_notes.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "index/index_cache.h"
#include "index/score_notes.h"
#include "index/search_index.h"
#include "index/search_scoring.h"
#include "lib/unicode_text.h"
#include "stores/path_scope.h"
#include "zelko/call.h"
#include "zelko/connection.h"

namespace tavro {

namespace {

constexpr uint64_t kDefaultLimit = 20;
constexpr uint64_t kRouteTimeoutSeconds = 20;

// An object with room for its members: a growing one copies every member it
// holds, since its keys are const and cannot be moved.
ordered_json object_with_room(size_t members) {
  ordered_json out = ordered_json::object();
  out.get_ref<ordered_json::object_t&>().reserve(members);
  return out;
}

ordered_json answer(ordered_json results, uint64_t took_ms) {
  size_t count = results.size();
  ordered_json out = object_with_room(4);
  out["results"] = std::move(results);
  out["count"] = count;
  out["tookMs"] = took_ms;
  return out;
}

ordered_json empty_answer() { return answer(ordered_json::array(), 0); }

ordered_json failed_answer(const std::string& error) {
  ordered_json out = empty_answer();
  out["error"] = error;
  return out;
}

ordered_json result_json(const IndexedNote& note, const std::vector<std::string>& terms,
                         double score) {
  ordered_json out = object_with_room(6);
  out["path"] = note.path;
  out["title"] = note.title;
  out["rel"] = note.rel;
  out["snippet"] = make_snippet(note.text, terms);
  out["score"] = rounded_score(score);
  out["mtime"] = note.mtime;
  return out;
}

bool has_results_array(const json& data) {
  if (!data.is_object()) return false;
  auto results = data.find("results");
  return results != data.end() && results->is_array();
}

}  // namespace

ordered_json search_notes_local(const std::string& root, const std::string& q, uint64_t limit) {
  auto started = std::chrono::steady_clock::now();
  std::string_view trimmed = trim_space(q);
  if (trimmed.size() < 2) return empty_answer();
  IndexResult index = get_or_build_index(root, false);
  if (!index) return failed_answer(index.error);
  std::vector<std::string> terms = search_terms(lower_text(trimmed));
  if (terms.empty()) return empty_answer();

  auto words = note_search_index(index.index);
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(limit, SIZE_MAX));
  ordered_json results = ordered_json::array();
  for (const ScoredNote& hit : score_notes(*words, terms, wanted))
    results.push_back(result_json(index.index->notes[hit.note], terms, hit.score));
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  return answer(std::move(results), static_cast<uint64_t>(took.count()));
}

ordered_json search_notes(std::string root, std::string q, std::optional<uint64_t> limit) {
  uint64_t count = limit.value_or(kDefaultLimit);
  if (zelko_is_running()) {
    // The server reads the notes under the root, so it gets only roots that
    // the program itself may read.
    AllowedPath allowed = check_path_allowed(root);
    if (!allowed) return failed_answer(allowed.error);
    ZelkoCallResult reply =
        zelko_call("search_notes", json{{"limit", count}, {"q", q}, {"root", root}},
                   kRouteTimeoutSeconds);
    if (reply.ok() && has_results_array(reply.data)) return ordered_json(reply.data);
  }
  return search_notes_local(root, q, count);
}

}  // namespace tavro
