// System notices of the whole host, run from a bundle layout (from_bundle.sh) in a D-Bus session
// of its own with a notification server of the test's own: what reaches the server, and what
// its buttons and clicks do to window "main" and the web client's queues.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host_under_test.h"
#include "support/fake_notification_server.h"

namespace pagewell::testing {
namespace {

// Settles an invoke into {ok, value}, so rejections can be compared too.
std::string settle(const std::string& call) {
  return "try { return {ok: true, value: await " + call +
         "}; } catch (error) { return {ok: false, value: String(error)}; }";
}

TEST(SystemNotices, show_escaped_reminders_whose_buttons_and_clicks_reach_main_once) {
  FakeNotificationServer server;
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  evaluate(host, R"js(
    const bridge = window.__PAGEWELL_BRIDGE__;
    window.heard = [];
    bridge.listen("desktop://notice-action", () => window.heard.push("action"));
    bridge.listen("desktop://notice-click", () => window.heard.push("click"));
    return null;
  )js");
  const std::string show = "window.__PAGEWELL_BRIDGE__.invoke('system_notice_show', ";
  EXPECT_EQ(evaluate(host, settle(show + "{id: 'n1', title: 'Reminder', body: 'Call <b>me</b> "
                                         "& co', pageId: 'p/1', reminderId: 'r.1', "
                                         "notificationId: 'n1'})")),
            (nlohmann::json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(evaluate(host, settle(show + "{id: 'n2', body: 'no title'})"))["ok"], false);

  std::vector<Notified> notified = server.notified();
  ASSERT_EQ(notified.size(), 1u);
  EXPECT_EQ(notified[0].body, "Call &lt;b&gt;me&lt;/b&gt; &amp; co");
  EXPECT_EQ(notified[0].actions,
            (std::vector<std::string>{"default", "Open", "snooze-hour", "Snooze 1 hour",
                                      "snooze-tomorrow", "Tomorrow 9:00"}));

  // A snooze tells "main" without bringing it forward; its drain gives the action once.
  host.main_window().hide();
  server.invoke(1, "snooze-hour");
  ASSERT_TRUE(pump_until([&] { return evaluate(host, "return window.heard.length") == 1; }, 30s));
  EXPECT_FALSE(host.main_window().is_visible());
  const std::string drain = "return await window.__PAGEWELL_BRIDGE__.invoke";
  EXPECT_EQ(evaluate(host, drain + "('system_notice_actions')"),
            nlohmann::json::parse(R"([{"action":"snooze-hour","pageId":"p1","reminderId":"r1",
                                       "notificationId":"n1"}])"));
  EXPECT_EQ(evaluate(host, drain + "('system_notice_actions')"), nlohmann::json::array());

  // A click brings "main" forward and queues its page.
  server.invoke(1, "default");
  ASSERT_TRUE(pump_until([&] { return host.main_window().is_visible(); }, 30s));
  ASSERT_TRUE(pump_until([&] { return evaluate(host, "return window.heard.length") == 2; }, 30s));
  EXPECT_EQ(evaluate(host, drain + "('system_notice_clicks')"), nlohmann::json({"p1"}));
}

}  // namespace
}  // namespace pagewell::testing
