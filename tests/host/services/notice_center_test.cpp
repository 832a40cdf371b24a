// The libnotify notice center against a notification server of the test's own, on a session bus
// of its own (dbus-run-session), and with no server at all.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/linux/libnotify_notice_center.h"
#include "services/notices/notice_service.h"
#include "support/fake_notification_server.h"

namespace pagewell::services {
namespace {

using pagewell::testing::FakeNotificationServer;
using pagewell::testing::Notified;

// Runs the test thread's main loop, where the center hears the server, until `done` holds. The
// bound only ends a hang.
void run_until(const std::function<bool()>& done) {
  bool gave_up = false;
  // The timer also wakes the blocking iteration below, which could otherwise wait forever if no
  // signal came.
  guint guard = g_timeout_add_seconds(
      60,
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &gave_up);
  while (!done() && !gave_up) {
    g_main_context_iteration(nullptr, TRUE);
  }
  if (!gave_up) {
    // A guard that fired has already removed itself. One that did not must go now, because it
    // points at the local `gave_up`.
    g_source_remove(guard);
  }
  // A failed assertion returns only from this function; the calling test records the failure and
  // carries on.
  ASSERT_TRUE(done());
}

// Records what the service asks of the windows. The hooks capture `this`, so the object must stay
// in place and outlive the service, which is why the tests declare it first.
struct Windows {
  int shown_main = 0;
  std::vector<std::string> events;
  NoticeWindows hooks() {
    return {[this] { ++shown_main; },
            [this](std::string_view event) { events.emplace_back(event); }};
  }
};

NoticeRequest request(std::string id, std::string body, NoticeUserInfo info) {
  return {std::move(id), "Reminder", std::move(body), std::move(info)};
}

TEST(NoticeServer, shows_escaped_text_with_buttons_and_queues_what_is_pressed) {
  // Comes before the service, since its constructor returns only once the server owns its name on
  // the bus.
  FakeNotificationServer server;
  Windows windows;
  auto service = NoticeService::create(make_desktop_notice_center, true, windows.hooks());

  service->show(request("n1", "Call the <b>bank</b> & co", {"p1", "r1", "n1"}), "main");
  service->show(request("n2", "Read it", {"p2", std::nullopt, std::nullopt}), "main");
  // Addressed to a window other than main, so it must not reach the server: three calls, two
  // notices.
  service->show(request("n3", "Hidden", {"p3", "r3", std::nullopt}), "notch");
  std::vector<Notified> notified = server.notified();
  ASSERT_EQ(notified.size(), 2u);
  // The server says that it reads markup in the body, so markup characters in the text must arrive
  // as entities to be shown as typed.
  EXPECT_EQ(notified[0].body, "Call the &lt;b&gt;bank&lt;/b&gt; &amp; co");
  EXPECT_EQ(notified[0].sound, "message-new-instant");
  // Keys and labels alternate, so six strings make three buttons. The snooze buttons come only
  // with a reminder; the second notice has none and gets just the default pair.
  EXPECT_EQ(notified[0].actions,
            (std::vector<std::string>{"default", "Open", "snooze-hour", "Snooze 1 hour",
                                      "snooze-tomorrow", "Tomorrow 9:00"}));
  EXPECT_EQ(notified[1].actions, (std::vector<std::string>{"default", "Open"}));

  // The server numbers notices from 1 in the order they arrive, so 1 is n1 and 2 is n2.
  server.invoke(1, "snooze-hour");
  // The signal comes in over the bus and is handled by this thread's loop, so the queue can be
  // read only after waiting.
  run_until([&] { return windows.events.size() == 1; });
  EXPECT_EQ(windows.shown_main, 0);
  EXPECT_EQ(service->take_actions(),
            nlohmann::json::parse(R"([{"action":"snooze-hour","pageId":"p1","reminderId":"r1",
                                        "notificationId":"n1"}])"));
  // Taking the actions empties the queue.
  EXPECT_EQ(service->take_actions(), nlohmann::json::array());

  server.invoke(2, "default");
  run_until([&] { return windows.shown_main == 1 && windows.events.size() == 2; });
  EXPECT_EQ(windows.events.back(), "desktop://notice-click");
  EXPECT_EQ(service->take_clicks(), nlohmann::json({"p2"}));

  // Shown again under its id, the notice replaces the one on screen.
  service->show(request("n1", "Call the bank", {"p1", "r1", "n1"}), "main");
  notified = server.notified();
  ASSERT_EQ(notified.size(), 3u);
  // 1 is the number the server gave n1 the first time.
  EXPECT_EQ(notified[2].replaces, 1u);
}

TEST(NoServer, posts_nothing_and_stays_silent) {
  Windows windows;
  auto service = NoticeService::create(make_desktop_notice_center, true, windows.hooks());
  service->show(request("n1", "Call the bank", {"p1", "r1", "n1"}), "main");
  EXPECT_EQ(service->take_clicks(), nlohmann::json::array());
  EXPECT_TRUE(windows.events.empty());
}

}  // namespace
}  // namespace pagewell::services
