/*
 * Reads typed values out of a call's JSON arguments and words the error when one does not fit.
 * Each typed getter fetches its value through required() or optional(), checks the JSON type and
 * range, and records a mismatch through fail(). The recorded error is the state the getters share:
 * once it is set, both lookups return nullptr and the remaining getters fall through to their
 * defaults. A default can therefore also be a real value, and only failed() tells the two apart.
 */
#include "core/command_arguments.h"

#include <limits>

namespace pagewell {
namespace {

std::string invalid_type(const nlohmann::json& found, std::string_view wanted) {
  return "invalid type: " + describe_json_value(found) + ", expected " + std::string(wanted);
}

std::string invalid_value(const nlohmann::json& found, std::string_view wanted) {
  return "invalid value: " + describe_json_value(found) + ", expected " + std::string(wanted);
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      // dump() adds the quotes and escapes, and the replace handler keeps invalid UTF-8 from
      // throwing while an error is being worded.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "bytes";
  }
}

// The arguments are held by reference, so the JSON value must outlive the reader; the command name
// is copied.
ArgumentReader::ArgumentReader(std::string_view command, const nlohmann::json& args)
    : command_(command), args_(args) {}

const nlohmann::json* ArgumentReader::value_of(std::string_view key, Presence& presence) {
  presence = Presence::Absent;
  // Arguments that are not an object, such as the null set for a raw byte body, read as if every
  // key were absent.
  if (!args_.is_object()) {
    return nullptr;
  }
  auto found = args_.find(key);
  if (found == args_.end()) {
    return nullptr;
  }
  presence = found->is_null() ? Presence::Null : Presence::Present;
  return &*found;
}

// A nullptr means an error is already recorded, from this key or an earlier one, so getters return
// their default without calling fail() again.
const nlohmann::json* ArgumentReader::required(std::string_view key) {
  if (failed()) {
    return nullptr;
  }
  Presence presence;
  const nlohmann::json* value = value_of(key, presence);
  if (presence == Presence::Absent) {
    fail(key, "command " + command_ + " missing required key " + std::string(key));
    return nullptr;
  }
  // A null under a required key is a value of the wrong type, not a missing key.
  return value;
}

const nlohmann::json* ArgumentReader::optional(std::string_view key) {
  if (failed()) {
    return nullptr;
  }
  Presence presence;
  const nlohmann::json* value = value_of(key, presence);
  // Absent and null both count as not given and record no error; a present value of the wrong type
  // still fails in the getter.
  return presence == Presence::Present ? value : nullptr;
}

// This overwrites error_ unconditionally. The first error survives because getters reach this call
// only after a lookup that found no earlier failure. A string "a" under `keep` gives "invalid args
// `keep` for command `x`: invalid type: string "a", expected u32".
void ArgumentReader::fail(std::string_view key, const std::string& reason) {
  error_ = CommandError{"invalid args `" + std::string(key) + "` for command `" + command_ +
                        "`: " + reason};
}

std::string ArgumentReader::string(std::string_view key) {
  const nlohmann::json* value = required(key);
  if (!value) {
    return {};
  }
  if (!value->is_string()) {
    fail(key, invalid_type(*value, "a string"));
    return {};
  }
  return value->get<std::string>();
}

std::optional<std::string> ArgumentReader::optional_string(std::string_view key) {
  const nlohmann::json* value = optional(key);
  if (!value) {
    return std::nullopt;
  }
  if (!value->is_string()) {
    fail(key, invalid_type(*value, "a string"));
    return std::nullopt;
  }
  return value->get<std::string>();
}

bool ArgumentReader::boolean(std::string_view key) {
  const nlohmann::json* value = required(key);
  if (!value) {
    return false;
  }
  if (!value->is_boolean()) {
    fail(key, invalid_type(*value, "a boolean"));
    return false;
  }
  return value->get<bool>();
}

std::optional<bool> ArgumentReader::optional_boolean(std::string_view key) {
  const nlohmann::json* value = optional(key);
  if (!value) {
    return std::nullopt;
  }
  if (!value->is_boolean()) {
    fail(key, invalid_type(*value, "a boolean"));
    return std::nullopt;
  }
  return value->get<bool>();
}

namespace {

// Reads an unsigned integer up to `max`; the error reason when it is not one.
std::optional<std::string> unsigned_problem(const nlohmann::json& value, std::uint64_t max,
                                            std::string_view wanted) {
  // True for signed and unsigned integers but not for floating point, so 1.0 is refused as a wrong
  // type rather than rounded.
  if (!value.is_number_integer()) {
    return invalid_type(value, wanted);
  }
  // A signed value is tested against zero before the cast, because -1 cast to 64 bits would become
  // the largest unsigned value and pass the u64 limit. With the u32 limit, 4294967295 passes and
  // 4294967296 is an invalid value.
  bool in_range = value.is_number_unsigned()
                      ? value.get<std::uint64_t>() <= max
                      : value.get<std::int64_t>() >= 0 &&
                            static_cast<std::uint64_t>(value.get<std::int64_t>()) <= max;
  return in_range ? std::nullopt : std::optional(invalid_value(value, wanted));
}

}  // namespace

std::uint32_t ArgumentReader::u32(std::string_view key) {
  const nlohmann::json* value = required(key);
  if (!value) {
    return 0;
  }
  if (auto problem = unsigned_problem(*value, std::numeric_limits<std::uint32_t>::max(), "u32")) {
    fail(key, *problem);
    return 0;
  }
  // The range check above makes this narrowing lossless.
  return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

std::optional<std::uint32_t> ArgumentReader::optional_u32(std::string_view key) {
  const nlohmann::json* value = optional(key);
  if (!value) {
    return std::nullopt;
  }
  if (auto problem = unsigned_problem(*value, std::numeric_limits<std::uint32_t>::max(), "u32")) {
    fail(key, *problem);
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

std::uint64_t ArgumentReader::u64(std::string_view key) {
  const nlohmann::json* value = required(key);
  if (!value) {
    return 0;
  }
  // With this limit only negative integers fail the range test; a literal too large for 64 bits is
  // parsed as floating point and fails as a wrong type.
  if (auto problem = unsigned_problem(*value, std::numeric_limits<std::uint64_t>::max(), "u64")) {
    fail(key, *problem);
    return 0;
  }
  return value->get<std::uint64_t>();
}

std::vector<std::string> ArgumentReader::strings(std::string_view key) {
  const nlohmann::json* value = required(key);
  if (!value) {
    return {};
  }
  if (!value->is_array()) {
    fail(key, invalid_type(*value, "a sequence"));
    return {};
  }
  std::vector<std::string> items;
  // One item of another type discards the whole list, and the error names the key but not the
  // position. An empty array is valid and gives an empty list.
  for (const nlohmann::json& item : *value) {
    if (!item.is_string()) {
      fail(key, invalid_type(item, "a string"));
      return {};
    }
    items.push_back(item.get<std::string>());
  }
  return items;
}

// Gives a copy of the object, independent of the call's arguments, or JSON null on failure.
nlohmann::json ArgumentReader::record(std::string_view key) {
  const nlohmann::json* value = required(key);
  if (!value) {
    return nullptr;
  }
  if (!value->is_object()) {
    fail(key, invalid_type(*value, "a map"));
    return nullptr;
  }
  return *value;
}

}  // namespace pagewell
