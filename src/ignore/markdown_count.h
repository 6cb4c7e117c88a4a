// How many notes a folder holds, as the notes library would walk it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tavro {

// The Markdown notes under `folder` that the ignore rules (read anew on every
// call) leave in, descending into folders that are neither skipped nor
// ignored, down to 16 levels below it. Links are neither followed nor
// counted; what cannot be read counts nothing.
uint64_t count_markdown_files(const std::filesystem::path& folder);

// Is `name` a PDF: its lower-cased form ends with ".pdf".
bool is_pdf_name(std::string_view name);

}  // namespace tavro
