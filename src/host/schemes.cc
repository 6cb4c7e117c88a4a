// The program's URI schemes: the embedded page under "asset", and the
// schemes other parts of the program register (the local-file protocol).
// All are secure and CORS-enabled, so modules, fetch and the clipboard work.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>

#include "host/assets.h"
#include "host/gtk_desktop.h"
#include "host/url_rules.h"

namespace tavro::host {

namespace {

// The web view reads a streamed body from one end of a socket pair while a
// thread writes the pieces into the other; a reader that goes away ends the
// writer at its next piece.
GInputStream* start_stream(const std::function<bool(std::string&)>& next) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return nullptr;
  try {
    // The thread gets its own copy of `next`, because the response it came from may be gone while
    // the body is still being written. `next` therefore runs off the main thread, and whatever it
    // captures must stay valid until the stream ends.
    std::thread([fd = fds[1], next] {
      std::string piece;
      bool open = true;
      while (open && next(piece)) {
        size_t sent = 0;
        while (sent < piece.size()) {
          // A send may take only part of a piece: if 4096 of 10000 bytes go out, the next round
          // starts at offset 4096. MSG_NOSIGNAL turns a closed reader into an error return, where
          // SIGPIPE would by default end the program.
          ssize_t n = send(fd, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) {
            open = false;
            break;
          }
          sent += static_cast<size_t>(n);
        }
      }
      // Closing the writing end is what tells the reader that the body is complete.
      close(fd);
    }).detach();
  } catch (const std::system_error&) {
    // No thread owns the writing end yet, so both ends are closed here. The null answer makes
    // `finish` send the plain body instead.
    close(fds[0]);
    close(fds[1]);
    return nullptr;
  }
  // TRUE hands the descriptor to the stream, which closes it; nothing else here may close it.
  return g_unix_input_stream_new(fds[0], TRUE);
}

// Turns a response into WebKit's form and completes the request, so it must run once per request.
// A `body_stream` takes precedence over `body`.
void finish(WebKitURISchemeRequest* request, const SchemeResponse& response) {
  GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
  GInputStream* stream = nullptr;
  gint64 length = static_cast<gint64>(response.body.size());
  if (response.body_stream) {
    stream = start_stream(response.body_stream);
    length = response.body_length;
  }
  // This covers both a response without a stream and a stream that could not start. The length is
  // set again because `body_length` describes the stream, not the bytes in `body`.
  if (stream == nullptr) {
    stream = g_memory_input_stream_new_from_bytes(bytes);
    length = static_cast<gint64>(response.body.size());
  }
  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
  if (!response.mime.empty())
    webkit_uri_scheme_response_set_content_type(answer, response.mime.c_str());
  if (!response.headers.empty()) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers)
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The answer takes ownership of the headers, so they are not freed here.
    webkit_uri_scheme_response_set_http_headers(answer, headers);
  }
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Undoes percent escapes, so "/a%20b" becomes "/a b". A missing path or a malformed escape gives
// "/", which `serve_asset` treats as the index page when it picks the type.
std::string decoded_path(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  char* plain = g_uri_unescape_string(path ? path : "/", nullptr);
  std::string out = plain ? plain : "/";
  g_free(plain);
  return out;
}

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  SchemeResponse response;
  std::string path = decoded_path(request);
  if (auto bytes = load_asset(path)) {
    response.mime = asset_mime_type(path == "/" ? "/index.html" : path);
    response.body = std::move(*bytes);
  } else {
    response.status = 404;
    response.mime = "text/plain; charset=utf-8";
    response.body = "not found";
  }
  finish(request, response);
}

// One request of a registered scheme, finished exactly once on the main
// thread; a handler that drops it without an answer gets it finished as 500.
class PendingRequest {
 public:
  // The extra reference keeps the request alive after WebKit's callback returns, since a handler
  // may answer much later. The task queued by `answer` releases it.
  explicit PendingRequest(WebKitURISchemeRequest* request)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  ~PendingRequest() {
    SchemeResponse failed;
    failed.status = 500;
    failed.mime = "text/plain; charset=utf-8";
    failed.body = "no answer";
    // Does nothing when an answer was already given, because `answer` lets only its first call
    // through.
    answer(failed);
  }
  void answer(const SchemeResponse& response) {
    // The atomic exchange picks one winner even when answers race on different threads; later
    // answers are dropped silently.
    if (answered_.exchange(true)) return;
    WebKitURISchemeRequest* request = request_;
    // The task carries the request pointer and a copy of the response, not `this`, because the
    // object may be destroyed before the main loop runs it.
    on_main([request, response] {
      finish(request, response);
      g_object_unref(request);
    });
  }

 private:
  WebKitURISchemeRequest* request_;
  std::atomic<bool> answered_{false};
};

// Names a scheme by its position in `app.hooks.schemes`, which is looked up anew for each request.
// Entries must keep their places once registered, and the app must outlive the link.
struct SchemeLink {
  DesktopApp* app;
  size_t index;
};

void serve_registered(WebKitURISchemeRequest* request, gpointer data) {
  auto* link = static_cast<SchemeLink*>(data);
  DesktopApp& app = *link->app;
  SchemeRequest req;
  req.uri = webkit_uri_scheme_request_get_uri(request);
  req.path = decoded_path(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  req.method = method ? method : "GET";
  // A view that belongs to no known window leaves `req.window` at its default.
  if (HostWindow* w = app.find_by_view(webkit_uri_scheme_request_get_web_view(request)))
    req.window = w->label;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name;
    const char* value;
    while (soup_message_headers_iter_next(&iter, &name, &value))
      req.headers.emplace_back(name, value);
  }

  // Copies of the responder share this one object, so the 500 answer is sent only when the last
  // copy is gone and none has answered.
  auto pending = std::make_shared<PendingRequest>(request);
  SchemeResponder responder = [pending](SchemeResponse response) { pending->answer(response); };
  app.hooks.schemes[link->index].handler(req, std::move(responder));
}

void drop_link(gpointer data) { delete static_cast<SchemeLink*>(data); }

}  // namespace

void register_schemes(DesktopApp& app) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(app.context);
  auto make_secure = [security](const char* name) {
    webkit_security_manager_register_uri_scheme_as_secure(security, name);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name);
  };
  std::string asset(kAssetScheme);
  webkit_web_context_register_uri_scheme(app.context, asset.c_str(), serve_asset, nullptr, nullptr);
  make_secure(asset.c_str());
  for (size_t i = 0; i < app.hooks.schemes.size(); ++i) {
    const std::string& name = app.hooks.schemes[i].name;
    // Each registration gets its own link, which WebKit deletes through `drop_link` when it lets
    // the registration go.
    webkit_web_context_register_uri_scheme(app.context, name.c_str(), serve_registered,
                                           new SchemeLink{&app, i}, drop_link);
    make_secure(name.c_str());
  }
}

}  // namespace tavro::host
