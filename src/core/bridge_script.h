#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pagewell {

/// The global the bridge script defines in the top frame of app-origin documents.
inline constexpr std::string_view kBridgeGlobal = "__PAGEWELL_BRIDGE__";

/// The document-start script that gives an app-origin top frame the bridge object (`invoke`,
/// `listen`, the window's label and the host's event entry point) and the opener's link rule.
/// Other documents get nothing.
std::string bridge_script(std::string_view launch_key, std::string_view window_label);

/// A script that hands one host event to the page's bridge listeners; the payload travels as an
/// escaped string literal, so no text inside it can break out of the script.
std::string event_dispatch_script(std::string_view event, const nlohmann::json& payload);
/// The same for a payload already written as JSON text, whose key order is kept.
std::string event_dispatch_script_for_json(std::string_view event, std::string_view json);

}  // namespace pagewell
