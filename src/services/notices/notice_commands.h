#pragma once

#include <memory>

#include "core/command_table.h"
#include "services/notices/notice_service.h"

namespace pagewell::services {

/// Adds `system_notice_show`, `system_notice_clicks` and `system_notice_actions`, all on the
/// main thread, where the center reports too.
void register_notice_commands(CommandTable& table, std::shared_ptr<NoticeService> service);

}  // namespace pagewell::services
