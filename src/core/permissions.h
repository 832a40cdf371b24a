#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagewell {

/// One grant of a service command: the window label it names and, for scoped commands, the
/// scope table entry it carries. Every grant admits only pages of the app origin.
struct CommandGrant {
  std::string window_label;
  std::optional<std::uint64_t> scope_id;
};

/// Service command key ("plugin:<service>|<command>") to its grants, fixed at build time.
using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

/// The grants of windows "main" and "notch": 103 keys for "main", five of them also for "notch".
const GrantTable& window_grants();

/// The URL patterns scope 1 (the opener's) allows.
const std::vector<std::string>& opener_url_scope();

/// The name of the shell's own version query, a command of the app service.
inline constexpr std::string_view kShellVersionCommand = "shell_version";

/// Whether a name is a service command key rather than one of the application's commands.
bool is_service_command(std::string_view name);

/// The grants admitting a call of a service command from a window and page; none means
/// refused. The page address comes from the host's own view of the request.
std::vector<CommandGrant> check_command_access(std::string_view key, std::string_view window_label,
                                               std::string_view page_url);

/// "Command <key> not allowed by ACL".
std::string command_refused_text(std::string_view key);

/// Matches a whole text against a pattern in which "*" stands for any run of characters,
/// "/" included; everything else is literal and case-sensitive.
bool glob_matches(std::string_view pattern, std::string_view text);

/// The error text when the opener must refuse `url` (with `with`, an application name, when
/// given); nothing when an allowed pattern matches the whole address and no application is named.
std::optional<std::string> check_open_url(std::string_view url,
                                          const std::optional<std::string>& with);

}  // namespace pagewell
