// The program's icon, drawn once as packaging/tavro.svg: installed beside the
// desktop entry for the desktop's menus, and built in for the windows as the
// PNG the build draws from it, so no SVG renderer is loaded at run time.
#pragma once

#include <gtk/gtk.h>

#include <string_view>

namespace tavro {

std::string_view app_icon_png();

// The icon at 256 pixels, decoded once; null when it cannot be decoded.
GdkPixbuf* app_icon();

// Gives the window the program's icon.
void set_app_icon(GtkWindow* window);

}  // namespace tavro
