#include "entities/profile_relays.h"

#include <string_view>

#include "memories/memory_route.h"

namespace tavro {

namespace {

constexpr uint64_t kAboutYouSeconds = 20;
constexpr uint64_t kPagesSeconds = 20;
constexpr uint64_t kProfileSeconds = 20;
constexpr uint64_t kResearchSeconds = 90;

const json kAboutYouFailed = {{"ok", false}, {"error", "About you is not available right now."}};
const json kPagesUnavailable = {{"ok", false}, {"error", "The brain pages are not available right now."}};

json empty_profile() {
  return {{"name", ""},           {"headline", ""},         {"ownCompanies", json::array()},
          {"ownProducts", json::array()}, {"employers", json::array()}, {"usesTools", json::array()},
          {"summary", ""},        {"source", ""},           {"updatedAt", 0}};
}

// The route's data when it is an object holding `member`, else the fallback.
json with_member(std::string_view route, const json& params, uint64_t seconds, const char* member,
                 const json& fallback) {
  MemoryRouteAnswer answer = memory_route(route, params, seconds);
  if (answer.ok() && answer.data.is_object() && answer.data.contains(member)) return std::move(answer.data);
  return fallback;
}

// Lexically: absolute, or more ".." steps than names before them.
bool leaves_pages_folder(std::string_view path) {
  if (path.starts_with('/')) return true;
  int depth = 0;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

json about_you_list() {
  return with_member("about_you_list", json::object(), kAboutYouSeconds, "facts", {{"facts", json::array()}});
}

json about_you_edit(int64_t id, std::string fact) {
  return memory_relay("about_you_edit", {{"fact", std::move(fact)}, {"id", id}}, kAboutYouSeconds, kAboutYouFailed);
}

json about_you_remove(int64_t id) {
  return memory_relay("about_you_remove", {{"id", id}}, kAboutYouSeconds, kAboutYouFailed);
}

json brain_pages_list() {
  return with_member("brain_pages_list", json::object(), kPagesSeconds, "pages",
                     {{"pages", json::array()}, {"generatedAt", nullptr}, {"ready", false}, {"dir", nullptr}});
}

json brain_page_read(std::string rel_path) {
  if (leaves_pages_folder(rel_path))
    return {{"ok", false}, {"error", "That page is not in the brain pages folder."}};
  return memory_relay("brain_page_read", {{"relPath", std::move(rel_path)}}, kPagesSeconds, kPagesUnavailable);
}

json fetch_user_profile() {
  return memory_relay("user_profile_get", json::object(), kProfileSeconds, empty_profile());
}

json user_profile_get() { return fetch_user_profile(); }

json user_profile_set(json profile) {
  MemoryRouteAnswer answer = memory_route("user_profile_set", {{"profile", std::move(profile)}}, kProfileSeconds);
  if (answer.ok()) return std::move(answer.data);
  return {{"ok", false}, {"error", "Your profile was not saved. Try again in a moment."},
          {"profile", fetch_user_profile()}};
}

json user_profile_build_from_linkedin(json username) {
  MemoryRouteAnswer answer =
      memory_route("user_profile_build_from_linkedin", {{"username", std::move(username)}}, kResearchSeconds);
  if (answer.ok()) return std::move(answer.data);
  return {{"ok", false}, {"error", "zelko_down"}, {"profile", fetch_user_profile()}};
}

}  // namespace tavro
