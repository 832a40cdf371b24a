#include "shell/web_view.h"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/asset_resolution.h"
#include "core/link_routing.h"
#include "core/page_permissions.h"
#include "shell/glib_ptr.h"

namespace pagewell::shell {
namespace {

using MessageHandler = std::function<void(std::string json)>;
using ReplyHandler = std::function<void(std::string json, ScriptReply reply)>;
using ScriptDone = std::function<void(ScriptResult)>;

std::string json_of(JSCValue* value) {
  g_autofree char* json = jsc_value_to_json(value, 0);
  // undefined and functions have no JSON form.
  return json ? json : "null";
}

void deliver_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                            gpointer handler) {
  (*static_cast<MessageHandler*>(handler))(json_of(webkit_javascript_result_get_js_value(result)));
}

gboolean deliver_script_message_with_reply(WebKitUserContentManager*, JSCValue* value,
                                           WebKitScriptMessageReply* reply, gpointer handler) {
  auto state = std::make_shared<ScriptReply::State>(reply, jsc_value_get_context(value));
  (*static_cast<ReplyHandler*>(handler))(json_of(value), ScriptReply(state));
  return TRUE;
}

void finish_script(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ScriptDone> done(static_cast<ScriptDone*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    (*done)({false, error ? error->message : "the script gave no result"});
    return;
  }
  (*done)({true, json_of(value)});
}

// WebKitGTK may ship these web features switched off, while the web client relies on them as it
// does in browsers: navigator.storage with its quota estimate, the origin private file system,
// and MediaRecorder for voice memos.
constexpr const char* kEnabledFeatures[] = {"StorageAPI", "StorageAPIEstimate", "FileSystem",
                                            "MediaRecorder"};

WebKitSettings* settings_with_client_features(const WebViewOptions& options) {
  WebKitSettings* settings = webkit_settings_new();
  // Voice memos record through getUserMedia.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_mock_capture_devices(settings, options.mock_capture_devices);
  // A page left for another address is torn down rather than kept for going back: the client is
  // one page that never goes back, and a kept page holds its local database open, which leaves
  // the next page of the window waiting on it, blank.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    for (const char* wanted : kEnabledFeatures) {
      if (g_str_equal(webkit_feature_get_identifier(feature), wanted)) {
        webkit_settings_set_feature_enabled(settings, feature, TRUE);
      }
    }
  }
  webkit_feature_list_unref(features);
  return settings;
}

// WebKitGTK does not tell which frame a navigation comes from, so every frame reports where the
// user's presses and keys go: true from an embedded frame, false from the page itself. Handlers
// are taken before any page script runs; the page only says so when focus may have left it.
constexpr const char* kGestureHandlerName = "pagewellGesture";
constexpr const char* kGestureScript = R"js((() => {
  const handler = window.webkit?.messageHandlers?.pagewellGesture;
  if (!handler) return;
  const inFrame = window !== window.top;
  let focusLeft = true;
  const tell = () => handler.postMessage(inFrame);
  window.addEventListener("blur", () => { focusLeft = true; }, true);
  window.addEventListener("pointerdown", () => { focusLeft = false; tell(); }, true);
  window.addEventListener("keydown", () => {
    if (inFrame || focusLeft) tell();
    focusLeft = false;
  }, true);
})();)js";

WebKitUserContentManager* content_manager_with_scripts(const WebViewOptions& options) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  g_autoptr(WebKitUserScript) gestures =
      webkit_user_script_new(kGestureScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, gestures);
  for (const std::string& source : options.document_start_scripts) {
    g_autoptr(WebKitUserScript) script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
  }
  return manager;
}

}  // namespace

