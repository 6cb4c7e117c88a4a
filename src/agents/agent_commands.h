// The background agent commands: each asks the server first and answers its
// reply when it carries `agents`; otherwise it works on agents.json.
#pragma once

#include <string>
#include <vector>

#include "lib/command.h"

namespace tavro {

json list_agents();
json set_agent(std::string id, bool on);
json set_agent_rules(std::string id, std::vector<std::string> custom);
json set_agent_rule_enabled(std::string id, std::string rule_id, bool enabled);
json delete_agent_rule(std::string id, std::string rule_id);

}  // namespace tavro
