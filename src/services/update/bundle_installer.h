#pragma once

#include <filesystem>
#include <string_view>

#include "services/result.h"

namespace pagewell::services {

/// Replaces the bundle folder with the bundle inside a gzip-compressed tar archive. The
/// archive is unpacked into a hidden folder beside the bundle, its layout is checked, and only
/// then are the two folders swapped by rename, so a failure at any step leaves the old bundle
/// untouched. Entries with absolute paths, "..", links that leave the archive, or special
/// files refuse the whole archive.
Result<Done> install_bundle_archive(std::string_view archive, const std::filesystem::path& bundle,
                                    std::string_view executable_name);

}  // namespace pagewell::services
