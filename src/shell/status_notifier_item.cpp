/*
 * Puts an icon with a menu into the desktop's tray over the session bus. create exports two D-Bus
 * objects, the item and its menu, then claims a bus name and watches for the tray's watcher; the
 * item is registered once both are there. From then on the tray drives: it reads properties and
 * the menu layout, and its calls pass through on_method into Bus, which replies and runs the
 * handlers. The setters store a value first and then signal the change. The callbacks share one
 * Bus through a raw pointer, which its destructor has to detach.
 */
#include "shell/status_notifier_item.h"

#include <gio/gio.h>
#include <unistd.h>

#include "core/notch/menu_bar_mark.h"

namespace pagewell::shell {
namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
// Used twice: the menu object is exported here, and the item's Menu property tells the tray to
// look here.
constexpr const char* kMenuPath = "/MenuBar";
constexpr int kRegisterTimeoutMs = 10000;

// GDBus checks incoming calls against this description before they reach the code below, so
// methods and argument types that differ from it are turned away. A property or method added here
// also needs a branch in the matching function of Bus.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg name="id" type="i"/>
      <arg name="timestamp" type="u"/>
    </signal>
  </interface>
</node>
)xml";

GDBusNodeInfo* introspection() {
  // Parsed on first use and kept for the life of the process, so both interface lookups share one
  // tree.
  static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return info;
}

GVariant* empty_pixmaps() {
  // With no element to take a type from, GLib needs the element type spelled out.
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

}  // namespace

// The state behind one tray item, together with the D-Bus callbacks that work on it. It lives on
// the heap and does not move, because GDBus holds its address from create until the destructor
// runs.
struct StatusNotifierItem::Bus {
  GDBusConnection* connection = nullptr;
  // Covers the pending registration call, the one request here whose answer may arrive after this
  // object is gone.
  GCancellable* cancellable = g_cancellable_new();
  // For these four ids zero means not set up, which lets the destructor clean up after a create
  // that stopped halfway.
  guint item_id = 0;
  guint menu_id = 0;
  guint own_id = 0;
  guint watch_id = 0;
  std::string name;
  std::string tooltip;
  std::vector<MenuBarEntry> menu;
  std::vector<std::uint8_t> icon = menu_bar_mark_argb(MenuBarMarkLook::Normal);
  // Goes up by one with each new menu, so the tray can tell an old layout from the current one.
  std::uint32_t revision = 1;
  TrayHandlers handlers;
  // Registration waits for this and the next flag. They are set by separate callbacks, in either
  // order.
  bool name_acquired = false;
  bool watcher_present = false;
  // True only after the watcher has accepted the item, not already when the request is sent.
  bool registered = false;

  // Cancels the pending call first, then stops the name callbacks, then withdraws the objects. The
  // connection is released last because the unregister calls still use it.
  ~Bus() {
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    if (watch_id) {
      g_bus_unwatch_name(watch_id);
    }
    if (own_id) {
      g_bus_unown_name(own_id);
    }
    if (item_id) {
      g_dbus_connection_unregister_object(connection, item_id);
    }
    if (menu_id) {
      g_dbus_connection_unregister_object(connection, menu_id);
    }
    if (connection) {
      g_object_unref(connection);
    }
  }

  // Broadcasts to all listeners, since no destination is given. The signal takes over a floating
  // `args`, so callers pass a fresh variant or null and do not free it.
  void emit(const char* interface, const char* path, const char* signal, GVariant* args) {
    g_dbus_connection_emit_signal(connection, nullptr, path, interface, signal, args, nullptr);
  }

  void fail(const std::string& error) {
    registered = false;
    if (handlers.on_failure) {
      handlers.on_failure(error);
    }
  }

