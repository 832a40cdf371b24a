#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pagewell::services {

/// Parses the host of a special URL as browsers do (IPv6 in brackets, IPv4 in its numeric
/// forms, domain names through IDNA) and answers its ASCII serialisation; nothing on failure.
std::optional<std::string> serialize_url_host(std::string_view host);

}  // namespace pagewell::services
