#include "link_handlers.h"

#include <nlohmann/json.hpp>

#include "core/deep_link.h"
#include "core/link_routing.h"
#include "host_commands.h"

namespace pagewell {

void broadcast_link(shell::Application& application, std::string_view url) {
  application.emit_to_all(kLinkEvent, std::string(url));
}

bool on_navigation(shell::Application& application, std::string_view url) {
  // A local file is never opened in place of the app nor handed on: dropped files belong to the
  // page's own drop handlers.
  if (decide_navigation(url) == NavigationDecision::Refuse) {
    return false;
  }
  switch (classify_navigation(url)) {
    case NavigationDecision::Allow:
      return true;
    case NavigationDecision::OpenOutside:
      broadcast_link(application, url);
      return false;
    case NavigationDecision::Refuse:
      return false;
  }
  return false;
}

void on_new_window(shell::Application& application, std::string_view url) {
  if (decide_navigation(url) != NavigationDecision::Refuse &&
      classify_navigation(url) == NavigationDecision::OpenOutside) {
    broadcast_link(application, url);
  }
}

void on_deep_link(shell::Application& application, std::string_view payload) {
  if (is_url_list_payload(payload)) {
    show_main_window(application);
  }
}

}  // namespace pagewell
