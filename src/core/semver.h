#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pagewell {

/// A semantic version: MAJOR.MINOR.PATCH with optional pre-release and build texts.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  bool operator==(const SemVer&) const = default;
};

/// Parses a version text; nothing when it is not a valid semantic version.
std::optional<SemVer> parse_semver(std::string_view text);

}  // namespace pagewell