  // Called whenever one of the two conditions comes true; the first call returns early and the
  // second one sends the request. When a watcher comes back later, the name is still held, so its
  // return alone is enough to register again.
  void try_register() {
    if (!name_acquired || !watcher_present) {
      return;
    }
    // The watcher gets the bus name and finds the item at the standard path. The call is
    // asynchronous, so the main loop keeps running while a slow tray takes up to ten seconds to
    // answer.
    g_dbus_connection_call(connection, kWatcherName, kWatcherPath, kWatcherName,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", name.c_str()),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, kRegisterTimeoutMs, cancellable,
                           on_registered, this);
  }

  static void on_registered(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) {
      g_variant_unref(reply);
      static_cast<Bus*>(data)->registered = true;
      return;
    }
    // Cancelling happens in the destructor, so `data` may point to freed memory by now. This
    // branch must therefore not touch it when the error is a cancellation.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      static_cast<Bus*>(data)->fail(error->message);
    }
    g_error_free(error);
  }

  // --- the item ---

  GVariant* pixmap() const {
    // GLib copies the bytes, so a later set_icon does not change a reply that is under way.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon.data(), icon.size(), 1);
    // The size sent is fixed by the two constants and not derived from the buffer, so the bytes
    // given to set_icon have to be an image of exactly this width and height.
    GVariant* one = g_variant_new("(ii@ay)", kMenuBarMarkWidth, kMenuBarMarkHeight, bytes);
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &one, 1);
  }

  // Returns a new floating value that GDBus takes over, or null for an unknown name, which the
  // caller turns into a D-Bus error.
  GVariant* item_property(const char* property) const {
    std::string_view p = property;
    if (p == "Category")
      return g_variant_new_string("ApplicationStatus");
    if (p == "Id")
      return g_variant_new_string("pagewell");
    if (p == "Title")
      return g_variant_new_string("Pagewell");
    if (p == "Status")
      return g_variant_new_string("Active");
    if (p == "WindowId")
      return g_variant_new_int32(0);
    if (p == "IconPixmap")
      return pixmap();
    // The item has no overlay or attention state, so these are answered with empty lists.
    if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap")
      return empty_pixmaps();
    // An empty icon name leaves the tray to use the pixmap.
    if (p == "IconName" || p == "OverlayIconName" || p == "AttentionIconName" ||
        p == "AttentionMovieName") {
      return g_variant_new_string("");
    }
    if (p == "ToolTip") {
      // The four parts are icon name, icon pixmaps, title and text. The tooltip goes in as the
      // title and the rest stays empty.
      return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), tooltip.c_str(), "");
    }
    // False tells the tray that a plain click should call Activate instead of opening the menu.
    if (p == "ItemIsMenu")
      return g_variant_new_boolean(FALSE);
    if (p == "Menu")
      return g_variant_new_object_path(kMenuPath);
    return nullptr;
  }

  // Each path replies exactly once, as GDBus requires: the reply uses up the invocation.
  void item_call(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    std::string_view m = method;
    if (m == "Activate") {
      gint32 x = 0;
      gint32 y = 0;
      g_variant_get(parameters, "(ii)", &x, &y);
      // The reply goes out before the handler runs, so the tray does not wait for whatever the
      // click sets off.
      g_dbus_method_invocation_return_value(invocation, nullptr);
      if (handlers.on_activate) {
        handlers.on_activate(x, y);
      }
      return;
    }
    // The tray shows the exported menu itself on a right click; the rest means nothing here.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  // --- the menu: the root is 0, entry i is i + 1 ---

  GVariant* entry_properties(int id) const {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    // The root has no entry of its own; this property marks it as having children.
    if (id == 0) {
      g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    } else if (id > 0 && std::size_t(id) <= menu.size()) {
      const MenuBarEntry& entry = menu[std::size_t(id) - 1];
      if (entry.id.empty()) {
        g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
      } else {
        g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(entry.label.c_str()));
        g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(TRUE));
        g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(TRUE));
      }
    }
    return g_variant_builder_end(&props);
  }

  // Builds one node with its properties and children. The menu is flat, so only the root has
  // children, and only if `depth` is not zero. A depth of -1 means no limit: with three entries
  // the root comes back with nodes 1, 2 and 3, each called with depth -2 but without children. A
  // depth of 0 gives the root alone.
  GVariant* layout(int id, int depth) const {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (id == 0 && depth != 0) {
      for (std::size_t i = 0; i < menu.size(); ++i) {
        g_variant_builder_add(&children, "v", layout(int(i) + 1, depth - 1));
      }
    }
    // This uses up the builder and the property map, so neither is freed here.
    return g_variant_new("(i@a{sv}av)", id, entry_properties(id), &children);
  }

  // The upper bound is inclusive because ids are shifted by one: three entries make 0 to 3 valid.
  bool valid_id(int id) const { return id >= 0 && std::size_t(id) <= menu.size(); }

  // Handles one event for Event and EventGroup. The result says whether the id exists, not whether
  // something ran: hovering, a click on a separator or a click on the root returns true and does
  // nothing.
  bool menu_event(int id, const char* event) {
    if (!valid_id(id)) {
      return false;
    }
    if (id > 0 && std::string_view(event) == "clicked" && handlers.on_menu &&
        !menu[std::size_t(id) - 1].id.empty()) {
      // Handled after the reply, so a handler that ends the process still answers the tray.
      std::string chosen = menu[std::size_t(id) - 1].id;
      // The handler and the entry's id are copied, so the queued call still works if the menu is
      // replaced or this item is destroyed before the main loop gets to it.
      auto* on_menu =
          new std::function<void()>([handler = handlers.on_menu, chosen] { handler(chosen); });
      g_idle_add_full(
          G_PRIORITY_DEFAULT,
          [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
          },
          on_menu, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }
    return true;
  }

  void menu_call(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    std::string_view m = method;
    if (m == "GetLayout") {
      gint32 parent = 0;
      gint32 depth = -1;
      // The list of wanted property names is skipped, so the reply carries all properties of each
      // node.
      g_variant_get(parameters, "(ii^a&s)", &parent, &depth, nullptr);
      if (!valid_id(parent)) {
        g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                   "no such menu entry");
        return;
      }
      // The revision travels with the layout, so the tray can match it with the one in
      // LayoutUpdated.
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(u@(ia{sv}av))", revision, layout(parent, depth)));
      return;
    }
    if (m == "GetGroupProperties") {
      GVariantIter* ids = nullptr;
      g_variant_get(parameters, "(ai^a&s)", &ids, nullptr);
      GVariantBuilder out;
      g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
      gint32 id = 0;
      while (g_variant_iter_next(ids, "i", &id)) {
        // Unknown ids are left out without an error: asking for 1 and 9 in a menu of three returns
        // the map for 1 alone. An empty request gives an empty list.
        if (valid_id(id)) {
          g_variant_builder_add(&out, "(i@a{sv})", id, entry_properties(id));
        }
      }
      g_variant_iter_free(ids);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &out));
      return;
    }
    if (m == "GetProperty") {
      gint32 id = 0;
      const char* name = nullptr;
      g_variant_get(parameters, "(i&s)", &id, &name);
      GVariant* props = entry_properties(id);
      // The lookup returns a reference of its own, so `props` can be released before `value` is
      // used. An id outside the menu ends up here too, with an empty map, and is reported as a
      // missing property.
      GVariant* value = g_variant_lookup_value(props, name, nullptr);
      // The map is still floating; sinking it first turns it into an owned reference that the
      // unref can drop.
      g_variant_unref(g_variant_ref_sink(props));
      if (!value) {
        g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                   "no such property");
        return;
      }
      // Packing adds a reference to `value`, so the one from the lookup still has to be released
      // afterwards.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
      g_variant_unref(value);
      return;
    }
    if (m == "Event") {
      gint32 id = 0;
      const char* event = nullptr;
      g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
      // The click itself has only been queued at this point, so the reply below leaves before the
      // handler runs.
      if (!menu_event(id, event)) {
        g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                   "no such menu entry");
        return;
      }
      g_dbus_method_invocation_return_value(invocation, nullptr);
      return;
    }
    if (m == "EventGroup") {
      GVariantIter* events = nullptr;
      g_variant_get(parameters, "(a(isvu))", &events);
      GVariantBuilder errors;
      g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
      gint32 id = 0;
      const char* event = nullptr;
      while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
        // One bad id does not stop the group: with three entries, events for 2 and 9 handle 2 and
        // return 9 in the error list.
        if (!menu_event(id, event)) {
          g_variant_builder_add(&errors, "i", id);
        }
      }
      g_variant_iter_free(events);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
      return;
    }
    if (m == "AboutToShow") {
      // False means the tray need not fetch the layout again before opening. Changes are announced
      // by set_menu when they happen.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
      return;
    }
    if (m == "AboutToShowGroup") {
      // Null stands for an empty array in both places: no menu needs an update and no id is
      // reported as wrong.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", nullptr, nullptr));
      return;
    }
    g_dbus_method_invocation_return_dbus_error(
        invocation, "org.freedesktop.DBus.Error.UnknownMethod", "unknown method");
  }

  GVariant* menu_property(const char* property) const {
    std::string_view p = property;
    if (p == "Version")
      return g_variant_new_uint32(3);
    if (p == "TextDirection")
      return g_variant_new_string("ltr");
    if (p == "Status")
      return g_variant_new_string("normal");
    if (p == "IconThemePath")
      return g_variant_new_strv(nullptr, 0);
    return nullptr;
  }
};

