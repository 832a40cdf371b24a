#include "services/service_commands.h"

#include <memory>

#include "host_commands.h"
#include "services/backup/backup_commands.h"
#include "services/bundle/bundle_location.h"
#include "services/keychain/auth_token_table.h"
#include "services/linux/backup_platform.h"
#include "services/linux/curl_http_client.h"
#include "services/linux/libnotify_notice_center.h"
#include "services/linux/libsecret_store.h"
#include "services/notices/notice_commands.h"
#include "services/update/update_system.h"
#include "shell/window.h"

namespace pagewell {
namespace {

CommandAnswer answer_of(services::Result<nlohmann::json> result) {
  if (!result) {
    return CommandError{result.error()};
  }
  return std::move(*result);
}

// Backups: the partials a crash left are deleted before any page can open new ones, and every
// page that "main" starts loading discards the archives the old page left open.
void register_backups(CommandTable& table, shell::Application& application) {
  shell::MainThreadPoster poster = application.main_thread_poster();
  auto backups = std::make_shared<services::Backups>(
      services::linux_backup_system(application.config_directory(), poster));
  backups->repair();
  services::register_backup_commands(table, backups);
  // "main" is built after the commands; the hook is added once the event loop runs.
  poster.post([backups](shell::Application& running) {
    if (shell::Window* main = running.find_window("main")) {
      main->web_view().add_page_load_observer([weak = std::weak_ptr<services::Backups>(backups)](
                                                  shell::PageLoadEvent event, const std::string&) {
        auto alive = weak.lock();
        if (alive && event == shell::PageLoadEvent::Started) {
          alive->discard_open_archives();
        }
      });
    }
  });
}

// System notices of window "main", only from the installed bundle layout; the center reports on
// the main thread, and the windows are reached through it too.
void register_notices(CommandTable& table, shell::Application& application) {
  shell::MainThreadPoster poster = application.main_thread_poster();
  services::NoticeWindows windows{
      [poster] { poster.post([](shell::Application& running) { show_main_window(running); }); },
      [poster](std::string_view event) {
        poster.post([name = std::string(event)](shell::Application& running) {
          running.emit_to("main", name, nullptr);
        });
      }};
  auto service =
      services::NoticeService::create(services::make_desktop_notice_center,
                                      services::app_bundle_path().has_value(), std::move(windows));
  services::register_notice_commands(table, std::move(service));
}

}  // namespace

void register_service_commands(CommandTable& table, shell::Application& application) {
  services::register_auth_token_commands(table, std::make_shared<services::LibsecretStore>());
  register_backups(table, application);
  register_notices(table, application);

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
