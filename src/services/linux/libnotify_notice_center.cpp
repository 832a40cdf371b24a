#include "services/linux/libnotify_notice_center.h"

#include <libnotify/notify.h>

#include <map>
#include <string>

namespace pagewell::services {
namespace {

constexpr const char* kSound = "message-new-instant";

struct ServerCaps {
  bool actions = false;
  bool body_markup = false;
};

class LibnotifyNoticeCenter final : public NoticeCenter {
 public:
  explicit LibnotifyNoticeCenter(NoticeCenterEvents events) : events_(std::move(events)) {}

  ~LibnotifyNoticeCenter() override {
    for (auto& [id, notice] : notices_) {
      g_signal_handlers_disconnect_by_data(notice, this);
      g_object_unref(notice);
    }
    notify_uninit();
  }

  bool authorised() override {
    GList* caps = notify_get_server_caps();
    if (!caps) {
      return false;
    }
    caps_ = {};
    for (GList* item = caps; item; item = item->next) {
      std::string cap = static_cast<const char*>(item->data);
      caps_.actions = caps_.actions || cap == "actions";
      caps_.body_markup = caps_.body_markup || cap == "body-markup";
    }
    g_list_free_full(caps, g_free);
    return true;
  }

  void post(const NoticeRequest& request) override {
    // Page text and other people's words must show as written, never as markup.
    std::string body = request.body;
    if (caps_.body_markup) {
      gchar* escaped = g_markup_escape_text(body.c_str(), -1);
      body = escaped;
      g_free(escaped);
    }
    NotifyNotification* notice = notice_for(request.id, request.title, body);
    notify_notification_set_hint(notice, "sound-name", g_variant_new_string(kSound));
    notify_notification_clear_actions(notice);
    if (caps_.actions) {
      add_action(notice, kNoticeClick, "Open");
      if (request.info.is_reminder()) {
        add_action(notice, kSnoozeHour, kSnoozeHourLabel);
        add_action(notice, kSnoozeTomorrow, kSnoozeTomorrowLabel);
      }
    }
    // A notice that cannot be posted is not reported: the reminder stays in the bell.
    notify_notification_show(notice, nullptr);
  }

 private:
  struct ActionTarget {
    LibnotifyNoticeCenter* center;
    std::string notice_id;
  };

  // A second notice of the same id replaces the first one on screen.
  NotifyNotification* notice_for(const std::string& id, const std::string& title,
                                 const std::string& body) {
    auto found = notices_.find(id);
    if (found != notices_.end()) {
      notify_notification_update(found->second, title.c_str(), body.c_str(), nullptr);
      return found->second;
    }
    NotifyNotification* notice = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    g_object_set_data_full(G_OBJECT(notice), "pagewell-notice-id", g_strdup(id.c_str()), g_free);
    g_signal_connect(notice, "closed", G_CALLBACK(on_closed), this);
    notices_.emplace(id, notice);
    return notice;
  }

  void add_action(NotifyNotification* notice, std::string_view action, std::string_view label) {
    auto* target = new ActionTarget{
        this, static_cast<const char*>(g_object_get_data(G_OBJECT(notice), "pagewell-notice-id"))};
    notify_notification_add_action(notice, std::string(action).c_str(), std::string(label).c_str(),
                                   on_action, target,
                                   [](gpointer data) { delete static_cast<ActionTarget*>(data); });
  }

  static void on_action(NotifyNotification*, char* action, gpointer data) {
    auto* target = static_cast<ActionTarget*>(data);
    // Copied first: the answer may post this notice again, which frees the target.
    std::string notice_id = target->notice_id;
    LibnotifyNoticeCenter* center = target->center;
    if (center->events_.responded) {
      center->events_.responded(notice_id, action);
    }
  }

  static void on_closed(NotifyNotification* notice, gpointer data) {
    auto* center = static_cast<LibnotifyNoticeCenter*>(data);
    std::string notice_id =
        static_cast<const char*>(g_object_get_data(G_OBJECT(notice), "pagewell-notice-id"));
    auto found = center->notices_.find(notice_id);
    if (found == center->notices_.end() || found->second != notice) {
      return;
    }
    center->notices_.erase(found);
    g_signal_handlers_disconnect_by_data(notice, center);
    // Released once the signal that is still running on it has returned.
    g_idle_add(
        [](gpointer object) {
          g_object_unref(object);
          return G_SOURCE_REMOVE;
        },
        notice);
    if (center->events_.closed) {
      center->events_.closed(notice_id);
    }
  }

  NoticeCenterEvents events_;
  ServerCaps caps_;
  std::map<std::string, NotifyNotification*> notices_;
};

}  // namespace

std::unique_ptr<NoticeCenter> make_desktop_notice_center(NoticeCenterEvents events) {
  if (!notify_init("Pagewell")) {
    return std::make_unique<NullNoticeCenter>();
  }
  return std::make_unique<LibnotifyNoticeCenter>(std::move(events));
}

}  // namespace pagewell::services
