#include "packs/share_commands.h"

#include "zelko/bridge_call.h"
#include "zelko/call.h"

namespace tavro {

namespace {

json relay(std::string_view route, const json& params) {
  ZelkoCallResult result = zelko_call(route, params, 20);
  if (result.ok()) return result.data;
  return {{"error", *result.error}, {"ok", false}};
}

json text_or_null(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

}  // namespace

json pack_by_code(std::string code) { return relay("pack_by_code", {{"code", code}}); }

json share_link_create(json selection, std::optional<std::string> name,
                       std::optional<std::string> description) {
  return relay("share_link_create", {{"description", text_or_null(description)},
                                     {"name", text_or_null(name)},
                                     {"selection", selection}});
}

json marketplace_list() { return relay("marketplace_list", json::object()); }

json onboarding_stage_set(json stage) {
  return bridge_call("onboarding_stage_set", {{"stage", stage}}, 20, {{"ok", false}, {"unavailable", true}});
}

}  // namespace tavro
