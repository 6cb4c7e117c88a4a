/*
 * Sends one HTTP request through libsoup and hands the outcome to a callback. http_send builds the
 * message, packs it with the callback into an Exchange and starts the transfer in a session made
 * for it alone. finished runs later from the main loop, turns the result into an HttpResponse,
 * releases message, session and exchange, and then calls back. For an address that cannot be
 * parsed, the callback runs before http_send returns.
 */
#include "host/http_client.h"

#include <libsoup/soup.h>

namespace tavro::host {

namespace {

struct Exchange {
  SoupMessage* message;
  std::function<void(HttpResponse)> done;
};

// The new session's one reference passes to the caller; finished drops it through its source
// argument.
SoupSession* session_for(unsigned timeout_seconds) {
  SoupSession* session = soup_session_new();
  soup_session_set_timeout(session, timeout_seconds);
  return session;
}

void finished(GObject* source, GAsyncResult* result, gpointer data) {
  auto* exchange = static_cast<Exchange*>(data);
  auto* session = SOUP_SESSION(source);
  GError* error = nullptr;
  GBytes* bytes = soup_session_send_and_read_finish(session, result, &error);
  HttpResponse response;
  if (bytes == nullptr) {
    response.error = error ? error->message : "the request failed";
    g_clear_error(&error);
  } else {
    gsize size = 0;
    const auto* data_ptr = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // The size is given because a body may contain zero bytes. An empty body may come as a null
    // pointer, which "" with size 0 replaces.
    response.body.assign(data_ptr ? data_ptr : "", size);
    g_bytes_unref(bytes);
    response.status = static_cast<int>(soup_message_get_status(exchange->message));
    const char* reason = soup_message_get_reason_phrase(exchange->message);
    response.reason = reason ? reason : "";
    soup_message_headers_foreach(
        soup_message_get_response_headers(exchange->message),
        [](const char* name, const char* value, gpointer list) {
          static_cast<HeaderList*>(list)->emplace_back(name, value);
        },
        &response.headers);
  }
  g_object_unref(exchange->message);
  g_object_unref(session);
  // Moved out so that the exchange is already freed when the callback runs.
  auto done = std::move(exchange->done);
  delete exchange;
  done(std::move(response));
}

}  // namespace

void http_send(const HttpRequest& request, std::function<void(HttpResponse)> done) {
  SoupMessage* message = soup_message_new(request.method.c_str(), request.url.c_str());
  if (message == nullptr) {
    HttpResponse response;
    response.error = "not a valid address: " + request.url;
    done(std::move(response));
    return;
  }
  if (!request.follow_redirects) soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  // Appending keeps repeated names as separate headers, where replacing would leave only the last.
  for (const auto& [name, value] : request.headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  if (request.body) {
    // g_bytes_new copies the body, so the caller's request may go away during the transfer.
    GBytes* body = g_bytes_new(request.body->data(), request.body->size());
    soup_message_set_request_body_from_bytes(message, nullptr, body);
    g_bytes_unref(body);
  }
  auto* exchange = new Exchange{message, std::move(done)};
  soup_session_send_and_read_async(session_for(request.timeout_seconds), message,
                                   G_PRIORITY_DEFAULT, nullptr, finished, exchange);
}

}  // namespace tavro::host
