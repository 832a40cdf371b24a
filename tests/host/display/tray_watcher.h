#pragma once

// A tray host of the test's own: the StatusNotifierWatcher the host's item registers with, on a
// connection of its own to the session bus, and calls to the item as a tray makes them.
#include <gio/gio.h>

#include <string>
#include <string_view>
#include <vector>

#include "host_under_test.h"

namespace pagewell::testing {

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

inline GDBusConnection* new_session_connection() {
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
  TrayHost() : connection_(new_session_connection()) {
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

}  // namespace pagewell::testing
