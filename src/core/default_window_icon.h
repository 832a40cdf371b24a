#pragma once

#include <cstdint>
#include <span>

namespace pagewell {

inline constexpr std::uint32_t kDefaultWindowIconSize = 32;

/// icons/32x32.png as RGBA pixels, converted when the host is built.
std::span<const std::uint8_t> default_window_icon_rgba();

}  // namespace pagewell
