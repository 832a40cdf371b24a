/*
 * Plays the desktop's notification service on the session bus and records what it is sent. The
 * constructor starts a thread with a GLib main loop of its own and waits until the bus name is
 * owned. From then on the loop answers calls in on_method, while the test reads notified() and
 * presses buttons with invoke(). The mutex covers the ready flag and the recorded notices, which
 * both threads use. The destructor ends the loop and joins the thread, which releases the bus
 * objects on its way out.
 */
#include "support/fake_notification_server.h"

namespace pagewell::testing {
namespace {

// GDBus checks incoming calls against these argument types before on_method sees them, so the
// format string that unpacks Notify must follow the same order and types.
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

}  // namespace

FakeNotificationServer::FakeNotificationServer() : thread_([this] { run(); }) {
  std::unique_lock lock(mutex_);
  // The predicate covers the case where the name was acquired before this wait began, when the
  // notification has already passed.
  changed_.wait(lock, [this] { return ready_; });
}

FakeNotificationServer::~FakeNotificationServer() {
  // Run as a source of the server's own context, the quit wakes a loop that is waiting and lets a
  // call being answered finish first.
  g_main_context_invoke(
      context_,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_);
  // The thread uses the mutex and the connection until it ends, so the members must not go before
  // it.
  thread_.join();
}

std::vector<Notified> FakeNotificationServer::notified() {
  std::lock_guard lock(mutex_);
  // Hands out a copy made under the lock, so the test can keep reading it while more notices
  // arrive.
  return notified_;
}

void FakeNotificationServer::invoke(std::uint32_t id, const char* action) {
  // Called from the test's thread, which GDBus allows for a connection. With no destination named,
  // the signal goes to every listener on the bus.
  g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "ActionInvoked",
                                g_variant_new("(us)", id, action), nullptr);
}

void FakeNotificationServer::run() {
  context_ = g_main_context_new();
  // Must come before the registrations below, because GDBus delivers callbacks to the context that
  // is the thread's default when they are made. In the global context they would wait for a loop
  // that nobody runs while the constructor blocks.
  g_main_context_push_thread_default(context_);
  loop_ = g_main_loop_new(context_, FALSE);
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // A private connection, not the shared one of the process, so that server and center meet on the
  // bus as two separate peers.
  connection_ = g_dbus_connection_new_for_address_sync(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kServerXml, nullptr);
  static const GDBusInterfaceVTable vtable{on_method, nullptr, nullptr, {}};
  // The object is registered before the name is requested, so whoever sees the name can already
  // call it.
  guint object =
      g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                        info->interfaces[0], &vtable, this, nullptr, nullptr);
  guint owner = g_bus_own_name_on_connection(
      connection_, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const char*, gpointer self) {
        auto* server = static_cast<FakeNotificationServer*>(self);
        // The flag changes under the lock, so the constructor cannot miss the change between
        // testing it and going to sleep.
        std::lock_guard lock(server->mutex_);
        server->ready_ = true;
        server->changed_.notify_all();
      },
      nullptr, this, nullptr);
  // Blocks until the destructor quits the loop; the cleanup below then undoes the setup, giving up
  // the name first.
  g_main_loop_run(loop_);
  g_bus_unown_name(owner);
  g_dbus_connection_unregister_object(connection_, object);
  g_dbus_node_info_unref(info);
  g_object_unref(connection_);
  g_main_loop_unref(loop_);
  g_main_context_pop_thread_default(context_);
  g_main_context_unref(context_);
}

// Runs on the server's thread for every method of the interface. Each branch has to answer the
// invocation exactly once, or the caller would wait until its timeout.
void FakeNotificationServer::on_method(GDBusConnection*, const char*, const char*, const char*,
                                       const char* method, GVariant* parameters,
                                       GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<FakeNotificationServer*>(data);
  std::string name = method;
  if (name == "GetCapabilities") {
    // The list must end in null, which is how the `^as` format finds its length.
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
    // The strings marked with an ampersand point into `parameters` and must not be freed, whereas
    // the action iterator and the hints are new references, released below. The nulls skip the
    // application name, the icon and the timeout.
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", nullptr, &notice.replaces, nullptr, &summary,
                  &body, &actions, &hints, nullptr);
    notice.summary = summary;
    notice.body = body;
    const char* action = nullptr;
    // Keys and labels arrive as one flat list and are kept that way.
    while (g_variant_iter_next(actions, "&s", &action)) {
      notice.actions.emplace_back(action);
    }
    g_variant_iter_free(actions);
    const char* sound = nullptr;
    // Without this hint `sound` keeps its initial value.
    if (g_variant_lookup(hints, "sound-name", "&s", &sound)) {
      notice.sound = sound;
    }
    g_variant_unref(hints);
    std::uint32_t id = 0;
    {
      std::lock_guard lock(self->mutex_);
      self->notified_.push_back(notice);
      // A replacing notice keeps its number and does not advance the counter: after notices 1 and
      // 2, one that replaces 1 is answered with 1, and the next new one gets 3.
      id = notice.replaces != 0 ? notice.replaces : ++self->last_id_;
    }
    // Sent after the notice is recorded, so a caller that waited for the reply will find it in
    // notified().
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else {
    // Only CloseNotification is left of the declared methods; it returns nothing, so the reply is
    // empty.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

}  // namespace pagewell::testing
