// Files dragged from the system over a window reach its page as the events
// "host://drag-drop" {type, paths, position}. The web view keeps handling the
// drag itself (it claims the toolkit's drag signals first), so the watch only
// listens in, through emission hooks that run before any handler.
#include <memory>

#include "host/drop_watch.h"
#include "host/gtk_desktop.h"

namespace tavro::host {

namespace {

constexpr const char* kWatchKey = "tavro-drop-watch";
constexpr const char* kDropEvent = "host://drag-drop";

struct Watched {
  DesktopApp* app;
  DropWatch watch;
};

Watched* watched(GtkWidget* widget) {
  return static_cast<Watched*>(g_object_get_data(G_OBJECT(widget), kWatchKey));
}

// Only drags from outside the program that carry a list of files count;
// the page's own drags stay the page's.
bool from_system_with_files(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  GdkAtom uris = gdk_atom_intern_static_string("text/uri-list");
  return g_list_find(gdk_drag_context_list_targets(context), uris) != nullptr;
}

DropPoint physical(GtkWidget* widget, int x, int y) {
  double scale = gtk_widget_get_scale_factor(widget);
  return {x * scale, y * scale};
}

void tell(GtkWidget* widget, const std::optional<DropNews>& news) {
  Watched* w = watched(widget);
  if (!news || w == nullptr) return;
  HostWindow* window = w->app->find_by_view(WEBKIT_WEB_VIEW(widget));
  if (window == nullptr) return;
  w->app->emit_to(window->label, kDropEvent,
                  {{"type", news->type},
                   {"paths", news->paths},
                   {"position", {{"x", news->position.x}, {"y", news->position.y}}}});
}

// The hooks see every widget's signals; the first value is the widget.
Watched* target(const GValue* values, GtkWidget** widget, GdkDragContext** context) {
  auto* object = g_value_get_object(&values[0]);
  if (!GTK_IS_WIDGET(object)) return nullptr;
  *widget = GTK_WIDGET(object);
  Watched* w = watched(*widget);
  if (w == nullptr) return nullptr;
  *context = GDK_DRAG_CONTEXT(g_value_get_object(&values[1]));
  return from_system_with_files(*context) ? w : nullptr;
}

// Motions and drops carry the pointer as their third and fourth values.
template <typename Step>
gboolean at_pointer(const GValue* values, Step step) {
  GtkWidget* widget;
  GdkDragContext* context;
  if (Watched* w = target(values, &widget, &context)) {
    DropPoint at = physical(widget, g_value_get_int(&values[2]), g_value_get_int(&values[3]));
    tell(widget, step(w->watch, context, at));
  }
  return TRUE;
}

gboolean on_motion(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  return at_pointer(values, [](DropWatch& w, const void* drag, DropPoint at) { return w.motion(drag, at); });
}

gboolean on_drop(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  return at_pointer(values, [](DropWatch& w, const void* drag, DropPoint at) { return w.drop(drag, at); });
}

gboolean on_data(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  GtkWidget* widget;
  GdkDragContext* context;
  Watched* w = target(values, &widget, &context);
  if (w == nullptr) return TRUE;
  auto* data = static_cast<GtkSelectionData*>(g_value_get_boxed(&values[4]));
  if (data == nullptr ||
      gtk_selection_data_get_target(data) != gdk_atom_intern_static_string("text/uri-list"))
    return TRUE;
  std::vector<std::string> uris;
  if (gchar** list = gtk_selection_data_get_uris(data)) {
    for (gchar** u = list; *u != nullptr; ++u) uris.emplace_back(*u);
    g_strfreev(list);
  }
  tell(widget, w->watch.paths_arrived(context, local_paths(uris)));
  return TRUE;
}

gboolean settle(gpointer data) {
  auto* widget = GTK_WIDGET(data);
  if (Watched* w = watched(widget)) tell(widget, w->watch.settle_leave());
  g_object_unref(widget);
  return G_SOURCE_REMOVE;
}

gboolean on_leave(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
  GtkWidget* widget;
  GdkDragContext* context;
  if (Watched* w = target(values, &widget, &context)) {
    w->watch.leave(context);
    // A drop, if one follows, comes within this same round of the main loop.
    g_idle_add(settle, g_object_ref(widget));
  }
  return TRUE;
}

void hook(const char* signal, GSignalEmissionHook fn) {
  g_signal_add_emission_hook(g_signal_lookup(signal, GTK_TYPE_WIDGET), 0, fn, nullptr, nullptr);
}

}  // namespace

void watch_drops(DesktopApp& app, WebKitWebView* view) {
  static bool hooked = false;
  if (!hooked) {
    hook("drag-motion", on_motion);
    hook("drag-drop", on_drop);
    hook("drag-data-received", on_data);
    hook("drag-leave", on_leave);
    hooked = true;
  }
  g_object_set_data_full(G_OBJECT(view), kWatchKey, new Watched{&app, {}},
                         [](gpointer p) { delete static_cast<Watched*>(p); });
}

}  // namespace tavro::host
