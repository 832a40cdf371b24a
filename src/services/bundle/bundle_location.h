#pragma once

#include <filesystem>
#include <optional>

namespace pagewell::services {

/// The path the running executable was started from, or nothing when the system cannot tell.
std::optional<std::filesystem::path> running_executable_path();

/// The bundle the running executable sits in, or nothing (a development run from the build
/// folder is not in a bundle).
std::optional<std::filesystem::path> app_bundle_path();

/// Where a translocated bundle was opened from. Linux never runs an application from a
/// randomised copy, so this is always nothing.
std::optional<std::filesystem::path> untranslocated_bundle_path(
    const std::filesystem::path& bundle);

/// The bundle to update and to relaunch: the untranslocated location of a translocated
/// bundle (made canonical when possible), else the running bundle unchanged.
std::optional<std::filesystem::path> resolve_bundle_path();

}  // namespace pagewell::services
