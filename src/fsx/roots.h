// The starting places the page browses from.
#pragma once

#include "lib/command.h"

namespace tavro {

// Immediate command: {"roots": [{name, path, kind}...], "home": text}. Places
// that do not exist, or are not folders where one is needed, are left out;
// it never fails.
ordered_json roots();

}  // namespace tavro
