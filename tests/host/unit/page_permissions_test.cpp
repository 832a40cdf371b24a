#include "core/page_permissions.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

TEST(PagePermissions, give_the_microphone_notifications_and_clipboard_reading_to_app_pages_only) {
  struct Row {
    const char* url;
    PagePermission permission;
    bool granted;
  };
  const Row rows[] = {
      {"pgw-app://localhost/index.html", PagePermission::Microphone, true},
      {"pgw-app://localhost/p/abc", PagePermission::Notifications, true},
      {"pgw-app://localhost/inbox", PagePermission::ClipboardRead, true},
      {"https://example.com/", PagePermission::ClipboardRead, false},
      {"pgw-app://localhost/index.html", PagePermission::Camera, false},
      {"pgw-app://localhost/index.html", PagePermission::Other, false},
      {"https://example.com/", PagePermission::Microphone, false},
      {"pgw-app://localhost.evil.example/", PagePermission::Microphone, false},
      {"pgw-app://localhost", PagePermission::Microphone, false},
      {"", PagePermission::Microphone, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(grants_page_permission(row.url, row.permission), row.granted) << row.url;
  }
}

}  // namespace
}  // namespace pagewell
