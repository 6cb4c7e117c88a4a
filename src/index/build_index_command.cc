#include "index/build_index_command.h"

#include "index/background_answer.h"
#include "index/index_cache.h"

namespace tavro {

ordered_json index_answer(const NotesIndex& index) {
  ordered_json answer = ordered_json::object();
  answer["root"] = index.root;
  answer["count"] = index.count;
  answer["capped"] = index.capped;
  answer["files"] = index.files;
  answer["tags"] = index.tags;
  ordered_json backlinks = ordered_json::object();
  for (const auto& [path, summaries] : index.backlinks) backlinks[path] = summaries;
  answer["backlinks"] = std::move(backlinks);
  return answer;
}

Result build_index(const Call& call, std::string root, std::optional<bool> force) {
  return answer_in_background(call, [root = std::move(root), force = force.value_or(false)] {
    IndexResult result = get_or_build_index(root, force);
    if (!result) return Result::fail(result.error);
    return Result(index_answer(*result.index));
  });
}

}  // namespace tavro
