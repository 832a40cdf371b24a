/*
 * Reads, replaces and deletes a session token in a secret store on behalf of a server address.
 * Each command first turns the address into an account with keychain_origin, so the store is not
 * touched when the address is refused. A failure of either step goes back to the caller as an
 * error, and JSON null stands for success with no token to report.
 */
#include "services/keychain/auth_token_commands.h"

#include "core/utf8.h"
#include "services/keychain/keychain_origin.h"

namespace pagewell::services {
namespace {

bool is_valid_utf8(std::string_view bytes) {
  return to_valid_utf8(bytes) == bytes;
}

}  // namespace

Result<nlohmann::json> auth_token_get(SecretStore& store, std::string_view origin) {
  auto account = keychain_origin(origin);
  if (!account) {
    return error_of(account);
  }
  auto secret = store.lookup(*account);
  if (!secret) {
    return error_of(secret);
  }
  // nlohmann::json throws when it serialises a string that is not UTF-8, so such bytes are
  // answered as null, like a missing item.
  if (!secret->has_value() || !is_valid_utf8(**secret)) {
    return nlohmann::json(nullptr);
  }
  return nlohmann::json(**secret);
}

Result<nlohmann::json> auth_token_set(SecretStore& store, std::string_view origin,
                                      std::string_view token) {
  // The token is judged before the origin, so a bad token is named even when both are bad.
  if (token.empty() || token.size() > kMaxTokenBytes) {
    return Error{"invalid token"};
  }
  auto account = keychain_origin(origin);
  if (!account) {
    return error_of(account);
  }
  auto stored = store.store(*account, token);
  if (!stored) {
    return error_of(stored);
  }
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> auth_token_clear(SecretStore& store, std::string_view origin) {
  auto account = keychain_origin(origin);
  if (!account) {
    return error_of(account);
  }
  auto removed = store.remove(*account);
  if (!removed) {
    return error_of(removed);
  }
  return nlohmann::json(nullptr);
}

}  // namespace pagewell::services
