#include "core/page_permissions.h"

#include <string>

#include "core/asset_resolution.h"

namespace pagewell {

bool grants_page_permission(std::string_view page_url, PagePermission permission,
                            bool reads_clipboard) {
  bool app_page = page_url.starts_with(std::string(kAppOrigin) + "/");
  // Web notifications stay off: the desktop shows reminders as system notices of its own.
  bool wanted = permission == PagePermission::Microphone ||
                (permission == PagePermission::ClipboardRead && reads_clipboard);
  return app_page && wanted;
}

}  // namespace pagewell
