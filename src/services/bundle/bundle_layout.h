#pragma once

#include <filesystem>
#include <optional>

namespace pagewell::services {

/// The bundle folder that holds an executable at <bundle>.app/Contents/MacOS/<name>, compared
/// byte for byte; nothing for any other layout.
std::optional<std::filesystem::path> bundle_of_executable(const std::filesystem::path& executable);

/// Where the executable of a bundle lives.
std::filesystem::path bundle_executable(const std::filesystem::path& bundle,
                                        const std::filesystem::path& executable_name);

}  // namespace pagewell::services
