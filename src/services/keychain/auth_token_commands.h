#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "services/keychain/secret_store.h"

namespace pagewell::services {

/// The most bytes a session token may take in UTF-8.
inline constexpr std::size_t kMaxTokenBytes = 4096;

/// The token stored for the server's origin, or null when there is none or it is not UTF-8.
Result<nlohmann::json> auth_token_get(SecretStore& store, std::string_view origin);

/// Stores or replaces the token of the server's origin; answers null.
Result<nlohmann::json> auth_token_set(SecretStore& store, std::string_view origin,
                                      std::string_view token);

/// Deletes the token of the server's origin, if any; answers null.
Result<nlohmann::json> auth_token_clear(SecretStore& store, std::string_view origin);

}  // namespace pagewell::services
