#include "services/update/update_system.h"

#include "core/build_constants.h"
#include "services/bundle/bundle_location.h"
#include "services/bundle/relaunch.h"
#include "services/update/update_manifest.h"

namespace pagewell::services {

UpdaterSettings shipped_updater_settings() {
  return UpdaterSettings{build_constants::kUpdateEndpoint, build_constants::kUpdatePublicKey,
                         build_constants::kVersion, std::string(update_platform_key()),
                         UpdateTransport::HttpsOnly};
}

std::optional<std::filesystem::path> update_executable_path() {
  auto bundle = resolve_bundle_path();
  auto executable = running_executable_path();
  if (!bundle || !executable || executable->filename().empty()) {
    return std::nullopt;
  }
  return *bundle / "Contents" / "MacOS" / executable->filename();
}

UpdaterFactory make_updater_factory(UpdaterSettings settings, HttpClient& http) {
  return [settings = std::move(settings), &http] {
    return Updater::create(settings, http, kUpdateRequestTimeout, update_executable_path());
  };
}

InstallAndRelaunchSteps system_install_steps(std::function<void(int)> request_exit) {
  return InstallAndRelaunchSteps{
      .install = install_update,
      .resolve_bundle_path = resolve_bundle_path,
      .spawn_relaunch_script =
          [](const std::filesystem::path& bundle) {
            return spawn_relaunch_script(bundle, std::nullopt);
          },
      .request_exit = std::move(request_exit),
  };
}

}  // namespace pagewell::services
