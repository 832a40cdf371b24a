#include "shell/file_chooser.h"

#include <gtk/gtk.h>

namespace pagewell::shell {
namespace {

using ChooserDone = std::function<void(std::vector<std::string>)>;

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = files; item; item = item->next) {
    paths.emplace_back(static_cast<char*>(item->data));
  }
  g_slist_free_full(files, g_free);
  return paths;
}

void on_response(GtkDialog* dialog, int response, gpointer data) {
  std::unique_ptr<ChooserDone> done(static_cast<ChooserDone*>(data));
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
  (*done)(std::move(paths));
}

class ModalFileChooser final : public FileChooser {
 public:
  void choose(GtkWindow* parent, const FileChoice& choice,
              std::function<void(std::vector<std::string>)> done) override {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        choice.multiple ? "Choose Files" : "Choose a File", parent, GTK_FILE_CHOOSER_ACTION_OPEN,
        "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), choice.multiple);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    if (!choice.mime_types.empty()) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, "Supported files");
      for (const std::string& type : choice.mime_types) {
        gtk_file_filter_add_mime_type(filter, type.c_str());
      }
      gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    }
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), new ChooserDone(std::move(done)));
    gtk_widget_show(dialog);
  }
};

}  // namespace

std::unique_ptr<FileChooser> make_gtk_file_chooser() {
  return std::make_unique<ModalFileChooser>();
}

}  // namespace pagewell::shell
