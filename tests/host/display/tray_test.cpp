// The tray item against a StatusNotifierWatcher of the test's own, on a session bus of its own.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include "desktop_surfaces.h"
#include "host_under_test.h"

namespace pagewell::testing {
namespace {

constexpr const char* kWatcherXml = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>
)xml";

GDBusConnection* new_connection() {
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  return connection;
}

// A tray host's side of the bus: the watcher the item registers with, and calls to the item.
class TrayHost {
 public:
  TrayHost() : connection_(new_connection()) {
    info_ = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    static const GDBusInterfaceVTable vtable{on_method, on_property, nullptr, {}};
    object_ =
        g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher",
                                          info_->interfaces[0], &vtable, this, nullptr, nullptr);
  }
  ~TrayHost() {
    stop_watcher();
    g_dbus_connection_unregister_object(connection_, object_);
    g_dbus_node_info_unref(info_);
    g_object_unref(connection_);
  }

  void start_watcher() {
    owned_ = false;
    owner_ = g_bus_own_name_on_connection(
        connection_, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const char*, gpointer self) {
          static_cast<TrayHost*>(self)->owned_ = true;
        },
        nullptr, this, nullptr);
    pump_until([&] { return owned_; }, 10s);
  }
  void stop_watcher() {
    if (owner_) {
      g_bus_unown_name(owner_);
      owner_ = 0;
    }
  }

  // Calls the item and waits for the answer; null when the call failed.
  GVariant* call(const char* path, const char* interface, const char* method, GVariant* args) {
    struct Reply {
      bool done = false;
      GVariant* value = nullptr;
    } reply;
    g_dbus_connection_call(
        connection_, last_service.c_str(), path, interface, method, args, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* r = static_cast<Reply*>(data);
          r->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
          r->done = true;
        },
        &reply);
    pump_until([&] { return reply.done; }, 15s);
    return reply.value;
  }

  std::string tooltip() {
    GVariant* reply = call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", "org.kde.StatusNotifierItem", "ToolTip"));
    if (!reply) {
      return "<no answer>";
    }
    GVariant* boxed = nullptr;
    g_variant_get(reply, "(v)", &boxed);
    const char* text = nullptr;
    g_variant_get(boxed, "(&s@a(iiay)&s&s)", nullptr, nullptr, &text, nullptr);
    std::string out = text;
    g_variant_unref(boxed);
    g_variant_unref(reply);
    return out;
  }

  // The menu's entries as "id:label", separators as "-".
  std::vector<std::string> menu() {
    const char* all_properties[] = {nullptr};
    GVariant* reply = call("/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                           g_variant_new("(ii^as)", 0, -1, all_properties));
    std::vector<std::string> entries;
    if (!reply) {
      return entries;
    }
    GVariant* layout = g_variant_get_child_value(reply, 1);
    GVariant* children = g_variant_get_child_value(layout, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
      GVariant* child = g_variant_get_variant(g_variant_get_child_value(children, i));
      gint32 id = 0;
      GVariant* props = nullptr;
      g_variant_get(child, "(i@a{sv}av)", &id, &props, nullptr);
      const char* label = nullptr;
      if (g_variant_lookup(props, "label", "&s", &label)) {
        entries.push_back(std::to_string(id) + ":" + label);
      } else {
        entries.push_back("-");
      }
    }
    g_variant_unref(reply);
    return entries;
  }

  bool click_menu(int id) {
    GVariant* reply = call("/MenuBar", "com.canonical.dbusmenu", "Event",
                           g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0));
    if (reply) {
      g_variant_unref(reply);
    }
    return reply != nullptr;
  }

  // Sends a click on a menu entry without waiting for anything.
  void send_click(int id) {
    g_dbus_connection_call(connection_, last_service.c_str(), "/MenuBar", "com.canonical.dbusmenu",
                           "Event",
                           g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr, nullptr);
  }

  bool activate(int x, int y) {
    GVariant* reply = call("/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate",
                           g_variant_new("(ii)", x, y));
    if (reply) {
      g_variant_unref(reply);
    }
    return reply != nullptr;
  }

  int registrations = 0;
  std::string last_service;

 private:
  static void on_method(GDBusConnection*, const char* sender, const char*, const char*,
                        const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                        gpointer data) {
    auto* self = static_cast<TrayHost*>(data);
    if (std::string_view(method) == "RegisterStatusNotifierItem") {
      const char* service = nullptr;
      g_variant_get(parameters, "(&s)", &service);
      // A service that is a path means the sender's own name, as trays read it.
      self->last_service = service[0] == '/' ? sender : service;
      ++self->registrations;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  static GVariant* on_property(GDBusConnection*, const char*, const char*, const char*,
                               const char* property, GError**, gpointer) {
    std::string_view p = property;
    if (p == "ProtocolVersion")
      return g_variant_new_int32(0);
    if (p == "IsStatusNotifierHostRegistered")
      return g_variant_new_boolean(TRUE);
    return g_variant_new_strv(nullptr, 0);
  }

  GDBusConnection* connection_;
  GDBusNodeInfo* info_ = nullptr;
  guint object_ = 0;
  guint owner_ = 0;
  bool owned_ = false;
};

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