struct ScriptReply::State {
  State(WebKitScriptMessageReply* message_reply, JSCContext* script_context)
      : reply(webkit_script_message_reply_ref(message_reply)),
        context(JSC_CONTEXT(g_object_ref(script_context))) {}
  ~State() {
    if (reply) {
      webkit_script_message_reply_return_error_message(reply, "the host gave no answer");
      webkit_script_message_reply_unref(reply);
    }
    g_object_unref(context);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  WebKitScriptMessageReply* reply;
  JSCContext* context;
};

void ScriptReply::answer(const CommandAnswer& answer) const {
  if (!state_->reply) {
    return;
  }
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  g_autoptr(JSCValue) envelope = nullptr;
  if (const auto* bytes = std::get_if<CommandBytes>(&answer)) {
    // A reply cannot carry an ArrayBuffer (it arrives as an empty object), so bytes travel as
    // base64 and the bridge script turns them back into an ArrayBuffer.
    g_autofree char* base64 = g_base64_encode(bytes->data(), bytes->size());
    std::string json = nlohmann::json{{"ok", true}, {"base64", base64}}.dump();
    envelope = jsc_value_new_from_json(state_->context, json.c_str());
  } else {
    bool ok = !std::holds_alternative<CommandError>(answer);
    nlohmann::json value =
        ok ? std::get<nlohmann::json>(answer) : nlohmann::json(std::get<CommandError>(answer).text);
    std::string json = nlohmann::json{{"ok", ok}, {"value", value}}.dump(-1, ' ', false, kReplace);
    envelope = jsc_value_new_from_json(state_->context, json.c_str());
  }
  webkit_script_message_reply_return_value(state_->reply, envelope);
  webkit_script_message_reply_unref(state_->reply);
  state_->reply = nullptr;
}

struct WebView::Impl {
  GObjectPtr<WebKitUserContentManager> content_manager;
  GObjectPtr<WebKitWebView> view;
  GObjectPtr<GCancellable> cancellable = adopt(g_cancellable_new());
  std::function<bool(std::string_view)> on_navigation;
  std::function<void(std::string_view)> on_new_window;
  std::function<bool(std::string_view)> main_frame_guard;
  bool reads_clipboard = false;
  // Where the user's last press or key went, as the frames report it.
  bool gesture_in_frame = false;
  std::function<void(std::vector<std::string>)> on_file_drop;
  // The files of the drag WebKit last read, and the drop waiting for them: WebKit may ask for a
  // drag's data while it moves over the page or only once it is dropped.
  GdkDragContext* files_drag = nullptr;
  std::vector<std::string> drag_files;
  GdkDragContext* dropped = nullptr;
  std::vector<std::function<void(PageLoadEvent, const std::string&)>> page_load_observers;
  std::vector<gulong> message_handler_ids;
  std::shared_ptr<FileChooser> file_chooser = make_gtk_file_chooser();
  std::filesystem::path print_file;

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, Impl* self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      return guard_main_frame_response(WEBKIT_RESPONSE_POLICY_DECISION(decision), self);
    }
    bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !new_window) {
      return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string url = uri ? uri : "";
    ActionClassScope scope(
        classify_engine_action({static_cast<bool>(webkit_navigation_action_is_user_gesture(action)),
                                new_window, self->gesture_in_frame},
                               url));
    if (new_window) {
      if (self->on_new_window) {
        self->on_new_window(url);
      }
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (self->on_navigation && !self->on_navigation(url)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  // WebKitGTK does not tell which frame a navigation targets, so a script's move of the main
  // frame to an outside page can pass the navigation policy as a frame's load. Its response is
  // refused here, before anything of it is shown; the app page stays.
  static gboolean guard_main_frame_response(WebKitResponsePolicyDecision* decision, Impl* self) {
    if (!self->main_frame_guard ||
        !webkit_response_policy_decision_is_main_frame_main_resource(decision)) {
      return FALSE;
    }
    const char* uri =
        webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
    if (uri && !self->main_frame_guard(uri)) {
      webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
      return TRUE;
    }
    return FALSE;
  }

  // A refused or unreachable outside page must not be replaced by WebKit's error page either.
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError*,
                                 Impl* self) {
    return self->main_frame_guard && uri && !self->main_frame_guard(uri);
  }

  // The page's alert, confirm and prompt have no place in the app: they show nothing, confirm
  // answers false and prompt null, as when the shell's dialog service is refused.
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, Impl*) {
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
    }
    return TRUE;
  }

  static PagePermission permission_of(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
      auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
      return webkit_user_media_permission_is_for_video_device(media)   ? PagePermission::Camera
             : webkit_user_media_permission_is_for_audio_device(media) ? PagePermission::Microphone
                                                                       : PagePermission::Other;
    }
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
      return PagePermission::Notifications;
    }
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
      return PagePermission::ClipboardRead;
    }
    return PagePermission::Other;
  }

  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        Impl* self) {
    const char* uri = webkit_web_view_get_uri(view);
    if (grants_page_permission(uri ? uri : "", permission_of(request), self->reads_clipboard)) {
      webkit_permission_request_allow(request);
    } else {
      webkit_permission_request_deny(request);
    }
    return TRUE;
  }

  // The page's file inputs are answered by the host's chooser, modal over the window; the
  // request is held until the chooser answers, also when the page moves on meanwhile.
  static gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                                      Impl* self) {
    FileChoice choice;
    choice.multiple = webkit_file_chooser_request_get_select_multiple(request);
    if (const char* const* types = webkit_file_chooser_request_get_mime_types(request)) {
      for (const char* const* type = types; *type; ++type) {
        choice.mime_types.emplace_back(*type);
      }
    }
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWindow* parent = gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
    std::shared_ptr<WebKitFileChooserRequest> held(
        WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request)), GObjectUnref{});
    self->file_chooser->choose(parent, choice, [held](std::vector<std::string> paths) {
      if (paths.empty()) {
        webkit_file_chooser_request_cancel(held.get());
        return;
      }
      if (!webkit_file_chooser_request_get_select_multiple(held.get())) {
        paths.resize(1);
      }
      std::vector<const char*> list;
      for (const std::string& path : paths) {
        list.push_back(path.c_str());
      }
      list.push_back(nullptr);
      webkit_file_chooser_request_select_files(held.get(), list.data());
    });
    return TRUE;
  }

  // The page's window.print() gets WebKit's own GTK print dialog, modal over the window, unless
  // a file is set: then the page is printed into it as PDF at once, with no dialog.
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, Impl* self) {
    if (self->print_file.empty()) {
      return FALSE;
    }
    auto settings = adopt(gtk_print_settings_new());
    // The name GTK's print-to-file backend gives its printer.
    gtk_print_settings_set_printer(settings.get(), "Print to File");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    g_autofree gchar* uri = g_filename_to_uri(self->print_file.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    webkit_print_operation_set_print_settings(operation, settings.get());
    // Held until the job is done; WebKit lets go of it once this handler returns.
    g_signal_connect(g_object_ref(operation), "finished", G_CALLBACK(g_object_unref), nullptr);
    webkit_print_operation_print(operation);
    return TRUE;
  }

  // A new-window decision normally stops the request first; this catches any that get past it.
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, Impl* self) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string url = uri ? uri : "";
    ActionClassScope scope(
        classify_engine_action({static_cast<bool>(webkit_navigation_action_is_user_gesture(action)),
                                true, self->gesture_in_frame},
                               url));
    if (self->on_new_window) {
      self->on_new_window(url);
    }
    return nullptr;
  }

  // Like the drop handler below, runs before WebKit's own, so the host knows a drop's files
  // before the page's drop event can ask for them.
  static void on_drag_data(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                           guint, guint, Impl* self) {
    if (gtk_selection_data_get_target(data) != gdk_atom_intern_static_string("text/uri-list")) {
      return;
    }
    self->files_drag = context;
    self->drag_files.clear();
    gchar** uris = gtk_selection_data_get_uris(data);
    for (gchar** uri = uris; uri && *uri; ++uri) {
      if (gchar* path = g_str_has_prefix(*uri, "file:")
                            ? g_filename_from_uri(*uri, nullptr, nullptr)
                            : nullptr) {
        self->drag_files.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
    if (context == self->dropped) {
      self->hand_over_dropped_files();
    }
  }

  // Runs before WebKit's own handler and leaves the drop to it.
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint, Impl* self) {
    self->dropped = context;
    if (context == self->files_drag) {
      self->hand_over_dropped_files();
    }
    return FALSE;
  }

  void hand_over_dropped_files() {
    std::vector<std::string> paths = std::move(drag_files);
    drag_files.clear();
    files_drag = nullptr;
    dropped = nullptr;
    if (on_file_drop) {
      on_file_drop(std::move(paths));
    }
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, Impl* self) {
    if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED) {
      return;
    }
    const char* uri = webkit_web_view_get_uri(view);
    std::string url = uri ? uri : "";
    auto page_event =
        event == WEBKIT_LOAD_STARTED ? PageLoadEvent::Started : PageLoadEvent::Finished;
    for (const auto& observer : self->page_load_observers) {
      observer(page_event, url);
    }
  }
};

