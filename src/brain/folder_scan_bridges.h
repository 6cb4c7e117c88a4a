// The note folders the Zelko server finds on the computer, and hiding one.
#pragma once

#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

json notes_scan_folders(std::optional<bool> force);
json notes_scan_dismiss(std::string path);

}  // namespace tavro
