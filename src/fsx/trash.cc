#include "fsx/trash.h"

#include <gio/gio.h>

namespace tavro {

std::string move_to_trash(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  bool trashed = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (trashed) return {};
  std::string text = "Could not move it to the trash: ";
  text += error != nullptr ? error->message : "the trash is not available";
  g_clear_error(&error);
  return text;
}

}  // namespace tavro