WebView::WebView(WebKitWebContext* context, const WebViewOptions& options)
    : impl_(std::make_unique<Impl>()) {
  impl_->content_manager = adopt(content_manager_with_scripts(options));
  impl_->on_navigation = options.on_navigation;
  impl_->on_new_window = options.on_new_window;
  impl_->main_frame_guard = options.main_frame_guard;
  impl_->reads_clipboard = options.reads_clipboard;
  impl_->on_file_drop = options.on_file_drop;
  auto settings = adopt(settings_with_client_features(options));
  impl_->view = retain(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                   impl_->content_manager.get(), "settings", settings.get(), nullptr)));
  g_signal_connect(impl_->view.get(), "decide-policy", G_CALLBACK(Impl::on_decide_policy),
                   impl_.get());
  g_signal_connect(impl_->view.get(), "create", G_CALLBACK(Impl::on_create), impl_.get());
  g_signal_connect(impl_->view.get(), "script-dialog", G_CALLBACK(Impl::on_script_dialog),
                   impl_.get());
  g_signal_connect(impl_->view.get(), "permission-request", G_CALLBACK(Impl::on_permission_request),
                   impl_.get());
  g_signal_connect(impl_->view.get(), "run-file-chooser", G_CALLBACK(Impl::on_run_file_chooser),
                   impl_.get());
  g_signal_connect(impl_->view.get(), "print", G_CALLBACK(Impl::on_print), impl_.get());
  g_signal_connect(impl_->view.get(), "load-failed", G_CALLBACK(Impl::on_load_failed), impl_.get());
  g_signal_connect(impl_->view.get(), "load-changed", G_CALLBACK(Impl::on_load_changed),
                   impl_.get());
  if (impl_->on_file_drop) {
    g_signal_connect(impl_->view.get(), "drag-data-received", G_CALLBACK(Impl::on_drag_data),
                     impl_.get());
    g_signal_connect(impl_->view.get(), "drag-drop", G_CALLBACK(Impl::on_drag_drop), impl_.get());
  }
  add_script_message_handler(kGestureHandlerName, [impl = impl_.get()](std::string json) {
    impl->gesture_in_frame = std::string_view(json) == "true";
  });
}

