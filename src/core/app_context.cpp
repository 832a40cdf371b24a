#include "core/app_context.h"

#include <stdexcept>

#include "core/build_constants.h"
#include "core/default_window_icon.h"

namespace pagewell {
namespace {

constexpr const char* kProductName = "Pagewell";
constexpr const char* kIdentifier = "com.kestrix.pagewell.desktop";

WindowConfig main_window_config() {
  WindowConfig window;
  window.label = "main";
  window.create = false;
  window.url = "index.html";
  window.width = 1280;
  window.height = 820;
  window.min_width = 800;
  window.min_height = 480;
  window.center = true;
  window.visible = false;
  window.drag_drop_enabled = false;
  window.title = kProductName;
  window.title_bar_style = TitleBarStyle::Overlay;
  window.hidden_title = true;
  window.traffic_light_position = LogicalPosition{18, 22};
  return window;
}

SemVer parsed_version() {
  auto version = parse_semver(build_constants::kVersion);
  if (!version) {
    throw std::logic_error(std::string("the built-in version is not a semantic version: ") +
                           build_constants::kVersion);
  }
  return *version;
}

std::map<std::string, nlohmann::json> plugin_settings() {
  return {
      {"deep-link", {{"desktop", {{"schemes", {"pagewell"}}}}}},
      {"updater",
       {{"endpoints", {build_constants::kUpdateEndpoint}},
        {"pubkey", build_constants::kUpdatePublicKey}}},
  };
}

}  // namespace

AppContext build_app_context(const EmbeddedAssetSet& assets) {
  AppContext context;
  context.identity = {kProductName, build_constants::kVersion, kIdentifier};
  context.package = {
      .name = kProductName,
      .version = parsed_version(),
      .authors = {},
      .description = "Pagewell for Linux",
      .package_name = "pagewell-desktop",
  };
  context.windows = {main_window_config()};
  context.build = {.frontend_dist = "../web-dist", .dev_url = std::nullopt};
  context.packaging.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                             "icons/icon.png"};
  context.plugins = plugin_settings();
  context.default_window_icon = {kDefaultWindowIconSize, kDefaultWindowIconSize,
                                 default_window_icon_rgba()};
  context.assets = assets;
  return context;
}

AppContext build_context_thread(const EmbeddedAssetSet& assets) {
  return build_app_context(assets);
}

const WindowConfig* find_window_config(const AppContext& context, std::string_view label) {
  for (const WindowConfig& window : context.windows) {
    if (window.label == label) {
      return &window;
    }
  }
  return nullptr;
}

}  // namespace pagewell
