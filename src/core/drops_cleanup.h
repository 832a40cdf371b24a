#pragma once

#include <chrono>
#include <filesystem>

namespace pagewell {

/// Drops older than this are cleared at start-up.
inline constexpr std::chrono::seconds kDropsMaxAge{86400};

/// Removes the entries of the drops folder last modified more than a day before `now`: links
/// are unlinked (never followed), folders removed with their contents; plain files directly in
/// the folder stay. Every error is skipped.
void clear_old_drops(const std::filesystem::path& folder,
                     std::chrono::system_clock::time_point now);

}  // namespace pagewell
