#pragma once

#include <optional>
#include <string>

namespace pagewell {

enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class ScrollBarStyle { Default, FluentOverlay };
enum class WindowTheme { Light, Dark };

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

/// One entry of the configured window list. Keys that only mean something on macOS or Windows
/// are kept so the entry stays complete; the GTK shell reads the ones that apply to it.
struct WindowConfig {
  std::string label;
  bool create = true;
  /// An app path below the app origin, such as "index.html".
  std::string url;

  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<double> x;
  std::optional<double> y;
  bool center = false;
  std::optional<bool> prevent_overflow;

  std::string title;
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  bool hidden_title = false;
  std::optional<LogicalPosition> traffic_light_position;

  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool accept_first_mouse = false;

  /// False leaves file drops to the page as HTML drag and drop events.
  bool drag_drop_enabled = true;
  bool allow_link_preview = true;
  bool general_autofill_enabled = true;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  bool javascript_disabled = false;
  bool disable_input_accessory_view = false;
  bool no_redirection_bitmap = false;
  bool limit_navigations_to_app_bound_domains = false;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;

  std::optional<std::string> user_agent;
  std::optional<WindowTheme> theme;
  std::optional<std::string> background_color;
  std::optional<bool> background_throttling;
  std::optional<bool> devtools;
  std::optional<std::string> window_classname;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;
  std::optional<std::string> data_directory;
  std::optional<std::string> data_store_identifier;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;
};

}  // namespace pagewell
