// PDFs turned into Markdown notes by the Zelko server.
#pragma once

#include <string>

#include "lib/command.h"

namespace tavro {

// The path is checked against the home folder and the memory locations
// before the server is asked to read it, and sent normalised.
json convert_pdf(std::string path);
json convert_list(std::string dir);
json convert_status();

}  // namespace tavro
