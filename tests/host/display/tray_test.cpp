// The tray item against a StatusNotifierWatcher of the test's own, on a session bus of its own.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include "desktop_surfaces.h"
#include "host_under_test.h"
#include "tray_watcher.h"

namespace pagewell::testing {
namespace {

nlohmann::json invoke(HostUnderTest& host, const std::string& command, const std::string& args) {
  return evaluate(host, "try { return await window.__PAGEWELL_BRIDGE__.invoke(\"" + command +
                            "\", " + args +
                            "); } catch (error) { return {error: String(error)}; }");
}

class TrayItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.wait_for_loads(1));
    surfaces = desktop_surfaces();
    ASSERT_NE(surfaces, nullptr);
  }
  TrayHost tray;
  HostUnderTest host;
  DesktopSurfaces* surfaces = nullptr;
};

TEST_F(TrayItemTest, RegistersWithItsTooltipAndMenuAndAgainWhenTheWatcherRestarts) {
  tray.start_watcher();
  ASSERT_EQ(invoke(host, "menu_bar_set", R"({"on": true, "daily": null, "tooltip": " \t "})"),
            nullptr);
  ASSERT_TRUE(pump_until([&] { return tray.registrations == 1; }, 10s));
  EXPECT_EQ(tray.tooltip(), "Pagewell") << "a blank tooltip";
  EXPECT_EQ(tray.menu(), (std::vector<std::string>{"1:Open Pagewell", "2:New Quick Note", "-",
                                                   "4:Settings\u2026", "-", "6:Quit Pagewell"}));

  ASSERT_EQ(invoke(host, "menu_bar_set", R"({"on": true, "daily": true, "tooltip": "  Inbox"})"),
            nullptr);
  EXPECT_TRUE(pump_until([&] { return tray.menu().size() == 7; }, 10s));
  EXPECT_EQ(tray.menu()[2], "3:Open Today\u2019s Note");
  EXPECT_EQ(tray.tooltip(), "  Inbox") << "leading spaces are kept";
  EXPECT_EQ(tray.registrations, 1) << "an update is not a new item";

  tray.stop_watcher();
  tray.start_watcher();
  EXPECT_TRUE(pump_until([&] { return tray.registrations == 2; }, 10s))
      << "a tray that restarts gets the item again";

  nlohmann::json wrong = invoke(host, "menu_bar_set", R"({"on": "yes"})");
  EXPECT_TRUE(wrong.is_object() && wrong.contains("error")) << wrong.dump();
}

TEST_F(TrayItemTest, WithoutAWatcherTheFailureIsLoggedAndTheItemComesOnceOneAppears) {
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(invoke(host, "menu_bar_set", R"({"on": true})"), nullptr);
  ASSERT_TRUE(pump_until([&] { return surfaces->menu_bar_item().refused(); }, 10s));
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[pagewell] menu bar item: failed: no StatusNotifierWatcher"),
            std::string::npos)
      << log;
  tray.start_watcher();
  EXPECT_TRUE(pump_until([&] { return tray.registrations == 1; }, 10s));
  // The watcher counts the item when it asks; the host keeps it only once the answer is back,
  // and a request before that builds the item again.
  MenuBarItem& item = surfaces->menu_bar_item();
  ASSERT_TRUE(pump_until([&] { return item.item() && item.item()->registered(); }, 60s));
  ASSERT_EQ(invoke(host, "menu_bar_set", R"({"on": true, "tooltip": "x"})"), nullptr);
  EXPECT_TRUE(pump_until([&] { return tray.tooltip() == "x"; }, 10s));
  EXPECT_EQ(tray.registrations, 1) << "the item the watcher took is kept";
}

TEST_F(TrayItemTest, MenuChoicesReachTheWindowAndALeftClickTogglesThePanel) {
  tray.start_watcher();
  ASSERT_EQ(evaluate(host, R"js(
    window.menuBar = [];
    window.__PAGEWELL_BRIDGE__.listen("desktop://menu-bar", ({payload}) => window.menuBar.push(payload));
    return true;)js"),
            true);
  ASSERT_EQ(invoke(host, "menu_bar_set", R"({"on": true})"), nullptr);
  ASSERT_TRUE(pump_until([&] { return tray.registrations == 1; }, 10s));

  ASSERT_TRUE(tray.click_menu(4));
  EXPECT_TRUE(pump_until(
      [&] {
        return evaluate(host, "return window.menuBar;") == R"([{"command": "app.settings"}])"_json;
      },
      10s));
  EXPECT_TRUE(pump_until([&] { return host.main_window().is_visible(); }, 10s));

  SurfaceFlags& flags = surfaces->flags();
  ASSERT_TRUE(tray.activate(0, 0));
  ASSERT_TRUE(pump_until(
      [&] {
        auto motion = surfaces->notch().last_motion();
        return surfaces->panel() && surfaces->panel()->visible() && flags.notch_menu_bar_owned &&
               motion && motion->phase == "open";
      },
      15s));
  EXPECT_TRUE(surfaces->notch().last_motion()->geometry.menu_bar);
  ASSERT_TRUE(tray.activate(900, 10));
  EXPECT_TRUE(pump_until(
      [&] {
        auto motion = surfaces->notch().last_motion();
        return !flags.notch_menu_bar_owned && motion && motion->phase == "close";
      },
      10s));

  // Quit ends the event loop, the way the process ends with exit code 0.
  struct Guard {
    shell::Application* application;
    bool quit_in_time = true;
  } guard_state{&host.application()};
  bool& quit_in_time = guard_state.quit_in_time;
  guint guard = g_timeout_add_seconds(
      60,
      [](gpointer data) -> gboolean {
        auto* state = static_cast<Guard*>(data);
        state->quit_in_time = false;
        state->application->quit();
        return G_SOURCE_REMOVE;
      },
      &guard_state);
  // Sent first and handled only inside the loop, so the quit cannot come before the loop runs.
  tray.send_click(6);
  host.application().run();
  if (quit_in_time) {
    g_source_remove(guard);
  }
  EXPECT_TRUE(quit_in_time);
}

}  // namespace
}  // namespace pagewell::testing
