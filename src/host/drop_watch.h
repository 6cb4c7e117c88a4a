// What the page hears of files dragged from the system over a window: the
// toolkit's drag signals folded into "enter", "over", "leave" and "drop",
// each with the dragged paths and the pointer in physical pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavro::host {

struct DropPoint {
  double x = 0;
  double y = 0;
};

struct DropNews {
  std::string type;  // "enter", "over", "leave" or "drop"
  std::vector<std::string> paths;
  DropPoint position;
};

// One per window. A drag is told apart by its toolkit handle; the paths come
// in a moment after the first motion, so "enter" waits for them, and a drop
// made before they came is told once they do. The toolkit leaves just before
// it drops, so a leave is only news once `settle_leave` finds no drop came.
class DropWatch {
 public:
  std::optional<DropNews> motion(const void* drag, DropPoint at);
  std::optional<DropNews> paths_arrived(const void* drag, std::vector<std::string> paths);
  void leave(const void* drag);
  std::optional<DropNews> settle_leave();
  std::optional<DropNews> drop(const void* drag, DropPoint at);

 private:
  void start(const void* drag);
  DropNews news(const char* type) const { return {type, paths_, at_}; }

  const void* drag_ = nullptr;
  bool known_ = false;
  bool entered_ = false;
  bool leaving_ = false;
  bool dropping_ = false;
  std::vector<std::string> paths_;
  DropPoint at_;
};

// The local paths of a text/uri-list; addresses that are not local files are
// left out.
std::vector<std::string> local_paths(const std::vector<std::string>& uris);

}  // namespace tavro::host
