// Renaming, deleting (to the trash), duplicating and moving one entry.
#pragma once

#include "fsx/entry_args.h"
#include "lib/command.h"

namespace tavro {

// Immediate command: {path, name, ok}, with the new path and its name, or the
// given path and a null name for a delete and for a change that changed
// nothing. Every path before and after passes the path scope check.
Result file_op(FileOpArgs args);

}  // namespace tavro
