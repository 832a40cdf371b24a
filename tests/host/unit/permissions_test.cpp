/*
 * Pins down which window may call which command and which addresses may be opened. The grant table
 * is first checked as a whole, then through check_command_access, which combines the command key,
 * the window label and the page address. An empty result there means refusal, whereas
 * check_open_url works the other way round and returns a text only when it refuses. The glob tests
 * fix the pattern rules by themselves.
 */
#include "core/permissions.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

constexpr const char* kAppPage = "pgw-app://localhost/index.html";

TEST(Permissions, grant_104_keys_to_main_and_five_of_them_to_notch) {
  std::size_t main_keys = 0;
  std::vector<std::string> notch_keys;
  for (const auto& [key, grants] : window_grants()) {
    for (const CommandGrant& grant : grants) {
      // The comparison is a bool, so it adds 1 for a grant to main and 0 for another window.
      main_keys += grant.window_label == "main";
      if (grant.window_label == "notch") {
        notch_keys.push_back(key);
      }
    }
  }
  EXPECT_EQ(window_grants().size(), 104u);
  EXPECT_EQ(main_keys, 104u);
  // Vectors compare element by element, so this also fixes the order in which window_grants()
  // yields the keys.
  EXPECT_EQ(notch_keys, (std::vector<std::string>{"plugin:app|version", "plugin:event|emit",
                                                  "plugin:event|emit_to", "plugin:event|listen",
                                                  "plugin:event|unlisten"}));
}

TEST(Permissions, admit_only_granted_keys_for_the_calling_window_and_app_pages) {
  struct Row {
    const char* label;
    const char* key;
    const char* page;
    bool admitted;
  };
  // The label must match in case ("Main" is refused), and the host must match in full:
  // "localhost.evil" begins with the right name but is refused.
  const Row rows[] = {
      {"notch", "plugin:window|show", kAppPage, false},
      {"notch", "plugin:event|emit_to", kAppPage, true},
      {"notch", "plugin:event|listen", kAppPage, true},
      {"notch", "plugin:app|version", kAppPage, true},
      {"main", "plugin:window|hide", kAppPage, false},
      {"main", "plugin:window|set_theme", kAppPage, true},
      {"notch", "plugin:window|set_theme", kAppPage, false},
      {"main", "plugin:window|set_title", kAppPage, false},
      {"main", "plugin:window|close", kAppPage, true},
      {"main", "plugin:process|restart", kAppPage, true},
      {"main", "plugin:process|exit", kAppPage, false},
      {"main", "plugin:dialog|message", kAppPage, false},
      {"notch", "plugin:dialog|message", kAppPage, false},
      {"main", "plugin:app|shell_version", kAppPage, true},
      {"Main", "plugin:app|version", kAppPage, false},
      {"main", "plugin:app|version", "https://example.com/index.html", false},
      {"main", "plugin:app|version", "pgw-app://localhost.evil/index.html", false},
      {"main", "plugin:app|version", "data:text/html,hi", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(!check_command_access(row.key, row.label, row.page).empty(), row.admitted)
        << row.label << " " << row.key << " " << row.page;
  }
  // at(0) throws if no grant comes back, so a refusal fails the test instead of reading past the
  // end.
  EXPECT_EQ(check_command_access("plugin:opener|open_url", "main", kAppPage).at(0).scope_id, 1u);
  EXPECT_EQ(command_refused_text("plugin:window|hide"),
            "Command plugin:window|hide not allowed by ACL");
}

TEST(Permissions, open_only_addresses_the_opener_scope_allows_and_never_with_an_application) {
  const std::string settings = "x-apple.systempreferences:com.apple.Desktop-Settings.extension";
  struct Row {
    std::string url;
    bool allowed;
  };
  const Row rows[] = {
      {"https://example.com/a/b?c=d#e", true},
      {"http://example.com", true},
      {"mailto:someone@example.com", true},
      {"tel:+15551234", false},
      {settings, false},
      {"HTTPS://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
  };
  for (const Row& row : rows) {
    auto refusal = check_open_url(row.url, std::nullopt);
    EXPECT_EQ(!refusal.has_value(), row.allowed) << row.url;
    if (refusal) {
      EXPECT_EQ(*refusal, "Not allowed to open url " + row.url);
    }
  }
  EXPECT_EQ(check_open_url("https://example.com", std::string("firefox")),
            "Not allowed to open url https://example.com with firefox");
}

TEST(Permissions, glob_star_spans_slashes_and_everything_else_is_literal) {
  // The star takes "bbb/" here and may take nothing at all, but the pattern must cover the whole
  // text: "abcd" fails because a "d" is left over after the "c".
  EXPECT_TRUE(glob_matches("a*c", "abbb/c"));
  EXPECT_TRUE(glob_matches("*", ""));
  EXPECT_FALSE(glob_matches("a*c", "abcd"));
  EXPECT_FALSE(glob_matches("a?c", "abc"));
  EXPECT_TRUE(glob_matches("main", "main"));
  EXPECT_FALSE(glob_matches("main", "mainx"));
}

}  // namespace
}  // namespace pagewell