namespace {

// Both objects share this entry point, so the interface name decides which half of Bus answers.
void on_method(GDBusConnection*, const char*, const char*, const char* interface,
               const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
               gpointer data) {
  auto* bus = static_cast<StatusNotifierItem::Bus*>(data);
  if (std::string_view(interface) == kItemInterface) {
    bus->item_call(method, parameters, invocation);
  } else {
    bus->menu_call(method, parameters, invocation);
  }
}

GVariant* on_item_property(GDBusConnection*, const char*, const char*, const char*,
                           const char* property, GError** error, gpointer data) {
  GVariant* value = static_cast<StatusNotifierItem::Bus*>(data)->item_property(property);
  // GDBus expects an error to be set whenever a getter returns null.
  if (!value) {
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  }
  return value;
}

GVariant* on_menu_property(GDBusConnection*, const char*, const char*, const char*,
                           const char* property, GError** error, gpointer data) {
  GVariant* value = static_cast<StatusNotifierItem::Bus*>(data)->menu_property(property);
  if (!value) {
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  }
  return value;
}

// The setter slot is null in both tables because the description declares its properties as
// read-only.
const GDBusInterfaceVTable kItemVTable{on_method, on_item_property, nullptr, {}};
const GDBusInterfaceVTable kMenuVTable{on_method, on_menu_property, nullptr, {}};

}  // namespace

