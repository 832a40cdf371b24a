#include "services/linux/move_platform.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>

#include "services/bundle/bundle_location.h"
#include "services/bundle/relaunch.h"

namespace pagewell::services {
namespace {

namespace fs = std::filesystem;

// The process's first thread is the one GTK runs on; its thread id equals the process id.
bool is_main_thread() {
  return gettid() == getpid();
}

std::optional<fs::path> home_folder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    return std::nullopt;
  }
  return fs::path(home);
}

}  // namespace

// The dialogs are application-modal on their own: no window exists yet at this step.
MoveChoice ask_to_move() {
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                             "%s", "Move Pagewell to Applications?");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog), "%s",
      "Pagewell is running from a temporary location. In the Applications folder it stays up "
      "to date and opens from Launchpad and Spotlight.");
  gtk_dialog_add_button(GTK_DIALOG(dialog), "Do Not Move", GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "Move to Applications", GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkWidget* dont_ask = gtk_check_button_new_with_label("Don't ask again");
  gtk_container_add(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))),
                    dont_ask);
  gtk_widget_show(dont_ask);
  gtk_window_present(GTK_WINDOW(dialog));
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  bool ticked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(dont_ask));
  gtk_widget_destroy(dialog);
  return move_choice(response == GTK_RESPONSE_ACCEPT, ticked);
}

void show_alert_dialog(const std::string& message) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                             GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_present(GTK_WINDOW(dialog));
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

std::optional<std::string> trash_item(const fs::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  gboolean trashed = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (trashed) {
    return std::nullopt;
  }
  std::string description = error ? error->message : "unknown error";
  g_clear_error(&error);
  return description;
}

Result<Done> copy_bundle(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error) {
    // A half-made copy would pass for an installed application at the next start.
    std::error_code ignored;
    fs::remove_all(to, ignored);
    return Error{error.message()};
  }
  return Done{};
}

MovePlatform linux_move_platform(fs::path config_folder) {
  MovePlatform platform;
  platform.app_bundle_path = app_bundle_path;
  platform.resolve_bundle_path = resolve_bundle_path;
  platform.translocated_original_path = untranslocated_bundle_path;
  platform.find_disk_image_mount = [](const fs::path&) { return std::optional<fs::path>{}; };
  platform.home = home_folder();
  platform.config_folder = std::move(config_folder);
  platform.pid = getpid();
  platform.on_main_thread = is_main_thread;
  platform.ask = ask_to_move;
  platform.show_alert = [](const std::string& message) {
    if (is_main_thread()) {
      show_alert_dialog(message);
    }
  };
  platform.trash_item = trash_item;
  platform.copy_bundle = copy_bundle;
  platform.clear_quarantine = [](const fs::path&) {};
  platform.spawn_relaunch_script = spawn_relaunch_script;
  platform.exit = [](int code) { std::exit(code); };
  return platform;
}

}  // namespace pagewell::services
