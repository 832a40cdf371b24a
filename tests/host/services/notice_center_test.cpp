// The libnotify notice center against a notification server of the test's own, on a session bus
// of its own (dbus-run-session), and with no server at all.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/linux/libnotify_notice_center.h"
#include "services/notices/notice_service.h"

namespace pagewell::services {
namespace {

constexpr const char* kServerXml = R"xml(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
)xml";

struct Notified {
  std::uint32_t replaces = 0;
  std::string summary;
  std::string body;
  std::vector<std::string> actions;
  std::string sound;
};

// A notification server that renders markup and offers buttons. It runs on a thread and main
// context of its own, so the center's blocking calls from the test's thread get their answers.
class FakeNotificationServer {
 public:
  FakeNotificationServer() : thread_([this] { run(); }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
  }
  ~FakeNotificationServer() {
    g_main_context_invoke(
        context_,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
  }

  std::vector<Notified> notified() {
    std::lock_guard lock(mutex_);
    return notified_;
  }

  void invoke(std::uint32_t id, const char* action) {
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", id, action), nullptr);
  }

 private:
  void run() {
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kServerXml, nullptr);
    static const GDBusInterfaceVTable vtable{on_method, nullptr, nullptr, {}};
    guint object =
        g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                          info->interfaces[0], &vtable, this, nullptr, nullptr);
    guint owner = g_bus_own_name_on_connection(
        connection_, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const char*, gpointer self) {
          auto* server = static_cast<FakeNotificationServer*>(self);
          std::lock_guard lock(server->mutex_);
          server->ready_ = true;
          server->changed_.notify_all();
        },
        nullptr, this, nullptr);
    g_main_loop_run(loop_);
    g_bus_unown_name(owner);
    g_dbus_connection_unregister_object(connection_, object);
    g_dbus_node_info_unref(info);
    g_object_unref(connection_);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  static void on_method(GDBusConnection*, const char*, const char*, const char*, const char* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeNotificationServer*>(data);
    std::string name = method;
    if (name == "GetCapabilities") {
      const char* caps[] = {"actions", "body", "body-markup", "sound", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(ssss)", "fake", "test", "1", "1.2"));
    } else if (name == "Notify") {
      Notified notice;
      const char *summary = nullptr, *body = nullptr;
      GVariantIter* actions = nullptr;
      GVariant* hints = nullptr;
      g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", nullptr, &notice.replaces, nullptr,
                    &summary, &body, &actions, &hints, nullptr);
      notice.summary = summary;
      notice.body = body;
      const char* action = nullptr;
      while (g_variant_iter_next(actions, "&s", &action)) {
        notice.actions.emplace_back(action);
      }
      g_variant_iter_free(actions);
      const char* sound = nullptr;
      if (g_variant_lookup(hints, "sound-name", "&s", &sound)) {
        notice.sound = sound;
      }
      g_variant_unref(hints);
      std::uint32_t id = 0;
      {
        std::lock_guard lock(self->mutex_);
        self->notified_.push_back(notice);
        id = notice.replaces != 0 ? notice.replaces : ++self->last_id_;
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;
  std::vector<Notified> notified_;
  std::uint32_t last_id_ = 0;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
};

// Runs the test thread's main loop, where the center hears the server, until `done` holds. The
// bound only ends a hang.
void run_until(const std::function<bool()>& done) {
  bool gave_up = false;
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
    g_source_remove(guard);
  }
  ASSERT_TRUE(done());
}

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
  FakeNotificationServer server;
  Windows windows;
  auto service = NoticeService::create(make_desktop_notice_center, true, windows.hooks());

  service->show(request("n1", "Call the <b>bank</b> & co", {"p1", "r1", "n1"}), "main");
  service->show(request("n2", "Read it", {"p2", std::nullopt, std::nullopt}), "main");
  service->show(request("n3", "Hidden", {"p3", "r3", std::nullopt}), "notch");
  std::vector<Notified> notified = server.notified();
  ASSERT_EQ(notified.size(), 2u);
  EXPECT_EQ(notified[0].body, "Call the &lt;b&gt;bank&lt;/b&gt; &amp; co");
  EXPECT_EQ(notified[0].sound, "message-new-instant");
  EXPECT_EQ(notified[0].actions,
            (std::vector<std::string>{"default", "Open", "snooze-hour", "Snooze 1 hour",
                                      "snooze-tomorrow", "Tomorrow 9:00"}));
  EXPECT_EQ(notified[1].actions, (std::vector<std::string>{"default", "Open"}));

  server.invoke(1, "snooze-hour");
  run_until([&] { return windows.events.size() == 1; });
  EXPECT_EQ(windows.shown_main, 0);
  EXPECT_EQ(service->take_actions(),
            nlohmann::json::parse(R"([{"action":"snooze-hour","pageId":"p1","reminderId":"r1",
                                        "notificationId":"n1"}])"));
  EXPECT_EQ(service->take_actions(), nlohmann::json::array());

  server.invoke(2, "default");
  run_until([&] { return windows.shown_main == 1 && windows.events.size() == 2; });
  EXPECT_EQ(windows.events.back(), "desktop://notice-click");
  EXPECT_EQ(service->take_clicks(), nlohmann::json({"p2"}));

  // Shown again under its id, the notice replaces the one on screen.
  service->show(request("n1", "Call the bank", {"p1", "r1", "n1"}), "main");
  notified = server.notified();
  ASSERT_EQ(notified.size(), 3u);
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
