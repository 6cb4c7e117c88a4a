#include "lib/app_run.h"

#include <cstdio>

namespace tavro {

int app_run(int, char**) {
  std::fprintf(stderr, "tavro: the desktop window is not part of this build yet (issue #3)\n");
  return 2;
}

}  // namespace tavro
