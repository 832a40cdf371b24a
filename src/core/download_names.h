#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace pagewell {

/// The name a page suggests for a download, made safe to save under: no path separators, no
/// control characters, no leading dots (so never hidden, ".", or ".."), valid UTF-8, short enough
/// for a file system, and never empty.
std::string safe_download_name(std::string_view suggested);

/// The first of "name.ext", "name (1).ext", "name (2).ext", ... in `folder` that `exists` says is
/// free, so a download never overwrites a file.
std::filesystem::path unique_download_path(
    const std::filesystem::path& folder, const std::string& name,
    const std::function<bool(const std::filesystem::path&)>& exists);

/// Where downloads go: the user's download folder when one is set (and is not HOME itself),
/// else "Downloads" in HOME.
std::filesystem::path download_folder(const char* user_download_dir, const char* home);

}  // namespace pagewell
