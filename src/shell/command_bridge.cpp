#include "shell/command_bridge.h"

#include <webkit2/webkit2.h>

#include <memory>

#include "core/asset_resolution.h"
#include "core/bridge_protocol.h"
#include "core/permissions.h"
#include "shell/glib_ptr.h"

namespace pagewell::shell {
namespace {

std::map<std::string, std::string> headers_of(WebKitURISchemeRequest* request) {
  std::map<std::string, std::string> headers;
  SoupMessageHeaders* soup = webkit_uri_scheme_request_get_http_headers(request);
  if (!soup) {
    return headers;
  }
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    g_autofree char* lower = g_ascii_strdown(name, -1);
    headers[lower] = value;
  }
  return headers;
}

// Reads a request body off the main thread, in chunks that double, then hands it over on the
// main thread; a large archive body would otherwise stall the windows while it is copied.
struct BodyRead {
  GObjectPtr<GInputStream> stream;
  CommandBytes body;
  std::size_t used = 0;
  std::function<void(CommandBytes)> done;

  void next() {
    std::size_t chunk = std::max<std::size_t>(std::size_t{1} << 20, used);
    body.resize(used + chunk);
    g_input_stream_read_all_async(stream.get(), body.data() + used, chunk, G_PRIORITY_DEFAULT,
                                  nullptr, on_read, this);
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<BodyRead*>(data);
    std::size_t requested = self->body.size() - self->used;
    gsize read = 0;
    bool ok = g_input_stream_read_all_finish(G_INPUT_STREAM(source), result, &read, nullptr);
    self->used += read;
    if (ok && read == requested) {
      self->next();
      return;
    }
    self->body.resize(self->used);
    std::unique_ptr<BodyRead> owned(self);
    owned->done(std::move(owned->body));
  }
};

void read_body(WebKitURISchemeRequest* request, std::function<void(CommandBytes)> done) {
  auto stream = adopt(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) {
    done({});
    return;
  }
  auto* read = new BodyRead{std::move(stream), {}, 0, std::move(done)};
  read->next();
}

void finish(WebKitURISchemeRequest* request, const IpcResponse& answer) {
  auto* owned = new CommandBytes(answer.body);
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<CommandBytes*>(data); },
      owned);
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  auto response =
      adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(owned->size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  // fetch() reads the type from the headers, which the content type alone leaves empty.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", answer.content_type.c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

CommandBridge::CommandBridge(CommandDispatcher& dispatcher, WindowLabelLookup window_label,
                             MainThreadPoster poster, std::string launch_key)
    : dispatcher_(dispatcher),
      window_label_(std::move(window_label)),
      poster_(std::move(poster)),
      launch_key_(std::move(launch_key)) {}

bool CommandBridge::handle(WebKitURISchemeRequest* request) {
  auto name = ipc_command_name(webkit_uri_scheme_request_get_uri(request));
  if (!name) {
    return false;
  }
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* view_uri = view ? webkit_web_view_get_uri(view) : nullptr;
  IpcRequest ipc{headers_of(request), view_uri ? view_uri : ""};
  std::string label = view ? window_label_(view) : std::string();
  if (label.empty() || !admit_ipc_request(ipc, launch_key_)) {
    finish(request, {403, "application/json", {}});
    return true;
  }

  CommandCall call;
  call.name = *name;
  call.headers = std::move(ipc.headers);
  call.window_label = std::move(label);
  // The request stays alive until answered, also when the answer comes from a worker.
  auto held = std::shared_ptr<WebKitURISchemeRequest>(
      WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
      [](WebKitURISchemeRequest* owned) { g_object_unref(owned); });
  // The read ends after this returns; its result goes through the poster, which drops it (and
  // never touches this bridge) once the application is gone.
  auto pending = std::make_shared<CommandCall>(std::move(call));
  read_body(
      request, [this, held, pending, page_uri = ipc.view_uri, poster = poster_](CommandBytes body) {
        poster.post([this, held, pending, page_uri, body = std::move(body)](Application&) mutable {
          if (auto error = decode_call_body(*pending, std::move(body))) {
            finish(held.get(), encode_answer(*error));
            return;
          }
          route_request(held, std::move(*pending), page_uri);
        });
      });
  return true;
}

void CommandBridge::route_request(std::shared_ptr<WebKitURISchemeRequest> held, CommandCall call,
                                  const std::string& view_uri) {
  auto main_thread = g_thread_self();
  route(std::move(call), view_uri, [held, main_thread, poster = poster_](CommandAnswer answer) {
    IpcResponse response = encode_answer(answer);
    if (g_thread_self() == main_thread) {
      finish(held.get(), response);
      return;
    }
    poster.post(
        [held, response = std::move(response)](Application&) { finish(held.get(), response); });
  });
}

void CommandBridge::handle_message(const std::string& label, WebKitWebView* view,
                                   const std::string& json, ScriptReply reply) {
  nlohmann::json message = nlohmann::json::parse(json, nullptr, false);
  const char* view_uri = webkit_web_view_get_uri(view);
  IpcRequest ipc{{}, view_uri ? view_uri : ""};
  if (message.is_object() && message.value("key", nlohmann::json()).is_string()) {
    ipc.headers[std::string(kLaunchKeyHeader)] = message["key"].get<std::string>();
  }
  if (label.empty() || !admit_ipc_request(ipc, launch_key_) ||
      !message.value("name", nlohmann::json()).is_string()) {
    reply.answer(CommandError{"not allowed"});
    return;
  }
  CommandCall call;
  call.name = message["name"].get<std::string>();
  call.args = message.value("args", nlohmann::json::object());
  call.window_label = label;
  auto main_thread = g_thread_self();
  route(std::move(call), ipc.view_uri,
        [reply, main_thread, poster = poster_](CommandAnswer answer) {
          if (g_thread_self() == main_thread) {
            reply.answer(answer);
            return;
          }
          poster.post([reply, answer = std::move(answer)](Application&) { reply.answer(answer); });
        });
}

void CommandBridge::route(CommandCall call, const std::string& view_uri,
                          const CommandResponder& respond) {
  std::string called = call.name;
  bool service = is_service_command(called);
  if (service && check_command_access(called, call.window_label, view_uri).empty()) {
    respond(CommandError{command_refused_text(called)});
    return;
  }
  if (dispatcher_.dispatch(std::move(call), respond) == DispatchOutcome::NotHandled) {
    // A granted service command this shell does not carry out.
    respond(CommandError{service ? "Command " + called + " is not supported by this host"
                                 : command_not_found_text(called)});
  }
}

}  // namespace pagewell::shell
