/*
 * Turns untrusted ids and arguments into checked notice values, and turns a button or click on a
 * notice into the effects it should have. Both directions pass through notice_user_info, so a
 * request and a later response obey the same id rules. The functions keep no state; queuing and
 * window work are left to the caller, which acts on the returned NoticeResponse.
 */
#include "services/notices/notice_rules.h"

#include "core/command_arguments.h"

namespace pagewell::services {
namespace {

constexpr std::size_t kMaxIdLength = 64;

// Compares plain ranges, so the locale has no say and the bytes of multi-byte UTF-8 characters
// fail every test.
bool ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Drops unwanted characters instead of refusing the id, and counts only kept ones towards the
// limit. "ab_c/1" becomes "abc1" as a page id but "ab_c1" as a reminder id, so different inputs
// can end up equal.
template <typename Keep>
std::optional<std::string> clean_id(std::string_view text, Keep keep) {
  std::string kept;
  for (char c : text) {
    if (kept.size() == kMaxIdLength) {
      break;
    }
    if (keep(c)) {
      kept.push_back(c);
    }
  }
  if (kept.empty()) {
    return std::nullopt;
  }
  return kept;
}

std::optional<std::string> cleaned(const std::optional<std::string>& text,
                                   std::optional<std::string> (*clean)(std::string_view)) {
  return text ? clean(*text) : std::nullopt;
}

}  // namespace

std::optional<std::string> clean_page_id(std::string_view text) {
  return clean_id(text, [](char c) { return ascii_alnum(c) || c == '-'; });
}

std::optional<std::string> clean_reminder_id(std::string_view text) {
  return clean_id(text, [](char c) { return ascii_alnum(c) || c == '-' || c == '_'; });
}

NoticeUserInfo notice_user_info(const std::optional<std::string>& page_id,
                                const std::optional<std::string>& reminder_id,
                                const std::optional<std::string>& notification_id) {
  NoticeUserInfo info;
  info.page_id = cleaned(page_id, clean_page_id);
  // Without a usable page the other ids are not even read, which keeps is_reminder() and the
  // snooze action consistent.
  if (!info.page_id) {
    return info;
  }
  info.reminder_id = cleaned(reminder_id, clean_reminder_id);
  if (info.reminder_id) {
    info.notification_id = cleaned(notification_id, clean_reminder_id);
  }
  return info;
}

std::variant<NoticeRequest, CommandError> read_notice_request(const nlohmann::json& args) {
  ArgumentReader reader("system_notice_show", args);
  NoticeRequest request;
  request.id = reader.string("id");
  request.title = reader.string("title");
  request.body = reader.string("body");
  auto page_id = reader.optional_string("pageId");
  auto reminder_id = reader.optional_string("reminderId");
  auto notification_id = reader.optional_string("notificationId");
  // One check after all the reads covers them together; it must precede any use of the values.
  if (reader.failed()) {
    return reader.error();
  }
  request.info = notice_user_info(page_id, reminder_id, notification_id);
  return request;
}

nlohmann::json notice_action_json(const NoticeAction& action) {
  return {{"action", action.action},
          {"pageId", action.page_id},
          {"reminderId", action.reminder_id},
          {"notificationId", action.notification_id ? nlohmann::json(*action.notification_id)
                                                    : nlohmann::json(nullptr)}};
}

NoticeResponse notice_response(std::string_view action_id, const NoticeUserInfo& given) {
  NoticeUserInfo info = notice_user_info(given.page_id, given.reminder_id, given.notification_id);
  NoticeResponse response;
  if (action_id == kNoticeClick) {
    response.show_main = true;
    // Stays empty when the page id did not survive cleaning: "main" is still shown, but no click
    // is queued.
    response.click = info.page_id;
  } else if ((action_id == kSnoozeHour || action_id == kSnoozeTomorrow) && info.is_reminder()) {
    // Both dereferences rely on is_reminder() in the condition above.
    response.action = NoticeAction{std::string(action_id), *info.page_id, *info.reminder_id,
                                   info.notification_id};
  }
  return response;
}

}  // namespace pagewell::services
