#include "core/backup_settings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "core/backup_rules.h"
#include "core/command_arguments.h"
#include "core/utf8.h"

namespace pagewell {
namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 10> kFieldOrder = {
    "enabled",      "frequency", "keep",     "media",           "folder",
    "lastBackupAt", "lastError", "lastFile", "lastUnavailable", "pending"};

// A field that does not read leaves the whole file broken.
struct Broken {};

bool as_bool(const json& value) {
  if (!value.is_boolean()) {
    throw Broken{};
  }
  return value.get<bool>();
}

std::string as_string(const json& value) {
  if (!value.is_string()) {
    throw Broken{};
  }
  return value.get<std::string>();
}

std::uint64_t as_unsigned(const json& value, std::uint64_t max) {
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number <= max) {
      return number;
    }
  } else if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    auto number = static_cast<std::uint64_t>(value.get<std::int64_t>());
    if (number <= max) {
      return number;
    }
  }
  throw Broken{};
}

template <typename T, typename Read>
std::optional<T> nullable(const json& value, Read read) {
  if (value.is_null()) {
    return std::nullopt;
  }
  return read(value);
}

void read_field(Stored& stored, std::string_view key, const json& value) {
  constexpr auto kU32 = std::numeric_limits<std::uint32_t>::max();
  constexpr auto kU64 = std::numeric_limits<std::uint64_t>::max();
  if (key == "enabled") {
    stored.enabled = as_bool(value);
  } else if (key == "frequency") {
    stored.frequency = as_string(value);
  } else if (key == "keep") {
    stored.keep = static_cast<std::uint32_t>(as_unsigned(value, kU32));
  } else if (key == "media") {
    stored.media = as_bool(value);
  } else if (key == "folder") {
    stored.folder = nullable<std::filesystem::path>(
        value, [](const json& v) { return std::filesystem::path(as_string(v)); });
  } else if (key == "lastBackupAt") {
    stored.last_backup_at =
        nullable<std::uint64_t>(value, [&](const json& v) { return as_unsigned(v, kU64); });
  } else if (key == "lastError") {
    stored.last_error = nullable<std::string>(value, as_string);
  } else if (key == "lastFile") {
    stored.last_file = nullable<std::string>(value, as_string);
  } else if (key == "lastUnavailable") {
    stored.last_unavailable = nullable<std::uint32_t>(
        value, [&](const json& v) { return static_cast<std::uint32_t>(as_unsigned(v, kU32)); });
  } else if (key == "pending") {
    if (!value.is_array()) {
      throw Broken{};
    }
    stored.pending.clear();
    for (const json& item : value) {
      stored.pending.emplace_back(as_string(item));
    }
  }
}

std::string json_string(std::string_view text) {
  return json(text).dump();
}

template <typename T>
std::string number_or_null(const std::optional<T>& value) {
  return value ? std::to_string(*value) : "null";
}

std::string string_or_null(const std::optional<std::string>& value) {
  return value ? json_string(*value) : "null";
}

}  // namespace

Stored read_stored(std::string_view text) {
  // The parser's own object keeps the last of two equal keys, so repeats are caught as the
  // keys go by.
  std::set<std::string> seen;
  bool repeated = false;
  json::parser_callback_t watch_keys = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1 &&
        !seen.insert(parsed.get<std::string>()).second) {
      repeated = true;
    }
    return true;
  };
  json value = json::parse(text.begin(), text.end(), watch_keys, false);
  if (value.is_discarded() || repeated) {
    return {};
  }
  Stored stored;
  try {
    if (value.is_object()) {
      for (const auto& [key, field] : value.items()) {
        read_field(stored, key, field);
      }
    } else if (value.is_array()) {
      if (value.size() > kFieldOrder.size()) {
        return {};
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        read_field(stored, kFieldOrder[i], value[i]);
      }
    } else {
      return {};
    }
  } catch (const Broken&) {
    return {};
  }
  return stored;
}

