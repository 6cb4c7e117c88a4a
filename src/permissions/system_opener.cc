#include "permissions/system_opener.h"

#include <gio/gio.h>

#include <atomic>

#include "lib/atomic_file.h"

namespace tavro {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> take_error(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  g_clear_error(&error);
  return text;
}

std::optional<std::string> launch(const char* uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri, nullptr, &error)) return std::nullopt;
  return take_error(error, "the system could not open it");
}

std::optional<std::string> launch_file(const fs::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  auto failed = launch(uri);
  g_free(uri);
  return failed;
}

bool show_items(const fs::path& path) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  const gchar* uris[] = {uri, nullptr};
  GVariant* answer = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
  g_free(uri);
  g_object_unref(bus);
  if (answer == nullptr) return false;
  g_variant_unref(answer);
  return true;
}

struct GioOpener : SystemOpener {
  std::optional<std::string> open_uri(const std::string& uri) override { return launch(uri.c_str()); }

  std::optional<std::string> open_path(const fs::path& path) override { return launch_file(path); }

  std::optional<std::string> reveal(const fs::path& path) override {
    if (path.empty()) return os_error_text(ENOENT);
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return os_error_text(ec.value());
    if (!fs::exists(fs::symlink_status(absolute, ec))) return os_error_text(ENOENT);
    if (show_items(absolute)) return std::nullopt;
    return launch_file(absolute.parent_path());
  }
};

GioOpener& gio_opener() {
  static GioOpener opener;
  return opener;
}

std::atomic<SystemOpener*> replacement{nullptr};

}  // namespace

SystemOpener& system_opener() {
  SystemOpener* r = replacement.load();
  return r ? *r : gio_opener();
}

void set_system_opener(SystemOpener* opener) { replacement.store(opener); }

}  // namespace tavro
