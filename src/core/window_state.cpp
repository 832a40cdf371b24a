#include "core/window_state.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pagewell {
namespace {

std::optional<WindowGeometry> geometry_of(const nlohmann::json& entry) {
  if (!entry.is_object() || !entry.contains("width") || !entry.contains("height") ||
      !entry["width"].is_number_integer() || !entry["height"].is_number_integer()) {
    return std::nullopt;
  }
  WindowGeometry geometry;
  geometry.width = entry["width"].get<int>();
  geometry.height = entry["height"].get<int>();
  if (geometry.width <= 0 || geometry.height <= 0) {
    return std::nullopt;
  }
  if (entry.value("x", nlohmann::json()).is_number_integer() &&
      entry.value("y", nlohmann::json()).is_number_integer()) {
    geometry.x = entry["x"].get<int>();
    geometry.y = entry["y"].get<int>();
  }
  auto flag = [&](const char* key, bool fallback) {
    auto found = entry.find(key);
    return found != entry.end() && found->is_boolean() ? found->get<bool>() : fallback;
  };
  geometry.maximized = flag("maximized", false);
  geometry.decorated = flag("decorated", true);
  geometry.fullscreen = flag("fullscreen", false);
  return geometry;
}

}  // namespace

WindowStates parse_window_states(std::string_view text) {
  WindowStates states;
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    return states;
  }
  for (const auto& [label, entry] : root.items()) {
    if (auto geometry = geometry_of(entry)) {
      states.emplace(label, *geometry);
    }
  }
  return states;
}

std::string serialize_window_states(const WindowStates& states) {
  nlohmann::json root = nlohmann::json::object();
  for (const auto& [label, geometry] : states) {
    nlohmann::json entry = {{"width", geometry.width},
                            {"height", geometry.height},
                            {"maximized", geometry.maximized},
                            {"decorated", geometry.decorated},
                            {"fullscreen", geometry.fullscreen}};
    if (geometry.x && geometry.y) {
      entry["x"] = *geometry.x;
      entry["y"] = *geometry.y;
    }
    root[label] = entry;
  }
  return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

WindowConfig apply_window_geometry(WindowConfig config, const WindowGeometry& geometry) {
  config.width = geometry.width;
  config.height = geometry.height;
  if (geometry.x && geometry.y) {
    config.x = *geometry.x;
    config.y = *geometry.y;
    config.center = false;
  }
  config.maximized = geometry.maximized;
  config.decorations = geometry.decorated;
  config.fullscreen = geometry.fullscreen;
  return config;
}

WindowStates load_window_states(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse_window_states(text.str());
}

void save_window_states(const std::filesystem::path& file, const WindowStates& states) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      return;
    }
    out << serialize_window_states(states);
    if (!out.flush()) {
      return;
    }
  }
  std::filesystem::rename(temporary, file, error);
}

}  // namespace pagewell