// Returns null with `error` filled in when there is no session bus or the objects cannot be
// exported. Success means only that the item is exported: the name and the watcher are dealt with
// later from the main loop, and a failure there reaches on_failure instead.
std::unique_ptr<StatusNotifierItem> StatusNotifierItem::create(const std::string& tooltip,
                                                               std::vector<MenuBarEntry> menu,
                                                               TrayHandlers handlers,
                                                               std::string& error) {
  auto bus = std::make_unique<Bus>();
  GError* failure = nullptr;
  bus->connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
  if (!bus->connection) {
    error = failure ? failure->message : "no session bus";
    g_clear_error(&failure);
    return nullptr;
  }
  // The contents are in place before the objects are exported, so the first read by a tray finds
  // them.
  bus->tooltip = tooltip;
  bus->menu = std::move(menu);
  bus->handlers = std::move(handlers);
  // Stays valid after the unique_ptr moves into the returned item, because the move changes the
  // owner and not the address.
  Bus* raw = bus.get();
  bus->item_id = g_dbus_connection_register_object(
      bus->connection, kItemPath,
      g_dbus_node_info_lookup_interface(introspection(), kItemInterface), &kItemVTable, raw,
      nullptr, &failure);
  if (bus->item_id) {
    bus->menu_id = g_dbus_connection_register_object(
        bus->connection, kMenuPath,
        g_dbus_node_info_lookup_interface(introspection(), kMenuInterface), &kMenuVTable, raw,
        nullptr, &failure);
  }
  // One test covers both exports, as the menu's id stays zero when the item's export failed.
  // Returning destroys `bus`, which withdraws an item that was already exported.
  if (!bus->menu_id) {
    error = failure ? failure->message : "the item could not be exported";
    g_clear_error(&failure);
    return nullptr;
  }
  // Together with the process id this makes names distinct within the session: process 4321 gets
  // names ending in 4321-1 and then 4321-2 if it creates a second item.
  static unsigned serial = 0;
  bus->name =
      "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  // Claimed after the export, so whoever learns the name finds both objects behind it.
  bus->own_id = g_bus_own_name_on_connection(
      bus->connection, bus->name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const char*, gpointer data) {
        auto* self = static_cast<Bus*>(data);
        self->name_acquired = true;
        self->try_register();
      },
      [](GDBusConnection*, const char*, gpointer data) {
        static_cast<Bus*>(data)->name_acquired = false;
      },
      raw, nullptr);
  // Called once at the start with the watcher's presence, then on every change of its owner:
  // a tray that restarts gets the item again.
  bus->watch_id = g_bus_watch_name_on_connection(
      bus->connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const char*, const char*, gpointer data) {
        auto* self = static_cast<Bus*>(data);
        self->watcher_present = true;
        self->try_register();
      },
      [](GDBusConnection*, const char*, gpointer data) {
        auto* self = static_cast<Bus*>(data);
        bool was_present = self->watcher_present;
        self->watcher_present = false;
        // Without an earlier watcher this is the first report, and it means that the desktop has
        // no tray to show the item. A watcher that was there and went away is not reported as a
        // failure, since it may come back and the item then registers again.
        if (!was_present) {
          self->fail("no StatusNotifierWatcher on the session bus");
        }
        self->registered = false;
      },
      raw, nullptr);
  return std::unique_ptr<StatusNotifierItem>(new StatusNotifierItem(std::move(bus)));
}

