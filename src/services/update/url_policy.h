#pragma once

#include <string_view>

#include "services/result.h"

namespace pagewell::services {

/// Which addresses the updater may fetch from.
enum class UpdateTransport {
  /// HTTPS only: every shipped build.
  HttpsOnly,
  /// HTTPS, and plain HTTP to this machine's loopback address: the tests' update server.
  HttpsOrLoopbackHttp,
};

/// Refuses an address the transport does not allow, with the reason.
Result<Done> check_update_url(std::string_view url, UpdateTransport transport);

}  // namespace pagewell::services
