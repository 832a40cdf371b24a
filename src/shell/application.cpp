#include "shell/application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <stdexcept>

#include "core/bridge_protocol.h"
#include "core/bridge_script.h"
#include "shell/app_scheme.h"
#include "shell/command_bridge.h"
#include "shell/downloads.h"
#include "shell/glib_ptr.h"
#include "shell/window.h"

namespace pagewell::shell {
namespace {

GObjectPtr<WebKitWebContext> make_web_context(const ApplicationOptions& options) {
  auto manager = adopt(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
      WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", options.data_directory.c_str(),
      "base-cache-directory", options.cache_directory.c_str(), nullptr)));
  return adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
}

void set_default_icon(const RgbaImage& icon) {
  if (icon.rgba.size() != std::size_t{icon.width} * icon.height * 4 || icon.rgba.empty()) {
    return;
  }
  // The pixels are constant data of the executable, so the pixbuf may point at them.
  auto pixbuf = adopt(gdk_pixbuf_new_from_data(
      icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
      static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr));
  gtk_window_set_default_icon(pixbuf.get());
}

gboolean quit_on_signal(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

}  // namespace

struct MainLoopUnref {
  void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

struct Application::Impl {
  explicit Impl(CommandFailureReporter report_failure)
      : dispatcher(commands, workers, std::move(report_failure)) {}

  CommandTable commands;
  CommandDispatcher dispatcher;
  std::unique_ptr<CommandBridge> bridge;
  GObjectPtr<WebKitWebContext> web_context;
  std::unique_ptr<GMainLoop, MainLoopUnref> loop{g_main_loop_new(nullptr, FALSE)};
  // Last, so it is destroyed first: running tasks still reach the table and the dispatcher.
  WorkerPool workers{default_worker_count()};
};

ApplicationOptions default_application_options(const AppContext& context) {
  const std::string& identifier = context.identity.identifier;
  return {std::filesystem::path(g_get_user_data_dir()) / identifier,
          std::filesystem::path(g_get_user_cache_dir()) / identifier, context.default_window_icon,
          nullptr, std::filesystem::path(g_get_user_config_dir()) / identifier};
}

bool initialize_toolkit() {
  return gtk_init_check(nullptr, nullptr);
}

Application::Application(const EmbeddedAssetSet& assets, const ApplicationOptions& options)
    : impl_(std::make_unique<Impl>(options.report_command_failure)),
      self_(std::make_shared<Application*>(this)),
      config_directory_(options.config_directory) {
  impl_->bridge = std::make_unique<CommandBridge>(
      impl_->dispatcher, [this](WebKitWebView* view) { return window_label_of(view); },
      main_thread_poster(), make_launch_key());
  impl_->web_context = make_web_context(options);
  register_app_scheme(impl_->web_context.get(), assets,
                      [bridge = impl_->bridge.get()](WebKitURISchemeRequest* request) {
                        return bridge->handle(request);
                      });
  save_downloads_to_folder(impl_->web_context.get(), user_download_folder);
  set_default_icon(options.default_window_icon);
}

Application::~Application() {
  // Kept objects may hold handlers on the windows, so they go before them.
  kept_.clear();
  // Windows go next: their web views hold the web context.
  windows_.clear();
  // Then the workers, whose late answers are dropped by the main-thread poster.
  self_.reset();
}

Window& Application::create_window(const WindowConfig& config, const WebViewOptions& options) {
  auto [slot, inserted] = windows_.try_emplace(config.label);
  if (!inserted) {
    throw std::logic_error("a window labelled \"" + config.label + "\" exists already");
  }
  WebViewOptions with_bridge = options;
  with_bridge.document_start_scripts.insert(
      with_bridge.document_start_scripts.begin(),
      bridge_script(impl_->bridge->launch_key(), config.label));
  slot->second = std::make_unique<Window>(config, impl_->web_context.get(), with_bridge);
  WebKitWebView* view = slot->second->web_view().native();
  slot->second->web_view().add_script_message_reply_handler(
      std::string(kIpcMessageHandler), [bridge = impl_->bridge.get(), label = config.label, view](
                                           std::string json, ScriptReply reply) {
        bridge->handle_message(label, view, json, std::move(reply));
      });
  return *slot->second;
}

std::string Application::window_label_of(WebKitWebView* view) const {
  for (const auto& [label, window] : windows_) {
    if (window->web_view().native() == view) {
      return label;
    }
  }
  return {};
}

CommandTable& Application::commands() {
  return impl_->commands;
}

void Application::emit_to_all(std::string_view event, const nlohmann::json& payload) {
  std::string script = event_dispatch_script(event, payload);
  for (const auto& [label, window] : windows_) {
    window->web_view().run_detached_script(script);
  }
}

void Application::emit_to(std::string_view label, std::string_view event,
                          const nlohmann::json& payload) {
  if (Window* window = find_window(label)) {
    window->web_view().run_detached_script(event_dispatch_script(event, payload));
  }
}

void Application::emit_json_to_all(std::string_view event, std::string_view json) {
  std::string script = event_dispatch_script_for_json(event, json);
  for (const auto& [label, window] : windows_) {
    window->web_view().run_detached_script(script);
  }
}

void Application::emit_json_to(std::string_view label, std::string_view event,
                               std::string_view json) {
  if (Window* window = find_window(label)) {
    window->web_view().run_detached_script(event_dispatch_script_for_json(event, json));
  }
}

Window* Application::find_window(std::string_view label) {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

void Application::run() {
  guint interrupt = g_unix_signal_add(SIGINT, quit_on_signal, impl_->loop.get());
  guint terminate = g_unix_signal_add(SIGTERM, quit_on_signal, impl_->loop.get());
  g_main_loop_run(impl_->loop.get());
  g_source_remove(interrupt);
  g_source_remove(terminate);
}

void Application::quit() {
  g_main_loop_quit(impl_->loop.get());
}

}  // namespace pagewell::shell
