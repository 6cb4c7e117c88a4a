// Starting the Zelko child so that it dies with the program.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavro {

struct ZelkoChild {
  pid_t pid = -1;
  int stdout_fd = -1;  // read ends of the child's output pipes, owned by the caller
  int stderr_fd = -1;
};

// Starts `program entry` with the given environment, standard input and
// working folder inherited, and its output on two pipes. The child gets
// SIGKILL when the program ends: it is started from one thread that lasts the
// whole run, since the kernel ties that signal to the starting thread rather
// than to the process. Nothing when it cannot be started.
std::optional<ZelkoChild> spawn_zelko_child(const std::filesystem::path& program,
                                            const std::filesystem::path& entry,
                                            const std::vector<std::string>& environment);

}  // namespace tavro
