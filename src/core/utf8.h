#pragma once

#include <string>
#include <string_view>

namespace pagewell {

/// Returns the bytes as valid UTF-8, each invalid sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace pagewell
