#include "host/drop_watch.h"

#include <glib.h>

namespace tavro::host {

void DropWatch::start(const void* drag) {
  *this = DropWatch{};
  drag_ = drag;
}

std::optional<DropNews> DropWatch::motion(const void* drag, DropPoint at) {
  if (drag != drag_) start(drag);
  at_ = at;
  leaving_ = false;
  if (!known_) return std::nullopt;
  if (entered_) return news("over");
  entered_ = true;
  return news("enter");
}

std::optional<DropNews> DropWatch::paths_arrived(const void* drag, std::vector<std::string> paths) {
  if (drag != drag_ || known_) return std::nullopt;
  known_ = true;
  paths_ = std::move(paths);
  if (dropping_) {
    DropNews dropped = news("drop");
    start(nullptr);
    return dropped;
  }
  entered_ = true;
  return news("enter");
}

void DropWatch::leave(const void* drag) {
  if (drag == drag_ && drag_ != nullptr && !dropping_) leaving_ = true;
}

std::optional<DropNews> DropWatch::settle_leave() {
  if (!leaving_) return std::nullopt;
  bool told = entered_;
  DropNews left{"leave", {}, at_};
  start(nullptr);
  if (!told) return std::nullopt;
  return left;
}

std::optional<DropNews> DropWatch::drop(const void* drag, DropPoint at) {
  if (drag != drag_) start(drag);
  at_ = at;
  leaving_ = false;
  if (!known_) {
    dropping_ = true;
    return std::nullopt;
  }
  DropNews dropped = news("drop");
  start(nullptr);
  return dropped;
}

std::vector<std::string> local_paths(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const auto& uri : uris) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    bool here = host == nullptr || g_strcmp0(host, "localhost") == 0;
    if (path != nullptr && here) paths.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return paths;
}

}  // namespace tavro::host
