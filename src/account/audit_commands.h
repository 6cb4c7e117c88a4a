// The audit log that the Zelko server keeps, and the page's usage reports,
// which the server keeps in the data folder.
#pragma once

#include <optional>

#include "lib/command.h"

namespace tavro {

// An absent filter is the empty object; any other value goes unchanged.
json audit_list(std::optional<json> filter);
json audit_stats();
json audit_export(std::optional<json> filter);
json team_audit_sync();

json client_event_report(json event, json stage, json props);
json client_sources_report(json sources);

}  // namespace tavro
