#include "index/build_index_command.h"

#include "index/background_answer.h"
#include "index/index_answer.h"
#include "index/index_cache.h"

namespace tavro {

namespace {

// The answer text is written once per build and kept with the cached index.
std::shared_ptr<const std::string> answer_text(const IndexResult& result) {
  {
    auto cache = lock_notes_index_cache();
    auto found = cache->entries.find(result.key);
    if (found != cache->entries.end() && found->second.index == result.index &&
        found->second.answer_text)
      return found->second.answer_text;
  }
  auto text = std::make_shared<const std::string>(index_answer_text(*result.index));
  auto cache = lock_notes_index_cache();
  auto found = cache->entries.find(result.key);
  if (found != cache->entries.end() && found->second.index == result.index)
    found->second.answer_text = text;
  return text;
}

}  // namespace

Result build_index(const Call& call, std::string root, std::optional<bool> force) {
  return answer_in_background(call, [root = std::move(root), force = force.value_or(false)](
                                        Reply& reply) {
    IndexResult result = get_or_build_index(root, force);
    if (!result) return reply.reject(result.error);
    reply.resolve_text(*answer_text(result));
  });
}

}  // namespace tavro
