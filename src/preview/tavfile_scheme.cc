#include "preview/tavfile_scheme.h"

#include <pthread.h>

#include <system_error>
#include <thread>

namespace tavro {

host::SchemeResponse to_scheme_response(TavfileReply reply) {
  host::SchemeResponse response;
  response.status = reply.status;
  response.mime.clear();
  // The web view takes the type from the header list once there is one, and
  // the response's own type for the rest.
  for (auto& [name, value] : reply.headers) {
    if (name == "Content-Type") response.mime = value;
    response.headers.emplace_back(std::move(name), std::move(value));
  }
  if (auto body = reply.body) {
    response.body_length = static_cast<int64_t>(body->length());
    response.body_stream = [body](std::string& piece) { return body->next(piece); };
  }
  return response;
}

void tavfile_protocol_handler(const host::SchemeRequest& request, host::SchemeResponder responder) {
  TavfileRequest req{request.method, request.uri, request.headers};
  try {
    std::thread([req = std::move(req), responder = std::move(responder)] {
      pthread_setname_np(pthread_self(), "tavfile");
      responder(to_scheme_response(serve_tavfile_request(req)));
    }).detach();
  } catch (const std::system_error&) {
    // Dropping the responder is all that is left to do.
  }
}

host::UriScheme tavfile_uri_scheme() { return {kTavfileScheme, tavfile_protocol_handler}; }

}  // namespace tavro
