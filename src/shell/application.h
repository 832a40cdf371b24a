#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_context.h"
#include "core/command_dispatcher.h"
#include "core/command_table.h"
#include "core/embedded_assets.h"
#include "shell/main_thread.h"
#include "shell/web_view_options.h"

typedef struct _WebKitWebView WebKitWebView;

namespace pagewell::shell {

class Window;

struct ApplicationOptions {
  /// Where the web views keep their storage (IndexedDB, local storage, ...).
  std::filesystem::path data_directory;
  std::filesystem::path cache_directory;
  RgbaImage default_window_icon;
  /// Told about a command body that threw, on its own thread.
  CommandFailureReporter report_command_failure;
  /// Where the host keeps its settings, such as the window state.
  std::filesystem::path config_directory;
};

/// Storage folders under the user's XDG data, cache and config folders, named by the app
/// identifier.
ApplicationOptions default_application_options(const AppContext& context);

/// Connects to the display; false when there is none.
bool initialize_toolkit();

/// The process's shell: one web context serving the embedded client on the app origin, the
/// windows built from configuration entries, and the main event loop.
class Application {
 public:
  Application(const EmbeddedAssetSet& assets, const ApplicationOptions& options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Builds a window from its configuration entry; the label must be new.
  Window& create_window(const WindowConfig& config, const WebViewOptions& options);
  Window* find_window(std::string_view label);
  const std::filesystem::path& config_directory() const { return config_directory_; }
  /// The label of the window holding this web view; empty when it is not one of ours.
  std::string window_label_of(WebKitWebView* view) const;

  /// The host commands pages may call. Register commands before the event loop runs.
  CommandTable& commands();

  /// Sends a host event to the pages of every window.
  void emit_to_all(std::string_view event, const nlohmann::json& payload);
  /// Sends a host event to the page of one window; nothing when there is no such window.
  void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload);
  /// The same two with a payload already written as JSON text, whose key order is kept.
  void emit_json_to_all(std::string_view event, std::string_view json);
  void emit_json_to(std::string_view label, std::string_view event, std::string_view json);

  /// Keeps an object alive until the application is destroyed, before its windows go.
  void keep_until_exit(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

  MainThreadPoster main_thread_poster() const { return MainThreadPoster(self_); }

  /// Runs the event loop until quit() or SIGINT/SIGTERM.
  void run();
  void quit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
  std::shared_ptr<Application*> self_;
  std::vector<std::shared_ptr<void>> kept_;
  std::filesystem::path config_directory_;
};

}  // namespace pagewell::shell
