#include "core/dock_corners.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/durable_file.h"

namespace pagewell {
namespace {

void log_line(const std::string& message) {
  std::fprintf(stderr, "[pagewell] macOS hot corner: %s\n", message.c_str());
}

std::string action_key(const std::string& name) {
  return "wvous-" + name + "-corner";
}
std::string modifier_key(const std::string& name) {
  return "wvous-" + name + "-modifier";
}

std::string optional_text(const std::optional<std::int64_t>& value) {
  return value ? "Some(" + std::to_string(*value) + ")" : "None";
}

nlohmann::json optional_json(const std::optional<std::int64_t>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

std::optional<std::int64_t> optional_field(const nlohmann::json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    return std::nullopt;
  }
  if (!found->is_number_integer()) {
    throw nlohmann::json::type_error::create(302, std::string(key) + " is not an integer", nullptr);
  }
  return found->get<std::int64_t>();
}

}  // namespace

std::string dock_corner_name(const std::optional<std::string>& corner) {
  return corner == "bottom-right" ? "br" : "bl";
}

std::optional<std::int64_t> DockCornerClaims::action(const std::string& name) {
  DockRead read = dock_.read(action_key(name));
  if (auto* error = std::get_if<std::string>(&read)) {
    log_line(*error);
    return std::nullopt;
  }
  return std::get<std::optional<std::int64_t>>(read);
}

std::variant<DockCornerClaims::SavedMap, std::string> DockCornerClaims::load() const {
  std::error_code code;
  if (!std::filesystem::exists(path_, code)) {
    return SavedMap{};
  }
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    return path_.string() + ": cannot be read";
  }
  try {
    nlohmann::json json = nlohmann::json::parse(text.str());
    if (!json.is_object()) {
      return path_.string() + ": not a JSON object";
    }
    SavedMap map;
    for (const auto& [name, saved] : json.items()) {
      if (!saved.is_object()) {
        return path_.string() + ": " + name + " is not an object";
      }
      map[name] = {optional_field(saved, "corner"), optional_field(saved, "modifier")};
    }
    return map;
  } catch (const nlohmann::json::exception& error) {
    return path_.string() + ": " + error.what();
  }
}

std::optional<std::string> DockCornerClaims::save(const SavedMap& map) const {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [name, saved] : map) {
    json[name] = {{"corner", optional_json(saved.corner)},
                  {"modifier", optional_json(saved.modifier)}};
  }
  std::error_code code;
  std::filesystem::create_directories(path_.parent_path(), code);
  if (code) {
    return path_.string() + ": " + code.message();
  }
  if (auto error = replace_file_durably(system_file_sync_calls(), path_, json.dump(2) + "\n")) {
    return path_.string() + ": " + *error;
  }
  return std::nullopt;
}

std::optional<std::string> DockCornerClaims::claim(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto error = claim_locked(name);
  if (error) {
    log_line("claim " + name + " failed: " + *error);
  }
  return error;
}

std::optional<std::string> DockCornerClaims::claim_locked(const std::string& name) {
  auto loaded = load();
  if (auto* error = std::get_if<std::string>(&loaded)) {
    return *error;
  }
  auto& map = std::get<SavedMap>(loaded);
  if (!map.contains(name)) {
    SavedCorner saved;
    for (auto [key, slot] : {std::pair{action_key(name), &saved.corner},
                             std::pair{modifier_key(name), &saved.modifier}}) {
      DockRead read = dock_.read(key);
      if (auto* error = std::get_if<std::string>(&read)) {
        return *error;
      }
      *slot = std::get<std::optional<std::int64_t>>(read);
    }
    map[name] = saved;
    if (auto error = save(map)) {
      return error;
    }
    bool acts = saved.corner && *saved.corner > 1;
    log_line("saved " + name + " " + optional_text(saved.corner) + " " +
             optional_text(saved.modifier) + " (macOS action: " + (acts ? "true" : "false") + ")");
  }
  for (const auto& key : {action_key(name), modifier_key(name)}) {
    if (auto error = dock_.write({key, 0})) {
      return error;
    }
  }
  if (auto error = dock_.restart()) {
    return error;
  }
  log_line("claimed " + name);
  return std::nullopt;
}

std::variant<bool, std::string> DockCornerClaims::restore(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto answer = restore_locked(name);
  if (auto* error = std::get_if<std::string>(&answer)) {
    log_line("restore " + name + " failed: " + *error);
  }
  return answer;
}

std::variant<bool, std::string> DockCornerClaims::restore_locked(const std::string& name) {
  auto loaded = load();
  if (auto* error = std::get_if<std::string>(&loaded)) {
    return *error;
  }
  auto& map = std::get<SavedMap>(loaded);
  auto found = map.find(name);
  if (found == map.end()) {
    return false;
  }
  SavedCorner saved = found->second;
  for (const auto& change :
       {DockWrite{action_key(name), saved.corner}, DockWrite{modifier_key(name), saved.modifier}}) {
    if (auto error = dock_.write(change)) {
      return *error;
    }
  }
  if (auto error = dock_.restart()) {
    return *error;
  }
  map.erase(found);
  if (auto error = save(map)) {
    return *error;
  }
  log_line("restored " + name + " " + optional_text(saved.corner) + " " +
           optional_text(saved.modifier));
  return true;
}

}  // namespace pagewell
