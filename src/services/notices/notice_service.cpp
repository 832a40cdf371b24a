/*
 * Sits between the desktop's notice center and the web client. A shown notice leaves its ids in a
 * map; a response looks them up, lets notice_response decide the effects, queues the result and
 * sends "main" an event without data, after which the client drains the queue. Each queue has its
 * own mutex, whereas the map has none and relies on calls staying on one thread.
 */
#include "services/notices/notice_service.h"

namespace pagewell::services {

std::shared_ptr<NoticeService> NoticeService::create(const NoticeCenterFactory& make_center,
                                                     bool installed, NoticeWindows windows) {
  std::shared_ptr<NoticeService> service(new NoticeService(installed, std::move(windows)));
  std::weak_ptr<NoticeService> weak = service;
  // The service owns the center and the center holds these callbacks, so a shared_ptr here would
  // form a cycle that is never freed. A report arriving after the service is gone is ignored.
  service->center_ = make_center(
      NoticeCenterEvents{[weak](const std::string& notice_id, const std::string& action_id) {
                           if (auto alive = weak.lock()) {
                             alive->respond(notice_id, action_id);
                           }
                         },
                         [weak](const std::string& notice_id) {
                           if (auto alive = weak.lock()) {
                             alive->forget(notice_id);
                           }
                         }});
  return service;
}

void NoticeService::show(const NoticeRequest& request, std::string_view window_label) {
  if (window_label != "main" || !installed_ || !center_->authorised()) {
    return;
  }
  // Stored before posting, so that a response finds the ids however soon it comes. A repeated
  // notice id overwrites the older entry.
  shown_[request.id] = request.info;
  center_->post(request);
}

void NoticeService::respond(const std::string& notice_id, std::string_view action_id) {
  auto found = shown_.find(notice_id);
  // An unknown notice id counts as one without ids: a click still shows "main", a snooze does
  // nothing.
  NoticeResponse response =
      notice_response(action_id, found != shown_.end() ? found->second : NoticeUserInfo{});
  if (response.show_main) {
    windows_.show_main();
  }
  if (response.click) {
    {
      // Queued before the event is sent, so the client finds the click when it drains; the lock
      // ends first, so emitting never runs under it.
      std::lock_guard lock(clicks_mutex_);
      clicks_.push_back(*response.click);
    }
    windows_.emit_to_main(kNoticeClickEvent);
  }
  if (response.action) {
    {
      std::lock_guard lock(actions_mutex_);
      actions_.push_back(*response.action);
    }
    windows_.emit_to_main(kNoticeActionEvent);
  }
}

void NoticeService::forget(const std::string& notice_id) {
  shown_.erase(notice_id);
}

nlohmann::json NoticeService::take_clicks() {
  std::vector<std::string> taken;
  {
    std::lock_guard lock(clicks_mutex_);
    // The swap leaves an empty queue, so each click is handed out once and the lock is held only
    // briefly.
    taken.swap(clicks_);
  }
  return taken;
}

nlohmann::json NoticeService::take_actions() {
  std::vector<NoticeAction> taken;
  {
    std::lock_guard lock(actions_mutex_);
    taken.swap(actions_);
  }
  nlohmann::json list = nlohmann::json::array();
  for (const NoticeAction& action : taken) {
    list.push_back(notice_action_json(action));
  }
  return list;
}

}  // namespace pagewell::services
