// The support assistant's commands: each hands its body to the Zelko route of
// the same name, unread, and turns an outage into an answer the help dialog
// can show.
#pragma once

#include "lib/command.h"

namespace tavro {

json support_chat_status();
json support_chat(json body);
json support_chat_escalate(json body);
// The contact form, to the configured team server through our server.
json support_submit(json body);

}  // namespace tavro
