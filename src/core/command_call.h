#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace pagewell {

/// An error text a command answers with; the page's promise rejects with it.
struct CommandError {
  std::string text;
  bool operator==(const CommandError&) const = default;
};

/// Raw bytes a command answers with; the page receives an ArrayBuffer.
using CommandBytes = std::vector<std::uint8_t>;

/// The one answer of a command call.
using CommandAnswer = std::variant<nlohmann::json, CommandBytes, CommandError>;

/// One call of a host command as it arrives from a page. The window label comes from the host's
/// own records of the caller, never from the page.
struct CommandCall {
  std::string name;
  /// The argument object; null when the page sent raw bytes instead.
  nlohmann::json args = nlohmann::json::object();
  /// The raw request body, for commands that take bytes.
  CommandBytes body;
  /// Request headers, names in lower case.
  std::map<std::string, std::string> headers;
  /// The label of the calling window.
  std::string window_label;
};

}  // namespace pagewell
