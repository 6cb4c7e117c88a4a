// The framework's own page commands, by file. Each answers through the
// call's reply; the table in framework_commands.cc names them.
#pragma once

#include "host/gtk_desktop.h"

namespace tavro::host {

using FrameworkCommand = void (*)(DesktopApp& app, const Call& call);

// framework_dialogs.cc
void dialog_message(DesktopApp& app, const Call& call);
void dialog_open(DesktopApp& app, const Call& call);
void dialog_save(DesktopApp& app, const Call& call);

// framework_network.cc
void http_fetch(DesktopApp& app, const Call& call);
void updater_check(DesktopApp& app, const Call& call);
void updater_download(DesktopApp& app, const Call& call);
void updater_install(DesktopApp& app, const Call& call);
void updater_download_and_install(DesktopApp& app, const Call& call);

// An optional text member of the arguments.
std::string text_arg(const Call& call, const char* key, const std::string& fallback = "");
bool bool_arg(const Call& call, const char* key);
GtkWindow* calling_window(DesktopApp& app, const Call& call);

}  // namespace tavro::host
