/*
 * Binds the token functions to named entries of the command table. The handler built by
 * token_command reads the arguments, passes them to a body and turns the body's result into an
 * answer or a CommandError. Each body holds a shared_ptr to the store, so the store lives at least
 * as long as the registered handlers.
 */
#include "services/keychain/auth_token_table.h"

#include "core/command_arguments.h"
#include "services/keychain/auth_token_commands.h"

namespace pagewell::services {
namespace {

using TokenBody = std::function<Result<nlohmann::json>(const std::vector<std::string>&)>;

CommandEntry token_command(std::string name, std::vector<std::string> keys, TokenBody body) {
  return {CommandThread::Worker, CommandCaller::AnyWindow,
          [name = std::move(name), keys = std::move(keys),
           body = std::move(body)](const CommandCall& call) -> CommandAnswer {
            ArgumentReader reader(name, call.args);
            std::vector<std::string> values;
            // Values are gathered in the order of the keys and the bodies index them by position:
            // for {"origin", "token"}, values[1] is the token. A changed key list needs a matching
            // change in its body.
            for (const std::string& key : keys) {
              values.push_back(reader.string(key));
            }
            if (reader.failed()) {
              return reader.error();
            }
            auto result = body(values);
            if (!result) {
              return CommandError{result.error()};
            }
            return std::move(*result);
          }};
}

}  // namespace

void register_auth_token_commands(CommandTable& table, std::shared_ptr<SecretStore> store) {
  table.add("auth_token_get",
            token_command("auth_token_get", {"origin"}, [store](const auto& values) {
              return auth_token_get(*store, values[0]);
            }));
  table.add("auth_token_set",
            token_command("auth_token_set", {"origin", "token"}, [store](const auto& values) {
              return auth_token_set(*store, values[0], values[1]);
            }));
  table.add("auth_token_clear",
            token_command("auth_token_clear", {"origin"}, [store](const auto& values) {
              return auth_token_clear(*store, values[0]);
            }));
}

}  // namespace pagewell::services
