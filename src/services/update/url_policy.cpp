#include "services/update/url_policy.h"

#include <string>

namespace pagewell::services {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool is_loopback_authority(std::string_view rest) {
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) {
    return false;
  }
  for (std::string_view host : {"127.0.0.1", "[::1]", "localhost"}) {
    if (authority == host || starts_with(authority, std::string(host) + ":")) {
      return true;
    }
  }
  return false;
}

}  // namespace

Result<Done> check_update_url(std::string_view url, UpdateTransport transport) {
  if (starts_with(url, "https://") && url.size() > 8) {
    return Done{};
  }
  if (transport == UpdateTransport::HttpsOrLoopbackHttp && starts_with(url, "http://") &&
      is_loopback_authority(url.substr(7))) {
    return Done{};
  }
  return Error{"updates are only fetched over https, not from " + std::string(url)};
}

}  // namespace pagewell::services
