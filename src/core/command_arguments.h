#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_call.h"

namespace pagewell {

/// Reads a command's JSON arguments in the order the command lists them. The first key that
/// cannot be read is remembered with its error text, and every later read gives a default
/// without looking, so the body checks `failed()` once after reading all of its keys.
class ArgumentReader {
 public:
  ArgumentReader(std::string_view command, const nlohmann::json& args);

  std::string string(std::string_view key);
  std::optional<std::string> optional_string(std::string_view key);
  bool boolean(std::string_view key);
  std::optional<bool> optional_boolean(std::string_view key);
  std::uint32_t u32(std::string_view key);
  std::optional<std::uint32_t> optional_u32(std::string_view key);
  std::uint64_t u64(std::string_view key);
  std::vector<std::string> strings(std::string_view key);
  /// A JSON object, read further by the body's own format.
  nlohmann::json record(std::string_view key);

  bool failed() const { return error_.has_value(); }
  /// The first failure's text; only meaningful when failed().
  CommandError error() const { return *error_; }

 private:
  enum class Presence { Absent, Null, Present };
  const nlohmann::json* value_of(std::string_view key, Presence& presence);
  const nlohmann::json* required(std::string_view key);
  const nlohmann::json* optional(std::string_view key);
  void fail(std::string_view key, const std::string& reason);

  std::string command_;
  const nlohmann::json& args_;
  std::optional<CommandError> error_;
};

/// How a JSON value is named in an argument error: "null", "boolean `true`", "integer `-1`",
/// "floating point `1.5`", "string \"x\"", "sequence" or "map".
std::string describe_json_value(const nlohmann::json& value);

}  // namespace pagewell
