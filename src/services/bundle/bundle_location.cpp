#include "services/bundle/bundle_location.h"

#include <system_error>

#include "services/bundle/bundle_layout.h"

namespace pagewell::services {

std::optional<std::filesystem::path> running_executable_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::nullopt;
  }
  return path;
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
