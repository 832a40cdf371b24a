#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/result.h"

namespace pagewell::services {

/// The application identifier under which every session token is kept.
inline constexpr std::string_view kSecretService = "com.kestrix.pagewell.desktop";

/// The system's store of secrets: one item per account under the application's service.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  /// The item's bytes, or nothing when there is no item.
  virtual Result<std::optional<std::string>> lookup(std::string_view account) = 0;
  /// Creates the item or replaces the bytes of the existing one.
  virtual Result<Done> store(std::string_view account, std::string_view secret) = 0;
  /// Deletes the item; a missing item counts as deleted.
  virtual Result<Done> remove(std::string_view account) = 0;
};

}  // namespace pagewell::services
