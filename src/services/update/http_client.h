#pragma once

#include <chrono>
#include <string>

#include "services/result.h"

namespace pagewell::services {

/// Fetches whole HTTP answers for the updater.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// The body of a successful GET; an error for a refused address, a failed transfer, an HTTP
  /// error status or a body above `max_bytes`.
  virtual Result<std::string> get(const std::string& url, std::size_t max_bytes,
                                  std::chrono::seconds timeout) = 0;
};

}  // namespace pagewell::services
