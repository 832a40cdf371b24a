#include "services/update/update_commands.h"

namespace pagewell::services {
namespace {

nlohmann::json update_info(const UpdateRecord& update) {
  return {{"version", update.version},
          {"notes", update.notes ? nlohmann::json(*update.notes) : nlohmann::json(nullptr)}};
}

}  // namespace

Result<nlohmann::json> update_check(PendingUpdate& pending, const UpdaterFactory& make_updater) {
  if (auto waiting = pending.peek()) {
    return update_info(*waiting);
  }
  auto updater = make_updater();
  if (!updater) {
    return error_of(updater);
  }
  auto offered = updater->check();
  if (!offered) {
    return error_of(offered);
  }
  if (!offered->has_value()) {
    return nlohmann::json(nullptr);
  }
  UpdateRecord& update = **offered;
  auto archive = updater->download(update);
  if (!archive) {
    return error_of(archive);
  }
  nlohmann::json info = update_info(update);
  pending.replace(PendingDownload{std::move(update), std::move(*archive)});
  return info;
}

Result<nlohmann::json> update_install_and_relaunch(PendingUpdate& pending,
                                                   const InstallAndRelaunchSteps& steps) {
  auto download = pending.take();
  if (!download) {
    return Error{"No update is downloaded"};
  }
  if (auto installed = steps.install(download->update, download->archive); !installed) {
    return error_of(installed);
  }
  auto bundle = steps.resolve_bundle_path();
  if (!bundle) {
    return Error{"Cannot find the app on disk"};
  }
  if (auto started = steps.spawn_relaunch_script(*bundle); !started) {
    return error_of(started);
  }
  steps.request_exit(0);
  return nlohmann::json(nullptr);
}

}  // namespace pagewell::services
