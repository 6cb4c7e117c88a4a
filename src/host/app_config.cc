#include "host/app_config.h"

namespace tavro::host {

namespace {

WindowOptions main_window() {
  WindowOptions w;
  w.label = "main";
  w.title = "Tavro";
  w.width = 1240;
  w.height = 800;
  w.min_width = 880;
  w.min_height = 600;
  return w;
}

}  // namespace

const AppConfig& embedded_app_config() {
  static const AppConfig config = [] {
    AppConfig c;
    c.product_name = "Tavro";
    c.version = TAVRO_VERSION;
    c.description = "Tavro - your notes, remembered.";
    c.identifier = TAVRO_IDENTIFIER;
    c.windows = {main_window()};
    c.url_schemes = {"tavroai", "tavro"};
    c.updater.endpoint = TAVRO_UPDATER_ENDPOINT;
    c.updater.public_key = TAVRO_UPDATER_PUBKEY;
    c.team_server_base = TAVRO_TEAM_SERVER_BASE;
    return c;
  }();
  return config;
}

WindowOptions window_options_for(const std::string& label) {
  if (label == "main") return main_window();
  WindowOptions w;
  w.label = label;
  w.title = "Tavro";
  w.width = 360;
  w.height = 640;
  w.decorations = false;
  w.skip_taskbar = true;
  w.always_on_top = true;
  return w;
}

}  // namespace tavro::host
