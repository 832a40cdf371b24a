#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/window_config.h"

namespace pagewell {

/// The file, in the configuration folder, that keeps window geometry between runs.
inline constexpr std::string_view kWindowStateFile = ".window-state.json";

/// What is kept of a window between runs. Visibility never is: a window built hidden stays so.
struct WindowGeometry {
  int width = 0;
  int height = 0;
  std::optional<int> x;
  std::optional<int> y;
  bool maximized = false;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const WindowGeometry&) const = default;
};

/// Geometry by window label.
using WindowStates = std::map<std::string, WindowGeometry, std::less<>>;

/// Reads the file's text; entries that do not read (and a file that is not JSON) are skipped.
WindowStates parse_window_states(std::string_view text);

std::string serialize_window_states(const WindowStates& states);

/// The configuration entry with a saved geometry applied; its visibility is left as it is.
WindowConfig apply_window_geometry(WindowConfig config, const WindowGeometry& geometry);

/// Reads the state file; empty when it is missing or unreadable.
WindowStates load_window_states(const std::filesystem::path& file);

/// Writes the state file whole (through a temporary file and a rename); errors are ignored.
void save_window_states(const std::filesystem::path& file, const WindowStates& states);

}  // namespace pagewell
