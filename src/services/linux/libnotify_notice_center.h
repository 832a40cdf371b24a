#pragma once

#include <memory>

#include "services/notices/notice_center.h"

namespace pagewell::services {

/// The desktop's notice center over the session's notification server (libnotify); the null
/// center when libnotify cannot start. Must be made, used and destroyed on the main thread,
/// where the server's answers arrive.
std::unique_ptr<NoticeCenter> make_desktop_notice_center(NoticeCenterEvents events);

}  // namespace pagewell::services
