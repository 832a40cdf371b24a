#pragma once

#include <cstdint>
#include <filesystem>

namespace pagewell {

/// Deletes the backups of `folder` that retention no longer keeps (backups_to_delete) and
/// answers how many it deleted. Only regular files with backup names are ever touched; what
/// cannot be read or deleted is skipped.
std::uint32_t prune_backups(const std::filesystem::path& folder, std::uint32_t keep);

}  // namespace pagewell
