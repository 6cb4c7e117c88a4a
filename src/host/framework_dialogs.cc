// The native dialogs the page of window `main` may open: a message (with an
// OK button, or Yes and No), and choosing files to open or a place to save.
#include <memory>

#include "host/framework_commands.h"

namespace tavro::host {

namespace {

// An absent or unknown kind is shown as information.
GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// What a response handler needs once the command has returned. It is allocated when the signal is
// connected and freed by the handler; the shared reply keeps the page's call answerable until
// then.
struct Pending {
  std::shared_ptr<Reply> reply;
  bool multiple = false;
};

// Entries that are not objects and extensions that are not strings are skipped. A filter named
// "Images" with the extensions ["png", "jpg"] gets the patterns *.png and *.jpg.
void add_filters(GtkFileChooser* chooser, const json& args) {
  auto filters = args.is_object() ? args.find("filters") : args.end();
  if (!args.is_object() || filters == args.end() || !filters->is_array()) return;
  for (const auto& f : *filters) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.value("name", std::string("Files")).c_str());
    for (const auto& ext : f.value("extensions", json::array())) {
      if (ext.is_string()) gtk_file_filter_add_pattern(filter, ("*." + ext.get<std::string>()).c_str());
    }
    // The chooser takes over the new filter's floating reference, so nothing is released here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

void on_chosen(GtkNativeDialog* dialog, int response, gpointer data) {
  // Takes ownership back from the signal's data, so the handler must run no more than once for
  // each dialog.
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Null stays the answer when the user cancels. The shape follows the request, not the number of
  // files: one chosen file gives ["/a.txt"] with multiple set and "/a.txt" without.
  json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    json paths = json::array();
    for (GSList* n = names; n; n = n->next) {
      paths.push_back(static_cast<char*>(n->data));
      g_free(n->data);
    }
    g_slist_free(names);
    if (pending->multiple) answer = paths;
    else if (!paths.empty()) answer = paths[0];
  }
  pending->reply->resolve(answer);
  // A native dialog is a plain object and not a widget, so dropping the reference from its
  // creation is what ends it.
  g_object_unref(dialog);
}

void on_answered(GtkDialog* dialog, int response, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  // No gives false, and so does closing the dialog without a choice.
  pending->reply->resolve(json(response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void choose(DesktopApp& app, const Call& call, GtkFileChooserAction action, const char* accept) {
  // The title's temporary string lives until this whole statement ends, so its pointer is valid
  // during the call.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      text_arg(call, "title").empty() ? nullptr : text_arg(call, "title").c_str(),
      calling_window(app, call), action, accept, "_Cancel");
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  bool multiple = bool_arg(call, "multiple");
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  std::string start = text_arg(call, "defaultPath");
  if (!start.empty()) {
    // An existing folder is simply where the chooser starts. When saving, another path is split:
    // "/home/a/report.pdf" starts in /home/a if that folder exists and proposes report.pdf in
    // either case. When opening, such a path is ignored.
    if (g_file_test(start.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(chooser, start.c_str());
    } else if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      char* folder = g_path_get_dirname(start.c_str());
      char* name = g_path_get_basename(start.c_str());
      if (g_file_test(folder, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, folder);
      gtk_file_chooser_set_current_name(chooser, name);
      g_free(folder);
      g_free(name);
    }
  }
  add_filters(chooser, call.args);
  g_signal_connect(dialog, "response", G_CALLBACK(on_chosen), new Pending(call.reply, multiple));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

void dialog_message(DesktopApp& app, const Call& call) {
  bool ask = text_arg(call, "buttons") == "yes_no";
  // The message goes through "%s", so a percent sign in it is shown and not read as a format.
  GtkWidget* box = gtk_message_dialog_new(calling_window(app, call), GTK_DIALOG_MODAL,
                                          message_type(text_arg(call, "kind")),
                                          ask ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s",
                                          text_arg(call, "message").c_str());
  gtk_window_set_title(GTK_WINDOW(box), text_arg(call, "title", app.config.product_name).c_str());
  g_signal_connect(box, "response", G_CALLBACK(on_answered), new Pending(call.reply, false));
  gtk_widget_show_all(box);
}

void dialog_open(DesktopApp& app, const Call& call) {
  bool folders = bool_arg(call, "directory");
  choose(app, call, folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
         "_Open");
}

void dialog_save(DesktopApp& app, const Call& call) {
  choose(app, call, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
}

}  // namespace tavro::host
