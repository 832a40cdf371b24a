/*
 * Decides which window and page may call a service command, and which addresses may be opened. The
 * grant table is built once; an access check looks up the command key, requires the page to be of
 * the app origin, then keeps the grants whose label matches the window. Opening an address is a
 * separate check against a short pattern list. Both checks share one wildcard matcher, so a change
 * to it affects windows and addresses alike.
 */
#include "core/permissions.h"

#include "core/asset_resolution.h"

namespace pagewell {
namespace {

// Carried only by the grant for opening addresses; the grants added through grant_all have no
// scope.
constexpr std::uint64_t kOpenerScope = 1;

// Appends instead of assigning, so a second call for the same key with another label adds a grant
// and keeps the first. "plugin:event|listen" thus ends up with one grant for "main" and one for
// "notch". Listing a command twice for one label would make the access check return that grant
// twice.
void grant_all(GrantTable& table, std::string_view service,
               std::initializer_list<std::string_view> commands, std::string_view label) {
  for (std::string_view command : commands) {
    table["plugin:" + std::string(service) + "|" + std::string(command)].push_back(
        {std::string(label), std::nullopt});
  }
}

GrantTable build_window_grants() {
  GrantTable table;
  // "main": the core bundle's default sets, the updater's default set, and single permissions.
  grant_all(table, "app",
            {"version", "name", kShellVersionCommand, "identifier", "bundle_type",
             "register_listener", "remove_listener", "supports_multiple_windows"},
            "main");
  grant_all(table, "event", {"listen", "unlisten", "emit", "emit_to"}, "main");
  grant_all(table, "image", {"from_bytes", "from_path", "new", "rgba", "size"}, "main");
  grant_all(table, "menu",
            {"append",
             "create_default",
             "get",
             "insert",
             "is_checked",
             "is_enabled",
             "items",
             "new",
             "popup",
             "prepend",
             "remove",
             "remove_at",
             "set_accelerator",
             "set_as_app_menu",
             "set_as_help_menu_for_nsapp",
             "set_as_window_menu",
             "set_as_windows_menu_for_nsapp",
             "set_checked",
             "set_enabled",
             "set_icon",
             "set_text",
             "text"},
            "main");
  grant_all(table, "path",
            {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
             "resolve_directory"},
            "main");
  grant_all(table, "resources", {"close"}, "main");
  grant_all(table, "tray",
            {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
             "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
             "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
            "main");
  grant_all(table, "webview",
            {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"},
            "main");
  grant_all(table, "window",
            {"get_all_windows",
             "scale_factor",
             "inner_position",
             "outer_position",
             "inner_size",
             "outer_size",
             "is_fullscreen",
             "is_minimized",
             "is_maximized",
             "is_focused",
             "is_decorated",
             "is_resizable",
             "is_maximizable",
             "is_minimizable",
             "is_closable",
             "is_visible",
             "is_enabled",
             "title",
             "current_monitor",
             "primary_monitor",
             "monitor_from_point",
             "available_monitors",
             "cursor_position",
             "theme",
             "is_always_on_top",
             "activity_name",
             "scene_identifier",
             "internal_toggle_maximize",
             "close",
             "set_focus",
             "set_theme",
             "show",
             "start_dragging"},
            "main");
  grant_all(table, "updater", {"check", "download", "install", "download_and_install"}, "main");
  grant_all(table, "deep-link", {"get_current"}, "main");
  grant_all(table, "process", {"restart"}, "main");
  // Pushed directly because grant_all cannot attach a scope.
  table["plugin:opener|open_url"].push_back({"main", kOpenerScope});
  // "notch": events and the version query only.
  grant_all(table, "event", {"listen", "unlisten", "emit", "emit_to"}, "notch");
  grant_all(table, "app", {"version"}, "notch");
  return table;
}

std::string_view origin_of(std::string_view url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) {
    return {};
  }
  return url.substr(0, url.find_first_of("/?#", scheme_end + 3));
}

}  // namespace

// Built on the first call; the language makes that initialization happen once even when threads
// race. The table is not changed afterwards.
const GrantTable& window_grants() {
  static const GrantTable table = build_window_grants();
  return table;
}

const std::vector<std::string>& opener_url_scope() {
  // Web and mail addresses only. The page also knows a link to another system's screen-corner
  // settings; no program here handles its scheme, and handing an unknown scheme to the desktop's
  // URL launcher could start whatever claims it, so it is refused like any other.
  static const std::vector<std::string> patterns = {"https://*", "http://*", "mailto:*"};
  return patterns;
}

// Looks at the prefix alone, so an unknown "plugin:" name still counts as a service command and is
// then refused for want of a grant.
bool is_service_command(std::string_view name) {
  return name.starts_with("plugin:");
}

std::vector<CommandGrant> check_command_access(std::string_view key, std::string_view window_label,
                                               std::string_view page_url) {
  const GrantTable& table = window_grants();
  auto found = table.find(key);
  // An unknown key and a foreign page give the same empty answer, so the caller cannot tell them
  // apart.
  if (found == table.end() || origin_of(page_url) != kAppOrigin) {
    return {};
  }
  std::vector<CommandGrant> admitted;
  for (const CommandGrant& grant : found->second) {
    // The labels are plain glob patterns without wildcards, so the match is whole-text equality.
    if (glob_matches(grant.window_label, window_label)) {
      admitted.push_back(grant);
    }
  }
  return admitted;
}

std::string command_refused_text(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

// Walks both texts once and, on a mismatch, returns to the latest star and lets it take one more
// character. For "a*bc" and "abbc" the star first takes nothing, "b" matches and "c" fails against
// the second "b"; the star then takes the first "b" and the rest matches.
bool glob_matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star is tested before the literal comparison, so a star in the pattern is a wildcard
      // even where the text holds a star too.
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

std::optional<std::string> check_open_url(std::string_view url,
                                          const std::optional<std::string>& with) {
  if (!with) {
    for (const std::string& pattern : opener_url_scope()) {
      if (glob_matches(pattern, url)) {
        return std::nullopt;
      }
    }
  }
  std::string text = "Not allowed to open url " + std::string(url);
  if (with) {
    text += " with " + *with;
  }
  return text;
}

}  // namespace pagewell
