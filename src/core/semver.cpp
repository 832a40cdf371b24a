/*
 * Splits a version text from the back: the build text is cut off first, then the pre-release text,
 * and what remains must be exactly three dotted numbers. Each failed step gives up on the whole
 * text, so no half-filled version is returned.
 */
#include "core/semver.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pagewell {
namespace {

// Refuses "01" but takes "0". A sign, a trailing character or a number beyond 64 bits also fails.
std::optional<std::uint64_t> parse_numeric_identifier(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

bool is_valid_dot_separated(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  std::size_t start = 0;
  // The bound includes the end so that a trailing dot is caught: "a." leaves an empty last part at
  // 2.
  while (start <= text.size()) {
    std::size_t dot = text.find('.', start);
    std::string_view part =
        text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    bool allowed = !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
    if (!allowed) {
      return false;
    }
    if (dot == std::string_view::npos) {
      break;
    }
    start = dot + 1;
  }
  return true;
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer version;
  // The plus must be handled before the dash, since build text may hold dashes: "1.0.0+a-b" has no
  // pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = std::string(text.substr(plus + 1));
    if (!is_valid_dot_separated(version.build)) {
      return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(text.substr(dash + 1));
    if (!is_valid_dot_separated(version.pre_release)) {
      return std::nullopt;
    }
    text = text.substr(0, dash);
  }
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t dot = text.find('.');
    bool last = i == 2;
    if (last != (dot == std::string_view::npos)) {
      return std::nullopt;
    }
    auto number = parse_numeric_identifier(text.substr(0, dot));
    if (!number) {
      return std::nullopt;
    }
    *fields[i] = *number;
    text = last ? std::string_view{} : text.substr(dot + 1);
  }
  return version;
}

}  // namespace pagewell
