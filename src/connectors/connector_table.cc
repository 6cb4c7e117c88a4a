#include <vector>

#include "connectors/connector_commands.h"

namespace tavro {

namespace {

using A = ConnectorArgKind;

const json kOffline = {{"ok", false}, {"error", "brain_offline"}};

ConnectorArg text(std::string_view key) { return {key, A::optional_text}; }
ConnectorArg required(std::string_view key) { return {key, A::required_text}; }
ConnectorArg flag(std::string_view key, bool when_absent = false) { return {key, A::optional_flag, when_absent}; }
ConnectorArg number(std::string_view key, json when_absent = nullptr) {
  return {key, A::optional_number, std::move(when_absent)};
}
ConnectorArg mode() { return {"mode", A::optional_text, "commit"}; }

// An action: nothing happened when the server did not answer, so the answer
// says so, the disconnects included.
ConnectorCommand action(std::string_view name, std::vector<ConnectorArg> args, uint64_t timeout) {
  return {name, std::move(args), timeout, kOffline};
}

ConnectorCommand record(std::string_view name, std::vector<ConnectorArg> args, json fallback) {
  return {name, std::move(args), 20, std::move(fallback)};
}

json counts(json members) {
  members.update({{"processedCount", 0}, {"lastSyncAt", nullptr}, {"stats", json::object()}});
  return members;
}

json no_app(const char* label) { return {{"label", label}, {"found", false}, {"noteCount", 0}}; }

std::vector<ConnectorCommand> build_table() {
  return {
      // Gmail, by forwarding and over IMAP
      record("gmail_status", {flag("remote")},
             counts({{"connected", false}, {"address", nullptr}, {"forwardingActive", false},
                     {"confirmation", nullptr}, {"memoryCount", 0}})),
      action("gmail_connect", {}, 60),
      action("gmail_disconnect", {flag("deleteMemories")}, 60),
      action("gmail_check_now", {}, 600),
      record("gmail_imap_status", {},
             counts({{"mode", "imap"}, {"connected", false}, {"email", nullptr}, {"queued", 0}, {"memoryCount", 0}})),
      action("gmail_imap_connect", {required("email"), required("appPassword")}, 90),
      action("gmail_imap_disconnect", {flag("deleteMemories")}, 60),
      action("gmail_imap_check_now", {}, 600),
      // Google Drive
      {"gdrive_status",
       {flag("fresh")},
       20,
       counts({{"connected", false}, {"available", false}, {"unavailable", true}, {"folders", json::array()},
               {"fileCount", 0}, {"nativeDocCount", 0}, {"memoryCount", 0}}),
       ConnectorFallback::drive_status},
      action("gdrive_connect", {text("folder"), text("mode")}, 60),
      action("gdrive_set_mode", {required("mode")}, 20),
      action("gdrive_list_files", {text("query"), number("page", 1), flag("fresh")}, 180),
      action("gdrive_pick_files", {{"ids", A::required_texts}}, 60),
      action("gdrive_remove_folder", {required("folder")}, 60),
      action("gdrive_disconnect", {flag("deleteMemories")}, 60),
      action("gdrive_sync_now", {}, 600),
      action("gdrive_google_start", {}, 20),
      action("gdrive_google_cancel", {}, 20),
      action("gdrive_google_disconnect", {flag("deleteMemories")}, 60),
      // LinkedIn
      record("linkedin_status", {},
             counts({{"connected", false}, {"username", nullptr}, {"ready", false}, {"memoryCount", 0}})),
      action("linkedin_set_cadence", {number("days")}, 20),
      action("linkedin_connect", {text("username")}, 20),
      action("linkedin_disconnect", {}, 20),
      action("linkedin_import_now", {mode(), number("limit")}, 600),
      action("linkedin_sync", {mode(), number("limit")}, 600),
      // Murmio and the other dictation apps
      record("murmio_status", {}, counts({{"connected", false}, {"available", false}, {"noteCount", 0}})),
      record("murmio_detect", {}, {{"found", false}, {"noteCount", 0}}),
      action("murmio_connect", {text("transcriptsPath")}, 20),
      action("murmio_disconnect", {}, 20),
      action("murmio_sync", {mode(), number("limit"), flag("reextract")}, 600),
      record("dictation_detect", {}, {{"wisprflow", no_app("Wispr Flow")}, {"willow", no_app("Willow Voice")}}),
      record("dictation_status", {},
             {{"auto", false}, {"cadenceDays", 1}, {"lastSyncAt", nullptr}, {"nextDueAt", nullptr},
              {"sources", json::object()}}),
      action("dictation_set_auto", {flag("enabled", true)}, 20),
      action("dictation_set_cadence", {number("days")}, 20),
      action("dictation_import", {required("source"), mode(), number("limit"), flag("force")}, 600),
      // The speech-to-text token
      {"stt_token",
       {},
       20,
       {{"ok", false}, {"unavailable", true}, {"error", "Tavro is still starting up. Try again in a moment."}},
       ConnectorFallback::token},
      // Notion
      record("notion_status", {}, counts({{"connected", false}, {"available", false}, {"pageCount", 0}})),
      record("notion_detect", {}, {{"found", false}, {"pageCount", 0}}),
      action("notion_connect", {text("dbPath"), text("token")}, 20),
      action("notion_disconnect", {}, 20),
      action("notion_sync", {mode(), number("limit"), flag("reextract")}, 600),
      // Websites
      record("website_status", {},
             {{"connected", false}, {"url", nullptr}, {"pageCount", 0}, {"memoryCount", 0}, {"lastScanAt", nullptr},
              {"stats", json::object()}, {"sites", json::array()}, {"siteCount", 0},
              {"relationOptions", json::array()}}),
      record("website_detect", {}, {{"found", false}, {"url", nullptr}, {"siteCount", 0}}),
      record("website_list_sites", {}, {{"ok", false}, {"error", "brain_offline"}, {"sites", json::array()}}),
      action("website_connect", {text("url"), text("relationKind"), text("relationDetail"), text("parentSiteId")},
             20),
      action("website_update_site",
             {text("siteId"), text("relationKind"), text("relationDetail"), text("parentSiteId")}, 20),
      action("website_change_relation", {text("siteId"), text("relationKind")}, 60),
      action("website_remove_site", {text("siteId"), flag("deleteMemories")}, 20),
      action("website_disconnect", {text("siteId")}, 20),
      action("website_scan", {mode(), number("maxPages"), text("siteId"), flag("forceFull")}, 900),
      action("website_onboard", {text("url"), text("relation"), text("relationKind")}, 60),
      action("website_set_auto", {flag("on", true)}, 20),
      action("website_set_cadence", {number("days", 30)}, 20),
  };
}

}  // namespace

std::span<const ConnectorCommand> connector_commands() {
  static const std::vector<ConnectorCommand> table = build_table();
  return table;
}

const ConnectorCommand* find_connector_command(std::string_view name) {
  for (const ConnectorCommand& command : connector_commands())
    if (command.name == name) return &command;
  return nullptr;
}

}  // namespace tavro
