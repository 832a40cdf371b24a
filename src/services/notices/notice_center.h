#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/notices/notice_rules.h"

namespace pagewell::services {

/// What a notice center reports of the notices it posted, by notice id, on the main thread.
struct NoticeCenterEvents {
  /// A click ("default") or a button's action id.
  std::function<void(const std::string& notice_id, const std::string& action_id)> responded;
  /// The notice went away; nothing more will come of it.
  std::function<void(const std::string& notice_id)> closed;
};

/// The desktop's notification service.
class NoticeCenter {
 public:
  virtual ~NoticeCenter() = default;
  /// Whether a notification server answers now; when none does, notices are dropped in silence.
  virtual bool authorised() = 0;
  /// Shows the notice at once with the default sound, replacing an earlier one of the same id;
  /// a reminder gets the two snooze buttons.
  virtual void post(const NoticeRequest& request) = 0;
};

/// The center where no notification server can be reached: it posts nothing.
class NullNoticeCenter final : public NoticeCenter {
 public:
  bool authorised() override { return false; }
  void post(const NoticeRequest&) override {}
};

/// Makes the desktop's notice center, reporting to `events`.
using NoticeCenterFactory = std::function<std::unique_ptr<NoticeCenter>(NoticeCenterEvents)>;

}  // namespace pagewell::services
