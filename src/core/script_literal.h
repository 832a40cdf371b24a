#pragma once

#include <string>
#include <string_view>

namespace pagewell {

/// A double-quoted script string literal holding `text`, safe to place anywhere in a script or
/// an HTML script element: quotes, backslashes, control characters, "<", ">", "&", U+2028 and
/// U+2029 are escaped, and invalid UTF-8 becomes U+FFFD.
std::string script_string_literal(std::string_view text);

}  // namespace pagewell
