/*
 * Supplies the backup code with its folders, clock, dialogs, file manager access and log on a GTK
 * desktop. A dialog request starts on a worker, which posts a job to the main thread and blocks;
 * the job shows a native chooser, and its response handler passes the choice back through a
 * promise. The dialog callbacks must not be called on the main thread, since the blocked main loop
 * could then never deliver the response. The other callbacks run directly on the thread that calls
 * them.
 */
#include "services/linux/backup_platform.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <chrono>
#include <future>
#include <iostream>
#include <memory>

#include "shell/application.h"
#include "shell/window.h"

namespace pagewell::services {
namespace {

namespace fs = std::filesystem;
using Deliver = std::function<void(DialogChoice)>;

constexpr std::string_view kMainWindowLabel = "main";

// Shows a dialog on the main thread and waits for its choice. The work may be dropped when the
// application ends first; then nothing will ever answer, so the wait checks for that as well.
DialogChoice wait_on_main_thread(const shell::MainThreadPoster& poster,
                                 std::function<void(shell::Application&, Deliver)> show) {
  // The promise is shared by this function and the posted job. If the job is dropped, the copy
  // here keeps the future merely waiting instead of failing with a broken promise; if this wait
  // gives up first, the job's copy keeps a late answer harmless.
  auto promise = std::make_shared<std::promise<DialogChoice>>();
  std::future<DialogChoice> future = promise->get_future();
  poster.post([promise, show = std::move(show)](shell::Application& application) {
    show(application, [promise](DialogChoice choice) { promise->set_value(std::move(choice)); });
  });
  // The wait wakes every 200 ms to see whether the application has gone, so a closing application
  // holds the worker for about that long at most.
  while (future.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready) {
    if (!poster.application_alive()) {
      return {DialogChoice::Outcome::Failed, {}, "The application is closing."};
    }
  }
  return future.get();
}

// Carries one dialog from show_chooser to on_response, which takes ownership of it and drops the
// chooser reference.
struct PendingDialog {
  GtkFileChooserNative* chooser;
  Deliver deliver;
};

// Runs on the main thread when the user answers. For a response other than accept, the choice
// keeps its default-constructed state. An accepted file without a local path, such as one on a
// remote location, is reported as failed.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
  DialogChoice choice;
  if (response == GTK_RESPONSE_ACCEPT) {
    g_autoptr(GFile) file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
    g_autofree char* path = file ? g_file_get_path(file) : nullptr;
    if (path) {
      choice = {DialogChoice::Outcome::Chosen, fs::path(path), {}};
    } else {
      choice = {DialogChoice::Outcome::Failed, {}, "The chosen item is not a local file."};
    }
  }
  // The handler is disconnected before the record it points to is freed, so no second response can
  // reach freed memory or set the promise twice.
  g_signal_handlers_disconnect_by_data(dialog, data);
  pending->deliver(std::move(choice));
  g_object_unref(pending->chooser);
}

void show_chooser(shell::Application& application, GtkFileChooserAction action, const char* title,
                  const char* accept, Deliver deliver,
                  const std::function<void(GtkFileChooser*)>& configure) {
  // Without a main window the chooser is shown with no parent.
  shell::Window* main = application.find_window(kMainWindowLabel);
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title, main ? main->native() : nullptr, action, accept, "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // The configure callback runs here, before this function returns, so callers may let it capture
  // their locals by reference.
  configure(GTK_FILE_CHOOSER(chooser));
  auto* pending = new PendingDialog{chooser, std::move(deliver)};
  // The native chooser is not a widget owned by a window, so the reference from its creation is
  // kept until on_response releases it.
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void set_start_folder(GtkFileChooser* chooser, const std::optional<fs::path>& folder) {
  if (folder) {
    gtk_file_chooser_set_current_folder(chooser, folder->c_str());
  }
}

std::uint64_t now_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // A clock set before 1970 gives a negative count, which would wrap to a huge unsigned value; it
  // becomes 0.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace

Result<fs::path> documents_folder() {
  // GLib returns null when no such folder is configured. The string belongs to GLib, so it is
  // copied into the path and not freed. The folder is not checked for existence.
  if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) {
    return fs::path(documents);
  }
  const char* home = g_get_home_dir();
  if (!home || !*home) {
    return Error{"The home folder is unknown."};
  }
  return fs::path(home) / "Documents";
}

Result<Done> reveal_in_file_manager(const fs::path& path) {
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) {
    return Error{"Cannot show " + path.string() + "."};
  }
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus) {
    const char* uris[] = {uri, nullptr};
    // This call blocks for up to 5000 ms. Its error is not collected, because a missing reply
    // simply leads to the fallback below.
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply) {
      return Done{};
    }
  }
  // Without a file manager on the bus the folder opens in its default handler instead.
  fs::path folder = fs::is_directory(path) ? path : path.parent_path();
  g_autofree char* folder_uri = g_filename_to_uri(folder.c_str(), nullptr, nullptr);
  if (!folder_uri || !g_app_info_launch_default_for_uri(folder_uri, nullptr, &error)) {
    return Error{error ? error->message : "Cannot show " + folder.string() + "."};
  }
  return Done{};
}

// The folder and the poster are captured by value, so the returned callbacks do not depend on this
// function's arguments.
BackupSystem linux_backup_system(fs::path config_folder, shell::MainThreadPoster poster) {
  BackupSystem system;
  system.config_folder = [config_folder]() -> Result<fs::path> { return config_folder; };
  system.documents_folder = documents_folder;
  system.now_ms = now_ms;
  system.choose_folder = [poster](const FolderDialogRequest& request) {
    // The request is copied into the job, because the worker may stop waiting and return before
    // the job runs.
    return wait_on_main_thread(poster, [request](shell::Application& application, Deliver deliver) {
      show_chooser(application, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, request.title.c_str(),
                   "_Select", std::move(deliver), [&](GtkFileChooser* chooser) {
                     gtk_file_chooser_set_select_multiple(chooser, FALSE);
                     set_start_folder(chooser, request.start_folder);
                   });
    });
  };
  system.choose_save_path = [poster](const SaveDialogRequest& request) {
    return wait_on_main_thread(poster, [request](shell::Application& application, Deliver deliver) {
      show_chooser(application, GTK_FILE_CHOOSER_ACTION_SAVE, "Export", "_Save", std::move(deliver),
                   [&](GtkFileChooser* chooser) {
                     // Finishing an export replaces the chosen file, so the user is asked.
                     gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
                     set_start_folder(chooser, request.start_folder);
                     gtk_file_chooser_set_current_name(chooser, request.proposed_name.c_str());
                     GtkFileFilter* filter = gtk_file_filter_new();
                     gtk_file_filter_set_name(filter, request.filter_name.c_str());
                     gtk_file_filter_add_pattern(filter, request.filter_pattern.c_str());
                     // The new filter has a floating reference that the chooser takes over, so it
                     // is not released here.
                     gtk_file_chooser_add_filter(chooser, filter);
                   });
    });
  };
  system.reveal = reveal_in_file_manager;
  system.log = [](const std::string& line) { std::cerr << line << std::endl; };
  return system;
}

}  // namespace pagewell::services
