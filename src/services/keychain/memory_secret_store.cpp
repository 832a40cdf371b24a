/*
 * Keeps secrets in a map guarded by one mutex, which each method holds for its whole body, so
 * calls from several threads take turns.
 */
#include "services/keychain/memory_secret_store.h"

namespace pagewell::services {

Result<std::optional<std::string>> MemorySecretStore::lookup(std::string_view account) {
  std::lock_guard lock(mutex_);
  auto item = items_.find(account);
  if (item == items_.end()) {
    return std::optional<std::string>{};
  }
  // The secret is copied while the lock is held, so a later store or remove cannot change what the
  // caller received.
  return std::optional<std::string>{item->second};
}

Result<Done> MemorySecretStore::store(std::string_view account, std::string_view secret) {
  std::lock_guard lock(mutex_);
  items_.insert_or_assign(std::string(account), std::string(secret));
  return Done{};
}

Result<Done> MemorySecretStore::remove(std::string_view account) {
  std::lock_guard lock(mutex_);
  if (auto item = items_.find(account); item != items_.end()) {
    items_.erase(item);
  }
  return Done{};
}

std::size_t MemorySecretStore::size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace pagewell::services
