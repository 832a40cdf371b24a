#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pagewell {

/// The URL scheme the operating system opens the program with.
inline constexpr std::string_view kDeepLinkScheme = "pagewell";

/// The host-side event carrying the links a running program was opened with.
inline constexpr std::string_view kDeepLinkEvent = "deep-link://new-url";

/// Whether an event payload is a JSON array of strings: leading white space allowed, nothing
/// but white space after the array.
bool is_url_list_payload(std::string_view payload);

/// The command-line arguments that are "pagewell:" links, in order.
std::vector<std::string> deep_links_in(const std::vector<std::string>& arguments);

}  // namespace pagewell
