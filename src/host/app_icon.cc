#include "host/app_icon.h"

namespace tavro {

GdkPixbuf* app_icon() {
  static GdkPixbuf* icon = [] () -> GdkPixbuf* {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (loader == nullptr) return nullptr;
    std::string_view png = app_icon_png();
    bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()),
                                           png.size(), nullptr);
    bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf) g_object_ref(pixbuf);
    g_object_unref(loader);
    return pixbuf;
  }();
  return icon;
}

void set_app_icon(GtkWindow* window) {
  if (GdkPixbuf* icon = app_icon()) gtk_window_set_icon(window, icon);
  else gtk_window_set_icon_name(window, "tavro");
}

}  // namespace tavro