std::optional<std::string> write_stored(const Stored& stored) {
  if (stored.folder && !is_valid_utf8(stored.folder->native())) {
    return std::nullopt;
  }
  for (const auto& path : stored.pending) {
    if (!is_valid_utf8(path.native())) {
      return std::nullopt;
    }
  }
  std::string out = "{\n";
  auto line = [&](std::string_view key, const std::string& value, bool last = false) {
    out += "  " + json_string(key) + ": " + value + (last ? "\n" : ",\n");
  };
  line("enabled", stored.enabled ? "true" : "false");
  line("frequency", json_string(stored.frequency));
  line("keep", std::to_string(stored.keep));
  line("media", stored.media ? "true" : "false");
  line("folder", stored.folder ? json_string(stored.folder->native()) : "null");
  line("lastBackupAt", number_or_null(stored.last_backup_at));
  line("lastError", string_or_null(stored.last_error));
  line("lastFile", string_or_null(stored.last_file));
  line("lastUnavailable", number_or_null(stored.last_unavailable));
  if (stored.pending.empty()) {
    line("pending", "[]", true);
  } else {
    std::string items = "[\n";
    for (std::size_t i = 0; i < stored.pending.size(); ++i) {
      items += "    " + json_string(stored.pending[i].native()) +
               (i + 1 < stored.pending.size() ? ",\n" : "\n");
    }
    line("pending", items + "  ]", true);
  }
  out += "}";
  return out;
}

json backup_config_view(const Stored& stored, const std::filesystem::path& default_folder) {
  const std::filesystem::path& folder = stored.folder ? *stored.folder : default_folder;
  json view = json::object();
  view["enabled"] = stored.enabled;
  view["frequency"] = stored.frequency;
  view["keep"] = stored.keep;
  view["media"] = stored.media;
  view["folder"] = to_valid_utf8(folder.native());
  view["defaultFolder"] = !stored.folder.has_value();
  view["lastBackupAt"] = stored.last_backup_at ? json(*stored.last_backup_at) : json(nullptr);
  view["lastError"] = stored.last_error ? json(*stored.last_error) : json(nullptr);
  view["lastFile"] = stored.last_file ? json(*stored.last_file) : json(nullptr);
  view["lastUnavailable"] = stored.last_unavailable.value_or(0);
  return view;
}

PatchReading read_backup_patch(const json& value) {
  if (!value.is_object()) {
    return {std::nullopt,
            "invalid type: " + describe_json_value(value) + ", expected struct BackupPatch"};
  }
  BackupPatch patch;
  auto wrong = [](const json& found, std::string_view wanted) {
    return PatchReading{std::nullopt, "invalid type: " + describe_json_value(found) +
                                          ", expected " + std::string(wanted)};
  };
  auto present = [&](std::string_view key) -> const json* {
    auto found = value.find(key);
    return found == value.end() || found->is_null() ? nullptr : &*found;
  };
  if (const json* enabled = present("enabled")) {
    if (!enabled->is_boolean())
      return wrong(*enabled, "a boolean");
    patch.enabled = enabled->get<bool>();
  }
  if (const json* frequency = present("frequency")) {
    if (!frequency->is_string())
      return wrong(*frequency, "a string");
    patch.frequency = frequency->get<std::string>();
  }
  if (const json* keep = present("keep")) {
    if (keep->is_number_integer() && !keep->is_number_unsigned()) {
      patch.keep = keep->get<std::int64_t>();
    } else if (keep->is_number_unsigned() &&
               keep->get<std::uint64_t>() <=
                   static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      patch.keep = static_cast<std::int64_t>(keep->get<std::uint64_t>());
    } else if (keep->is_number_unsigned()) {
      return {std::nullopt, "invalid value: " + describe_json_value(*keep) + ", expected i64"};
    } else {
      return wrong(*keep, "i64");
    }
  }
  if (const json* media = present("media")) {
    if (!media->is_boolean())
      return wrong(*media, "a boolean");
    patch.media = media->get<bool>();
  }
  return {patch, {}};
}

void apply_backup_patch(Stored& stored, const BackupPatch& patch) {
  if (patch.enabled) {
    stored.enabled = *patch.enabled;
  }
  if (patch.frequency && (*patch.frequency == "daily" || *patch.frequency == "weekly")) {
    stored.frequency = *patch.frequency;
  }
  if (patch.keep) {
    stored.keep = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*patch.keep, 1, 100));
  }
  if (patch.media) {
    stored.media = *patch.media;
  }
}

}  // namespace pagewell
