#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/semver.h"
#include "services/result.h"

namespace pagewell::services {

/// The most bytes an update manifest may take; a larger answer is refused unread.
inline constexpr std::size_t kMaxManifestBytes = 1 << 20;

/// What the update manifest offers for this platform.
struct ManifestOffer {
  std::string version_text;
  SemVer version;
  std::optional<std::string> notes;
  /// Where the archive is, and its minisign signature file in base64; empty when the
  /// manifest has no entry for the platform.
  std::string url;
  std::string signature;
};

/// Reads an update manifest {version, notes, pub_date, platforms: {<platform>: {url,
/// signature}}}. A missing platform entry is not an error here: an offer that is not newer
/// needs none.
Result<ManifestOffer> parse_update_manifest(std::string_view text, std::string_view platform);

/// The manifest key of the platform this host was built for, such as "linux-x86_64".
std::string_view update_platform_key();

}  // namespace pagewell::services