StatusNotifierItem::StatusNotifierItem(std::unique_ptr<Bus> bus) : bus_(std::move(bus)) {}

StatusNotifierItem::~StatusNotifierItem() = default;

// Stores the text before signalling, because NewToolTip carries no data and the tray answers it by
// reading the property.
void StatusNotifierItem::set_tooltip(const std::string& tooltip) {
  bus_->tooltip = tooltip;
  bus_->emit(kItemInterface, kItemPath, "NewToolTip", nullptr);
}

void StatusNotifierItem::set_menu(std::vector<MenuBarEntry> menu) {
  bus_->menu = std::move(menu);
  // Raised before the signal, so the number sent belongs to the new menu: the first call sends
  // revision 2.
  ++bus_->revision;
  // Parent 0 names the root, so the tray reloads the whole menu. That is needed because ids are
  // positions, and the same id may now stand for another entry.
  bus_->emit(kMenuInterface, kMenuPath, "LayoutUpdated", g_variant_new("(ui)", bus_->revision, 0));
}

// Takes pixels in the fixed size that pixmap() announces. The signal makes the tray read
// IconPixmap again.
void StatusNotifierItem::set_icon(std::vector<std::uint8_t> argb) {
  bus_->icon = std::move(argb);
  bus_->emit(kItemInterface, kItemPath, "NewIcon", nullptr);
}

// Stays false right after create until the watcher's reply arrives, and turns false again when the
// watcher leaves the bus.
bool StatusNotifierItem::registered() const {
  return bus_->registered;
}

// The reference points into Bus, so it is valid only as long as this item lives.
const std::string& StatusNotifierItem::bus_name() const {
  return bus_->name;
}

}  // namespace pagewell::shell
