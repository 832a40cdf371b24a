#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/embedded_assets.h"
#include "core/semver.h"
#include "core/window_config.h"

namespace pagewell {

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::vector<std::string> authors;
  std::string description;
  std::string package_name;
};

struct BuildSettings {
  /// The web build folder embedded at build time, relative to the host's sources.
  std::string frontend_dist;
  std::optional<std::string> dev_url;
};

struct PackagingSettings {
  std::vector<std::string> icons;
};

struct SecuritySettings {
  std::optional<std::string> content_security_policy;
};

/// A decoded RGBA image, 4 bytes a pixel, rows top to bottom.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;
};

/// Everything the host is configured with; fixed at build time, read-only once built.
struct AppContext {
  AppIdentity identity;
  PackageInfo package;
  std::vector<WindowConfig> windows;
  BuildSettings build;
  PackagingSettings packaging;
  /// Settings per shell service, keyed by its plugin name.
  std::map<std::string, nlohmann::json> plugins;
  SecuritySettings security;
  RgbaImage default_window_icon;
  EmbeddedAssetSet assets;
};

/// Builds the configuration around the embedded web client. Throws only on a broken build
/// constant (an unparsable version), which is a programming error.
AppContext build_app_context(const EmbeddedAssetSet& assets);

/// The body of the thread that run starts: builds the context so the caller can take it
/// after the join.
AppContext build_context_thread(const EmbeddedAssetSet& assets);

/// The first configured window with this label.
const WindowConfig* find_window_config(const AppContext& context, std::string_view label);

}  // namespace pagewell
