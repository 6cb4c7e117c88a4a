// The command bridge: calls posted by a window's page, answered as JSON data,
// and events handed to a page as data, never as script text.
#include <memory>

#include "host/bridge_protocol.h"
#include "host/gtk_desktop.h"
#include "host/url_rules.h"
#include "lib/dispatch.h"

namespace tavro::host {

namespace {

struct BridgeLink {
  DesktopApp* app;
  std::string label;
};

// The page's promise for one call. It is settled exactly once, on the main
// thread; a call dropped without an answer still settles it.
class PendingAnswer {
 public:
  PendingAnswer(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingAnswer() {
    if (reply_ == nullptr) return;
    WebKitScriptMessageReply* reply = reply_;
    JSCContext* context = context_;
    on_main([reply, context] {
      settle(reply, context, answer_envelope(false, "the call ended without an answer"));
    });
  }
  void answer(bool resolved, const std::string& payload) {
    WebKitScriptMessageReply* reply = reply_;
    JSCContext* context = context_;
    reply_ = nullptr;
    std::string envelope = answer_envelope(resolved, payload);
    on_main([reply, context, envelope] { settle(reply, context, envelope); });
  }

 private:
  static void settle(WebKitScriptMessageReply* reply, JSCContext* context,
                     const std::string& envelope) {
    JSCValue* value = jsc_value_new_from_json(context, envelope.c_str());
    if (value == nullptr) {
      webkit_script_message_reply_return_error_message(reply, "the answer is not JSON");
    } else {
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

std::shared_ptr<Reply> reply_for(std::shared_ptr<PendingAnswer> pending) {
  return std::make_shared<Reply>([pending](bool resolved, std::string payload) {
    pending->answer(resolved, payload);
  });
}

void handle_invoke(DesktopApp& app, const std::string& label, InvokeMessage message,
                   std::shared_ptr<Reply> reply) {
  Call call;
  call.name = std::move(message.name);
  call.args = std::move(message.args);
  call.window = label;
  call.app = &app;
  call.reply = reply;
  if (call.name.starts_with("host:")) {
    run_framework_command(app, call);
    return;
  }
  std::string name = call.name;
  if (!app.hooks.command_handler || !app.hooks.command_handler(std::move(call)))
    reply->reject(command_not_found_text(name));
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* link = static_cast<BridgeLink*>(data);
  DesktopApp& app = *link->app;
  auto pending = std::make_shared<PendingAnswer>(reply, jsc_value_get_context(value));
  auto answer = reply_for(pending);

  HostWindow* window = app.find(link->label);
  const char* page = window ? webkit_web_view_get_uri(window->view) : nullptr;
  if (page == nullptr || !is_app_page(page)) {
    answer->reject(std::string(kKeyRefusedText));
    return TRUE;
  }

  char* text = jsc_value_to_json(value, 0);
  json posted = text ? json::parse(text, nullptr, false) : json();
  g_free(text);
  auto read = read_bridge_message(posted, app.launch_key);
  if (auto* refused = std::get_if<std::string>(&read)) {
    answer->reject(*refused);
    return TRUE;
  }
  auto& message = std::get<BridgeMessage>(read);
  if (auto* invoke = std::get_if<InvokeMessage>(&message)) {
    handle_invoke(app, link->label, std::move(*invoke), answer);
  } else {
    auto& emit = std::get<EmitMessage>(message);
    app.dispatch_event(emit.event, emit.payload, emit.target ? &*emit.target : nullptr);
    answer->resolve(json());
  }
  return TRUE;
}

void drop_link(gpointer data, GClosure*) { delete static_cast<BridgeLink*>(data); }

}  // namespace

void attach_bridge(DesktopApp& app, WebKitUserContentManager* manager, const std::string& label) {
  std::string handler(kBridgeHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                          nullptr);
  std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message),
                        new BridgeLink{&app, label}, drop_link, GConnectFlags(0));

  std::string allowed = std::string(kAppOrigin) + "/*";
  const gchar* allow_list[] = {allowed.c_str(), nullptr};
  std::string source = bridge_script(app.launch_key, label);
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void deliver_event(WebKitWebView* view, const std::string& event, const json& payload) {
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "event", "s", event.c_str());
  std::string text = payload.dump(-1, ' ', false, json::error_handler_t::replace);
  g_variant_dict_insert(&args, "payload", "s", text.c_str());
  webkit_web_view_call_async_javascript_function(
      view, "const b = window.__TAVRO__; if (b) b.receive(event, payload);", -1,
      g_variant_dict_end(&args), nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tavro::host
