#pragma once

#include <memory>

#include "core/command_table.h"
#include "services/keychain/secret_store.h"

namespace pagewell::services {

/// Adds `auth_token_get`, `auth_token_set` and `auth_token_clear` over this store; each reads
/// its string arguments before the store is touched and runs on the workers.
void register_auth_token_commands(CommandTable& table, std::shared_ptr<SecretStore> store);

}  // namespace pagewell::services
