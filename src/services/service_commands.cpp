#include "services/service_commands.h"

#include <memory>

#include "services/keychain/auth_token_table.h"
#include "services/linux/curl_http_client.h"
#include "services/linux/libsecret_store.h"
#include "services/update/update_system.h"

namespace pagewell {
namespace {

CommandAnswer answer_of(services::Result<nlohmann::json> result) {
  if (!result) {
    return CommandError{result.error()};
  }
  return std::move(*result);
}

}  // namespace

void register_service_commands(CommandTable& table, shell::Application& application) {
  services::register_auth_token_commands(table, std::make_shared<services::LibsecretStore>());

  auto pending = std::make_shared<services::PendingUpdate>();
  auto http = std::make_shared<services::CurlHttpClient>(services::UpdateTransport::HttpsOnly);
  auto make_updater = services::make_updater_factory(services::shipped_updater_settings(), *http);
  table.add("update_check", {CommandThread::Worker, CommandCaller::AnyWindow,
                             [pending, http, make_updater](const CommandCall&) {
                               return answer_of(services::update_check(*pending, make_updater));
                             }});
  shell::MainThreadPoster poster = application.main_thread_poster();
  auto steps = services::system_install_steps([poster](int) {
    // The end of the event loop is the process's exit with status 0.
    poster.post([](shell::Application& running) { running.quit(); });
  });
  table.add("update_install_and_relaunch",
            {CommandThread::Worker, CommandCaller::AnyWindow, [pending, steps](const CommandCall&) {
               return answer_of(services::update_install_and_relaunch(*pending, steps));
             }});
}

}  // namespace pagewell
