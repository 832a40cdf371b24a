#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pagewell {

/// The Content-Type of an answered file: ".svg" by name, else the format its leading bytes
/// identify, else the extension of `path` (unknown extensions are "text/html").
std::string_view content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace pagewell
