#include "services/bundle/bundle_location.h"

#include <system_error>

#include "services/bundle/bundle_layout.h"

namespace pagewell::services {

namespace {

std::optional<std::filesystem::path> read_executable_link() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::nullopt;
  }
  return path;
}

// /proc/self/exe follows the file, not the name: once an update has swapped the bundle it
// names the old copy's new place (or a deleted file), while the relaunch needs the place the
// process was started from. So the path is read once, when the program starts.
const std::optional<std::filesystem::path> kExecutableAtStart = read_executable_link();

}  // namespace

std::optional<std::filesystem::path> running_executable_path() {
  return kExecutableAtStart;
}

std::optional<std::filesystem::path> app_bundle_path() {
  auto executable = running_executable_path();
  if (!executable) {
    return std::nullopt;
  }
  return bundle_of_executable(*executable);
}

std::optional<std::filesystem::path> untranslocated_bundle_path(const std::filesystem::path&) {
  return std::nullopt;
}

std::optional<std::filesystem::path> resolve_bundle_path() {
  auto bundle = app_bundle_path();
  if (!bundle) {
    return std::nullopt;
  }
  auto original = untranslocated_bundle_path(*bundle);
  if (!original) {
    return bundle;
  }
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(*original, error);
  return error ? *original : canonical;
}

}  // namespace pagewell::services
