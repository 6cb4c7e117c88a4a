// The text of one file for the page's editor, and saving it back.
#pragma once

#include <cstdint>
#include <string>

#include "lib/command.h"

namespace tavro {

// 12 MiB: the editor never receives more.
inline constexpr uint64_t kMaxEditorFileBytes = 12582912;

// Asynchronous command: {path, name, content, size, mtime}. Rejects folders,
// files over the limit and bytes that are not UTF-8.
Result read_file(std::string path);

// Immediate command: {path, size, mtime, ok}. The new bytes reach the disk
// beside the note and replace it in one rename, so a failed write leaves the
// old note whole; a link is written through, not replaced.
Result write_file(std::string path, std::string content);

}  // namespace tavro
