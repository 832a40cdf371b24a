#pragma once

#include <string_view>

namespace pagewell {

/// What a window does with a navigation or new-window request: load it, hand it to the web
/// client as a link to open outside, or drop it silently.
enum class NavigationDecision { Allow, OpenOutside, Refuse };

/// Whether a window may navigate to `url`. Local files are refused: a file dropped on the page
/// belongs to the page's drop handlers, and the webview must never open it in place of the app.
NavigationDecision decide_navigation(std::string_view url);

}  // namespace pagewell
