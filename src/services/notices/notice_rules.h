#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/command_call.h"

namespace pagewell::services {

/// The action of a click on the notice itself.
inline constexpr std::string_view kNoticeClick = "default";
/// The two buttons of a reminder notice, in the order they show.
inline constexpr std::string_view kSnoozeHour = "snooze-hour";
inline constexpr std::string_view kSnoozeTomorrow = "snooze-tomorrow";
inline constexpr std::string_view kSnoozeHourLabel = "Snooze 1 hour";
inline constexpr std::string_view kSnoozeTomorrowLabel = "Tomorrow 9:00";

/// The events window "main" gets, each with a null payload, when a queue grew.
inline constexpr std::string_view kNoticeClickEvent = "desktop://notice-click";
inline constexpr std::string_view kNoticeActionEvent = "desktop://notice-action";

/// A page id as kept: its ASCII letters, digits and '-', at most the first 64; nothing when none
/// is left.
std::optional<std::string> clean_page_id(std::string_view text);
/// A reminder or notification id as kept: like a page id, with '_' kept too.
std::optional<std::string> clean_reminder_id(std::string_view text);

/// The ids a notice carries for its click and its buttons: a reminder only with a page, a
/// notification only with both.
struct NoticeUserInfo {
  std::optional<std::string> page_id;
  std::optional<std::string> reminder_id;
  std::optional<std::string> notification_id;

  /// Whether the notice is a reminder, with the two snooze buttons.
  bool is_reminder() const { return page_id && reminder_id; }
  bool operator==(const NoticeUserInfo&) const = default;
};

/// The user info of a notice from the ids as given; each is cleaned first.
NoticeUserInfo notice_user_info(const std::optional<std::string>& page_id,
                                const std::optional<std::string>& reminder_id,
                                const std::optional<std::string>& notification_id);

/// One notice as `system_notice_show` asks for it, its ids cleaned.
struct NoticeRequest {
  std::string id;
  std::string title;
  std::string body;
  NoticeUserInfo info;
};

/// The arguments of `system_notice_show`, or the standard argument error.
std::variant<NoticeRequest, CommandError> read_notice_request(const nlohmann::json& args);

/// A snooze button pressed on a reminder notice.
struct NoticeAction {
  std::string action;
  std::string page_id;
  std::string reminder_id;
  std::optional<std::string> notification_id;
  bool operator==(const NoticeAction&) const = default;
};

/// The action as the web client reads it: `action`, `pageId`, `reminderId`, `notificationId`.
nlohmann::json notice_action_json(const NoticeAction& action);

/// What a response to a notice does: bring "main" forward, and queue a click or an action.
struct NoticeResponse {
  bool show_main = false;
  std::optional<std::string> click;
  std::optional<NoticeAction> action;
  bool operator==(const NoticeResponse&) const = default;
};

/// The effects of `action_id` on a notice with `info`. A click shows "main" and queues its page;
/// a snooze of a reminder queues the action without a change of focus; anything else (a
/// dismissal) does nothing. The ids are cleaned again, as they came back from outside.
NoticeResponse notice_response(std::string_view action_id, const NoticeUserInfo& info);

}  // namespace pagewell::services
