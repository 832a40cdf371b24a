#include "services/service_commands.h"

#include <memory>

#include "core/command_arguments.h"
#include "services/keychain/auth_token_commands.h"
#include "services/linux/curl_http_client.h"
#include "services/linux/libsecret_store.h"
#include "services/update/update_system.h"

namespace pagewell {
namespace {

using services::Result;

CommandAnswer answer_of(Result<nlohmann::json> result) {
  if (!result) {
    return CommandError{result.error()};
  }
  return std::move(*result);
}

// The token commands read their string arguments before the keychain is touched.
template <typename Body>
CommandEntry token_command(std::string name, std::vector<std::string> keys, Body body) {
  return {CommandThread::Worker, CommandCaller::AnyWindow,
          [name = std::move(name), keys = std::move(keys), body](const CommandCall& call) {
            ArgumentReader reader(name, call.args);
            std::vector<std::string> values;
            for (const std::string& key : keys) {
              values.push_back(reader.string(key));
            }
            if (reader.failed()) {
              return CommandAnswer{reader.error()};
            }
            return answer_of(body(values));
          }};
}

}  // namespace

void register_service_commands(CommandTable& table, shell::Application& application) {
  auto store = std::make_shared<services::LibsecretStore>();
  table.add("auth_token_get",
            token_command("auth_token_get", {"origin"}, [store](const auto& values) {
              return services::auth_token_get(*store, values[0]);
            }));
  table.add("auth_token_set",
            token_command("auth_token_set", {"origin", "token"}, [store](const auto& values) {
              return services::auth_token_set(*store, values[0], values[1]);
            }));
  table.add("auth_token_clear",
            token_command("auth_token_clear", {"origin"}, [store](const auto& values) {
              return services::auth_token_clear(*store, values[0]);
            }));

  auto pending = std::make_shared<services::PendingUpdate>();
  auto http = std::make_shared<services::CurlHttpClient>(services::UpdateTransport::HttpsOnly);
  auto make_updater = services::make_updater_factory(services::shipped_updater_settings(), *http);
  table.add("update_check", {CommandThread::Worker, CommandCaller::AnyWindow,
                             [pending, http, make_updater](const CommandCall&) {
                               return answer_of(services::update_check(*pending, make_updater));
                             }});
  shell::MainThreadPoster poster = application.main_thread_poster();
  auto steps = services::system_install_steps([poster](int) {
    // The event loop's end is the process's exit with status 0.
    poster.post([](shell::Application& running) { running.quit(); });
  });
  table.add("update_install_and_relaunch",
            {CommandThread::Worker, CommandCaller::AnyWindow, [pending, steps](const CommandCall&) {
               return answer_of(services::update_install_and_relaunch(*pending, steps));
             }});
}

}  // namespace pagewell
