#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/navigation_policy.h"

namespace pagewell::shell {

/// How a window's web view is set up before its first page loads.
struct WebViewOptions {
  /// Scripts run in the top frame before any page script.
  std::vector<std::string> document_start_scripts;
  /// Asked for every navigation and new-window request; Allow when unset.
  std::function<NavigationDecision(std::string_view url)> navigation_policy;
};

}  // namespace pagewell::shell
