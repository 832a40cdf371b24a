#pragma once

#include <filesystem>
#include <functional>

typedef struct _WebKitWebContext WebKitWebContext;

namespace pagewell::shell {

/// Saves every download of the context's pages into the folder `folder` names, under the
/// page's suggested name made safe and numbered so no file is overwritten; a page never picks
/// the path.
void save_downloads_to_folder(WebKitWebContext* context,
                              std::function<std::filesystem::path()> folder);

/// The user's download folder, else "Downloads" in HOME.
std::filesystem::path user_download_folder();

}  // namespace pagewell::shell
