#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pagewell {

/// One file of the web client as compiled into the host.
struct EmbeddedAsset {
  /// Absolute path inside the web build, such as "/index.html".
  std::string_view path;
  /// The file's content as one raw brotli stream.
  std::span<const std::uint8_t> data;
};

/// The web client's files, sorted by path, and the CSP source expressions of its scripts.
struct EmbeddedAssetSet {
  std::span<const EmbeddedAsset> assets;
  /// "'sha256-<base64>'" for each script file; carried for a policy, never applied.
  std::span<const std::string_view> script_hashes;
};

/// Decodes the file at `path` afresh; nothing when it is absent or its stream does not decode.
std::optional<std::vector<std::uint8_t>> find_asset(const EmbeddedAssetSet& set,
                                                    std::string_view path);

/// Decodes one whole brotli stream; nothing when it is corrupt, truncated or followed by junk.
std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream);

}  // namespace pagewell
