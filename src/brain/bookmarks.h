// Bookmarked folders of the notes browser, kept in bookmarks.json.
#pragma once

#include <string>

#include "lib/command.h"

namespace tavro {

json get_bookmarks();
// Rejects with the path scope check's text, the system's error text or
// "Bookmarks must be folders."; fails when bookmarks.json is not a list.
Result add_bookmark(std::string path);
Result remove_bookmark(std::string path);

}  // namespace tavro
