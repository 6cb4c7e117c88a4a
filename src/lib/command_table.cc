// The command table: every command the page can call, with its arm. This is
// the only place that lists them; data/commands.json names all of them with
// their kind and failure class, and a test holds the two together.
#include "lib/command_bind.h"
#include "lib/dispatch.h"
#include "zelko/bots_call.h"
#include "zelko/status_commands.h"

namespace tavro {

namespace {

using K = CommandKind;
using F = FailureClass;

constexpr CommandEntry kCommands[] = {
    // Zelko bridge
    {"zelko_up", K::immediate, F::immediate, &run_command<&zelko_up>},
    {"zelko_progress", K::async, F::ordinary, &run_command<&zelko_progress>},
    // Bots workspace
    {"bots_call", K::async, F::ordinary, &run_command<&bots_call, "route", "args">},
};

}  // namespace

std::span<const CommandEntry> command_table_entries() { return kCommands; }

}  // namespace tavro
