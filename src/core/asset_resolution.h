#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/embedded_assets.h"

namespace pagewell {

/// The origin the web client is served from inside the host.
inline constexpr std::string_view kAppOrigin = "pgw-app://localhost";

/// The URL scheme of kAppOrigin.
inline constexpr std::string_view kAppScheme = "pgw-app";

/// The file that answers a request, with the key it was found under.
struct ResolvedAsset {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

/// The path part of an app URL, cut at "?" or "#", without the origin, one trailing "/" and
/// percent escapes. Another origin gives the empty path.
std::string app_request_path(std::string_view url);

/// Finds the file for a request URL: the path itself, then with ".html", then "/index.html"
/// below it, then the root "/index.html". Nothing only when not even that exists.
std::optional<ResolvedAsset> resolve_asset_path(const EmbeddedAssetSet& set, std::string_view url);

}  // namespace pagewell
