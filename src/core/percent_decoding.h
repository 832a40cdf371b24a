#pragma once

#include <string>
#include <string_view>

namespace pagewell {

/// Decodes %XX escapes (a malformed escape stays as written) and makes the result valid UTF-8,
/// invalid sequences becoming U+FFFD.
std::string percent_decode_lossy(std::string_view text);

}  // namespace pagewell
