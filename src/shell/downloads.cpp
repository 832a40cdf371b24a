#include "shell/downloads.h"

#include <webkit2/webkit2.h>

#include <string>
#include <system_error>

#include "core/diagnostics.h"
#include "core/download_names.h"

namespace pagewell::shell {
namespace {

using FolderSource = std::function<std::filesystem::path()>;

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer data) {
  const auto& folder_of = *static_cast<FolderSource*>(data);
  std::filesystem::path folder = folder_of();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::path path =
      unique_download_path(folder, safe_download_name(suggested ? suggested : ""),
                           [](const std::filesystem::path& candidate) {
                             std::error_code ignored;
                             return std::filesystem::exists(candidate, ignored);
                           });
  g_autoptr(GError) uri_error = nullptr;
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, &uri_error);
  if (!uri) {
    log_line(std::string("download not saved: ") + uri_error->message);
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer) {
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    log_line(std::string("download failed: ") + error->message);
  }
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

}  // namespace

void save_downloads_to_folder(WebKitWebContext* context, FolderSource folder) {
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(on_download_started),
      new FolderSource(std::move(folder)),
      [](gpointer data, GClosure*) { delete static_cast<FolderSource*>(data); }, G_CONNECT_DEFAULT);
}

std::filesystem::path user_download_folder() {
  return download_folder(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), g_get_home_dir());
}

}  // namespace pagewell::shell
