#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "services/notices/notice_center.h"
#include "services/notices/notice_rules.h"

namespace pagewell::services {

/// What the notices do to the windows.
struct NoticeWindows {
  /// Brings window "main" forward.
  std::function<void()> show_main;
  /// Sends an event with a null payload to window "main".
  std::function<void(std::string_view event)> emit_to_main;
};

/// The system notices of window "main": shows them, keeps their ids host-side by notice id, and
/// queues clicks and snoozes until the web client drains them.
class NoticeService : public std::enable_shared_from_this<NoticeService> {
 public:
  /// `installed`: the program runs from its installed bundle layout; a run from the build
  /// folder shows no notices.
  static std::shared_ptr<NoticeService> create(const NoticeCenterFactory& make_center,
                                               bool installed, NoticeWindows windows);

  /// Shows a notice asked for by the window `window_label`; only "main" is heard.
  void show(const NoticeRequest& request, std::string_view window_label);
  /// A response reported by the center.
  void respond(const std::string& notice_id, std::string_view action_id);
  /// Forgets a notice that went away.
  void forget(const std::string& notice_id);

  /// The page ids of clicks since the last call, oldest first.
  nlohmann::json take_clicks();
  /// The snooze actions since the last call, oldest first.
  nlohmann::json take_actions();

 private:
  NoticeService(bool installed, NoticeWindows windows)
      : installed_(installed), windows_(std::move(windows)) {}

  bool installed_;
  NoticeWindows windows_;
  std::unique_ptr<NoticeCenter> center_;
  std::map<std::string, NoticeUserInfo> shown_;
  std::mutex clicks_mutex_;
  std::vector<std::string> clicks_;
  std::mutex actions_mutex_;
  std::vector<NoticeAction> actions_;
};

}  // namespace pagewell::services
