#pragma once

#include <map>
#include <mutex>

#include "services/keychain/secret_store.h"

namespace pagewell::services {

/// A secret store that lives only as long as the process, for tests and headless runs.
class MemorySecretStore final : public SecretStore {
 public:
  Result<std::optional<std::string>> lookup(std::string_view account) override;
  Result<Done> store(std::string_view account, std::string_view secret) override;
  Result<Done> remove(std::string_view account) override;

  /// How many items the store holds.
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> items_;
};

}  // namespace pagewell::services
