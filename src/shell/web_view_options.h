#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pagewell::shell {

/// How a window's web view is set up before its first page loads.
struct WebViewOptions {
  /// Scripts run in the top frame before any page script.
  std::vector<std::string> document_start_scripts;
  /// Asked for every navigation, with the action's class recorded for the call (see
  /// link_routing.h); true loads it. Everything loads when unset.
  std::function<bool(std::string_view url)> on_navigation;
  /// Asked for every request to open a new window, which is refused whatever it answers.
  std::function<void(std::string_view url)> on_new_window;
  /// Whether the main frame may show `url`; a response it refuses is dropped and the current
  /// page stays.
  std::function<bool(std::string_view url)> main_frame_guard;
  /// Gives pages WebKit's mock microphone and camera instead of real devices (display tests).
  bool mock_capture_devices = false;
  /// Grants the app's pages their requests to read the clipboard (the main window's paste to
  /// inbox); other windows are refused.
  bool reads_clipboard = false;
  /// Told the local paths of the files another program drops onto the page, which the page
  /// itself only sees as links it may not read, before the page gets the drop; told no paths for
  /// a dropped list of links that names no local file.
  std::function<void(std::vector<std::string> paths)> on_file_drop;
};

}  // namespace pagewell::shell
