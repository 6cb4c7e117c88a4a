// "About you" as the desktop side assembles it: the eleven profile fields,
// each with its stored fact or with the values found in the active memories,
// then the custom facts.
#pragma once

#include "lib/command.h"

namespace tavro {

// {facts, suggestions}; reads about_me.json and, when the server runs, the
// active memories. Never writes.
json about_me_get();

// The same from a loaded document and the memory items already fetched.
json about_me_answer(const json& document, const json& memories);

}  // namespace tavro