WebView::~WebView() {
  g_cancellable_cancel(impl_->cancellable.get());
  g_signal_handlers_disconnect_by_data(impl_->view.get(), impl_.get());
  for (gulong id : impl_->message_handler_ids) {
    g_signal_handler_disconnect(impl_->content_manager.get(), id);
  }
}

void WebView::load_app_path(std::string_view app_path) {
  std::string url = std::string(kAppOrigin) + "/" + std::string(app_path);
  webkit_web_view_load_uri(impl_->view.get(), url.c_str());
}

void WebView::run_script(const std::string& body, std::function<void(ScriptResult)> done) {
  webkit_web_view_call_async_javascript_function(
      impl_->view.get(), body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr,
      impl_->cancellable.get(), finish_script, new ScriptDone(std::move(done)));
}

void WebView::run_detached_script(const std::string& source) {
  webkit_web_view_evaluate_javascript(impl_->view.get(), source.c_str(),
                                      static_cast<gssize>(source.size()), nullptr, nullptr,
                                      impl_->cancellable.get(), nullptr, nullptr);
}

void WebView::execute_editing_command(const char* command) {
  webkit_web_view_execute_editing_command(impl_->view.get(), command);
}

bool WebView::add_script_message_handler(const std::string& name,
                                         std::function<void(std::string json)> handler) {
  std::string signal = "script-message-received::" + name;
  // Connected before registering, so no message can arrive unheard.
  gulong id = g_signal_connect_data(
      impl_->content_manager.get(), signal.c_str(), G_CALLBACK(deliver_script_message),
      new MessageHandler(std::move(handler)),
      [](gpointer data, GClosure*) { delete static_cast<MessageHandler*>(data); },
      G_CONNECT_DEFAULT);
  if (!webkit_user_content_manager_register_script_message_handler(impl_->content_manager.get(),
                                                                   name.c_str())) {
    g_signal_handler_disconnect(impl_->content_manager.get(), id);
    return false;
  }
  impl_->message_handler_ids.push_back(id);
  return true;
}

bool WebView::add_script_message_reply_handler(
    const std::string& name, std::function<void(std::string, ScriptReply)> handler) {
  std::string signal = "script-message-with-reply-received::" + name;
  gulong id = g_signal_connect_data(
      impl_->content_manager.get(), signal.c_str(), G_CALLBACK(deliver_script_message_with_reply),
      new ReplyHandler(std::move(handler)),
      [](gpointer data, GClosure*) { delete static_cast<ReplyHandler*>(data); }, G_CONNECT_DEFAULT);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          impl_->content_manager.get(), name.c_str(), nullptr)) {
    g_signal_handler_disconnect(impl_->content_manager.get(), id);
    return false;
  }
  impl_->message_handler_ids.push_back(id);
  return true;
}

void WebView::add_page_load_observer(
    std::function<void(PageLoadEvent, const std::string& url)> observer) {
  impl_->page_load_observers.push_back(std::move(observer));
}

void WebView::print_to_file(std::filesystem::path pdf) {
  impl_->print_file = std::move(pdf);
}

void WebView::set_file_chooser(std::shared_ptr<FileChooser> chooser) {
  impl_->file_chooser = std::move(chooser);
}

WebKitWebView* WebView::native() const {
  return impl_->view.get();
}

}  // namespace pagewell::shell
