/*
 * Binds three commands to one shared NoticeService; each handler holds its own shared_ptr, so the
 * service lives as long as the handlers do. Showing goes from JSON arguments through
 * read_notice_request to the service, while the other two drain its queues.
 */
#include "services/notices/notice_commands.h"

namespace pagewell::services {

void register_notice_commands(CommandTable& table, std::shared_ptr<NoticeService> service) {
  // Any window may ask; one other than "main" is answered null and shown nothing.
  table.add("system_notice_show", {CommandThread::Main, CommandCaller::AnyWindow,
                                   [service](const CommandCall& call) -> CommandAnswer {
                                     auto request = read_notice_request(call.args);
                                     if (auto* error = std::get_if<CommandError>(&request)) {
                                       return *error;
                                     }
                                     // Bad arguments are reported to whichever window asked,
                                     // because the label is only judged here, after parsing.
                                     service->show(std::get<NoticeRequest>(request),
                                                   call.window_label);
                                     return nullptr;
                                   }});
  // Taking empties the queue, so a call from another window would swallow clicks meant for "main".
  table.add("system_notice_clicks",
            {CommandThread::Main, CommandCaller::MainWindowOnly,
             [service](const CommandCall&) -> CommandAnswer { return service->take_clicks(); }});
  table.add("system_notice_actions",
            {CommandThread::Main, CommandCaller::MainWindowOnly,
             [service](const CommandCall&) -> CommandAnswer { return service->take_actions(); }});
}

}  // namespace pagewell::services
