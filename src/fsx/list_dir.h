// One folder as the notes browser shows it: the sub-folders that hold notes,
// the notes, the PDFs, and the folder to go up to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "lib/command.h"

namespace tavro {

// Asynchronous command. Answers {path, name, parent, folders, files, pdfs},
// or rejects with the path scope check's text or the system's error when the
// folder cannot be opened. Ignored entries are listed, marked, only when
// `include_ignored` is true.
Result list_dir(std::string path, std::optional<bool> include_ignored);

// Where a note converted from the PDF is kept in the memory files folder:
// Home/<path below the home folder>, else Other/<the whole path>, with the
// extension "md".
std::filesystem::path converted_note_path(const std::filesystem::path& pdf);

}  // namespace tavro
