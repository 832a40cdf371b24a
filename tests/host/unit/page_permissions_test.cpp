#include "core/page_permissions.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

TEST(PagePermissions, give_the_microphone_and_clipboard_reading_to_app_pages_only) {
  struct Row {
    const char* url;
    PagePermission permission;
    bool reads_clipboard;
    bool granted;
  };
  const Row rows[] = {
      {"pgw-app://localhost/index.html", PagePermission::Microphone, false, true},
      {"pgw-app://localhost/p/abc", PagePermission::Notifications, true, false},
      {"pgw-app://localhost/inbox", PagePermission::ClipboardRead, true, true},
      {"pgw-app://localhost/inbox", PagePermission::ClipboardRead, false, false},
      {"https://example.com/", PagePermission::ClipboardRead, true, false},
      {"pgw-app://localhost/index.html", PagePermission::Camera, true, false},
      {"pgw-app://localhost/index.html", PagePermission::Other, true, false},
      {"https://example.com/", PagePermission::Microphone, true, false},
      {"pgw-app://localhost.evil.example/", PagePermission::Microphone, true, false},
      {"pgw-app://localhost", PagePermission::Microphone, true, false},
      {"", PagePermission::Microphone, true, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(grants_page_permission(row.url, row.permission, row.reads_clipboard), row.granted)
        << row.url << (row.reads_clipboard ? " in the main window" : " in another window");
  }
}

}  // namespace
}  // namespace pagewell
