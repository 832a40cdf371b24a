#pragma once

#include "services/keychain/secret_store.h"

namespace pagewell::services {

/// Secrets kept by the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret.
/// There is no fallback: without a Secret Service every call answers libsecret's error text.
class LibsecretStore final : public SecretStore {
 public:
  Result<std::optional<std::string>> lookup(std::string_view account) override;
  Result<Done> store(std::string_view account, std::string_view secret) override;
  Result<Done> remove(std::string_view account) override;
};

}  // namespace pagewell::services
