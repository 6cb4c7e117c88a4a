// The `tavfile` scheme as the desktop host registers it.
#pragma once

#include "host/desktop.h"
#include "preview/tavfile_serve.h"

namespace tavro {

inline constexpr const char* kTavfileScheme = "tavfile";

// The reply in the host's form: the body streamed from the open file.
host::SchemeResponse to_scheme_response(TavfileReply reply);

// Serves each request on a thread of its own named "tavfile" and returns at
// once; when no thread can be started the request goes unanswered here.
void tavfile_protocol_handler(const host::SchemeRequest& request, host::SchemeResponder responder);

host::UriScheme tavfile_uri_scheme();

}  // namespace tavro
