// The process-wide cache of built notes indexes, one per root, reused for 20
// seconds unless a rebuild is forced or the cache is cleared.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ignore/ignore_verdict.h"
#include "index/notes_index.h"
#include "lib/locked.h"

namespace tavro {

struct CacheEntry {
  // Never changed once built, so a reader may keep it after the lock is gone.
  std::shared_ptr<const NotesIndex> index;
  std::chrono::steady_clock::time_point built_at;
  // The build_index answer for this index, once written.
  std::shared_ptr<const std::string> answer_text;
};

struct NotesIndexCache {
  std::unordered_map<std::string, CacheEntry> entries;  // by root key
  // Counts the clears, so that a build that overlapped one is not stored.
  uint64_t clears = 0;
  MonotonicClock now = std::chrono::steady_clock::now;
};

// Short holds only: builds run outside this lock, serialised by a lock of
// their own, so a clear or a lookup never waits for a build.
Locked<NotesIndexCache> lock_notes_index_cache();

struct IndexResult {
  std::string key;  // the root's normalised path text
  std::shared_ptr<const NotesIndex> index;
  std::string error;  // the path scope check's text

  explicit operator bool() const { return error.empty(); }
};

// The index of `root`: the cached one when younger than 20 seconds and not
// forced, else a new build, which is then cached. One build runs at a time,
// so two requests for one stale root build once.
IndexResult get_or_build_index(std::string_view root, bool force);

inline IndexResult index_notes_under_root(std::string_view root, bool force) {
  return get_or_build_index(root, force);
}

// Drops every root's index, so that the next request rebuilds. Called after
// every change of notes on disk or of the ignore rules.
void clear_index_cache();

}  // namespace tavro
