/*
 * Answers the web client's service commands by registering one handler per command key with the
 * application. Each handler runs on the main thread, reads its arguments from the call's JSON and
 * returns either a JSON value or a CommandError, with null standing for plain success. Handlers
 * keep no state of their own beyond copies of the launch settings; those that reach windows or
 * send events hold a reference to the application, which therefore has to outlive its command
 * table.
 */
#include "shell/shell_services.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>

#include "core/command_arguments.h"
#include "core/permissions.h"
#include "shell/window.h"

namespace pagewell::shell {
namespace {

using Body = std::function<CommandAnswer(const CommandCall&)>;

// Gives each service the same terms: it runs on the main thread, which GTK calls need, and a call
// from any window is accepted.
void add(Application& application, const std::string& key, Body body) {
  application.commands().add(key, {CommandThread::Main, CommandCaller::AnyWindow, std::move(body)});
}

// A window service acting on the calling window.
void add_window_service(Application& application, const std::string& command,
                        void (Window::*action)()) {
  add(application, "plugin:window|" + command,
      [&application, action](const CommandCall& call) -> CommandAnswer {
        // The window is looked up by label at call time, not when registering, so it may be gone
        // by then. In that case nothing happens and the caller still gets null, not an error.
        if (Window* window = application.find_window(call.window_label)) {
          (window->*action)();
        }
        return nullptr;
      });
}

void register_events(Application& application) {
  add(application, "plugin:event|emit", [&application](const CommandCall& call) -> CommandAnswer {
    // The reader remembers a missing or wrongly typed argument instead of stopping, so failed()
    // has to be asked before the values are used.
    ArgumentReader read(call.name, call.args);
    std::string event = read.string("event");
    if (read.failed()) {
      return read.error();
    }
    // The payload is optional: an event sent without one reaches the pages with JSON null.
    application.emit_to_all(event, call.args.value("payload", nlohmann::json()));
    return nullptr;
  });
  add(application, "plugin:event|emit_to",
      [&application](const CommandCall& call) -> CommandAnswer {
        ArgumentReader read(call.name, call.args);
        std::string target = read.string("target");
        std::string event = read.string("event");
        if (read.failed()) {
          return read.error();
        }
        application.emit_to(target, event, call.args.value("payload", nlohmann::json()));
        return nullptr;
      });
  // Listeners live in each page's bridge, which receives every host event of its window.
  for (const char* key : {"plugin:event|listen", "plugin:event|unlisten"}) {
    // Answering null keeps the page's call from failing; there is nothing to record on the host
    // side.
    add(application, key, [](const CommandCall&) -> CommandAnswer { return nullptr; });
  }
}

void register_app_information(Application& application, const AppIdentity& identity) {
  // The three values are copied into the handlers, so the identity passed in need not live on
  // after registration.
  add(application, "plugin:app|version",
      [version = identity.version](const CommandCall&) -> CommandAnswer { return version; });
  add(application, "plugin:app|name",
      [name = identity.product_name](const CommandCall&) -> CommandAnswer { return name; });
  add(application, "plugin:app|identifier",
      [id = identity.identifier](const CommandCall&) -> CommandAnswer { return id; });
}

CommandAnswer open_url(const CommandCall& call) {
  ArgumentReader read(call.name, call.args);
  std::string url = read.string("url");
  std::optional<std::string> with = read.optional_string("with");
  if (read.failed()) {
    return read.error();
  }
  // The check comes before the launch and sees both the address and the requested program. A
  // refusal comes back as text, and nothing is opened then. The launch itself uses the system's
  // default handler and does not pass `with` on.
  if (auto refusal = check_open_url(url, with)) {
    return CommandError{*refusal};
  }
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    return CommandError{std::string("Failed to open url: ") + error->message};
  }
  return nullptr;
}

// GTK draws the host's own menus, dialogs and tray menu. They take the look the page chose:
// "dark" or "light" sets GTK's dark preference for the whole program, null gives it back to the
// system's settings.
CommandAnswer set_theme(const CommandCall& call) {
  // A missing argument reads as null and so has the same effect as an explicit null: the system's
  // preference returns.
  const nlohmann::json value = call.args.value("value", nlohmann::json());
  GtkSettings* settings = gtk_settings_get_default();
  if (value.is_null()) {
    // GTK has no settings object without a screen; the command then succeeds without effect.
    if (settings) {
      gtk_settings_reset_property(settings, "gtk-application-prefer-dark-theme");
    }
    return nullptr;
  }
  // Comparing as JSON also catches values of another type: the number 5 equals neither string and
  // gets the same error. This comes before the settings are looked at, so a bad value fails on any
  // setup.
  if (value != "dark" && value != "light") {
    return CommandError{"invalid args `value` for command `set_theme`: unknown variant " +
                        describe_json_value(value) + ", expected `light` or `dark`"};
  }
  if (settings) {
    gboolean dark = value == "dark" ? TRUE : FALSE;
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
  }
  return nullptr;
}

// Starts the running executable again in place of this process.
CommandAnswer restart(const CommandCall&) {
  std::error_code error;
  // The link names the file this process was started from, whatever the working directory or the
  // search path is now.
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return CommandError{"cannot find the running executable: " + error.message()};
  }
  std::string path = executable.string();
  // The argument list holds the path alone, so links from the first launch are not handed to the
  // new run.
  char* argv[] = {path.data(), nullptr};
  // On success execv does not return: the process keeps its id and no destructors run. Reaching
  // the next line means that it failed.
  execv(path.c_str(), argv);
  return CommandError{"cannot restart: " + std::string(std::strerror(errno))};
}

}  // namespace

void register_shell_services(Application& application, const ShellServiceSettings& settings) {
  register_events(application);
  register_app_information(application, settings.identity);
  add_window_service(application, "start_dragging", &Window::start_dragging);
  add_window_service(application, "internal_toggle_maximize", &Window::toggle_maximize);
  add_window_service(application, "close", &Window::request_close);
  add_window_service(application, "show", &Window::show);
  add_window_service(application, "set_focus", &Window::focus);
  add(application, "plugin:window|set_theme", set_theme);
  add(application, "plugin:opener|open_url", open_url);
  add(application, "plugin:deep-link|get_current",
      [urls = settings.launch_urls](const CommandCall&) -> CommandAnswer {
        // A launch without links is reported as null, not as an empty array. The list is a copy
        // made at registration, so repeated calls give the same links.
        return urls.empty() ? nlohmann::json(nullptr) : nlohmann::json(urls);
      });
  add(application, "plugin:process|restart", restart);
  add(application, "plugin:resources|close",
      [](const CommandCall&) -> CommandAnswer { return nullptr; });
}

}  // namespace pagewell::shell
