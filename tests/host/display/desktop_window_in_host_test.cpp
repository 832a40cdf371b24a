// The desktop window in the real host with the real web client, signed in to a real server: the
// menu bar the page builds, its keys, outside links and drops from the host. Run by
// e2e/tests/desktop-host-window.test.ts, which starts the server, makes the account and passes
// PAGEWELL_SERVER_URL, PAGEWELL_TEST_EMAIL and PAGEWELL_TEST_PASSWORD; the tests run in order
// and share the signed-in host.
#include <gdk/gdkkeysyms.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/script_literal.h"
#include "desktop_surfaces.h"
#include "host_commands.h"
#include "host_under_test.h"
#include "page_session.h"
#include "synthetic_input.h"

namespace pagewell::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPageCountScript =
    "return document.querySelectorAll('[data-testid^=\"sidebar-page-\"]').length;";
constexpr const char* kSettingsUrl =
    "x-apple.systempreferences:com.apple.Desktop-Settings.extension";

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The labels of a GTK menu shell's items, in order.
std::vector<std::string> item_labels(GtkWidget* shell) {
  std::vector<std::string> labels;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* at = children; at; at = at->next) {
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(at->data));
    labels.emplace_back(label ? label : "");
  }
  g_list_free(children);
  return labels;
}

GtkWidget* find_menu_bar(GtkWidget* widget) {
  if (GTK_IS_MENU_BAR(widget)) {
    return widget;
  }
  if (!GTK_IS_CONTAINER(widget)) {
    return nullptr;
  }
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* at = children; at && !found; at = at->next) {
    found = find_menu_bar(GTK_WIDGET(at->data));
  }
  g_list_free(children);
  return found;
}

class DesktopWindowInHost : public SignedInHostSuite<DesktopWindowInHost> {
 protected:
  // The system's URL launcher hands https, mailto and the corner-settings scheme to a stand-in
  // browser that writes down what it was given, so nothing leaves the test.
  static void SetUpTestSuite() {
    opener_home_ = fs::path(g_dir_make_tmp("pagewell-opener-XXXXXX", nullptr));
    fs::create_directories(opener_home_ / "data" / "applications");
    fs::path script = opener_home_ / "fake-browser";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '"
                          << (opener_home_ / "opened").string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    std::ofstream(opener_home_ / "data" / "applications" / "fake-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Fake browser\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/x-apple.systempreferences;\n";
    std::ofstream(opener_home_ / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\n"
        << "x-scheme-handler/x-apple.systempreferences=fake-browser.desktop\n";
    g_setenv("XDG_DATA_HOME", (opener_home_ / "data").c_str(), TRUE);
    g_setenv("XDG_CONFIG_HOME", opener_home_.c_str(), TRUE);
    SignedInHostSuite::SetUpTestSuite();
  }

  static void TearDownTestSuite() {
    SignedInHostSuite::TearDownTestSuite();
    std::error_code ignored;
    fs::remove_all(opener_home_, ignored);
  }

  static fs::path opened_file() { return opener_home_ / "opened"; }

  static inline fs::path opener_home_;
};

TEST_F(DesktopWindowInHost, signs_in_and_replaces_the_first_menu_bar_with_the_pages_own) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(sign_in_on_screen(host, account_));
  GtkWidget* window = GTK_WIDGET(host.main_window().native());
  const std::vector<std::string> expected = {"Pagewell", "File", "Edit", "View", "Window", "Help"};
  ASSERT_TRUE(pump_until(
      [&] {
        GtkWidget* bar = find_menu_bar(window);
        return bar && item_labels(bar) == expected;
      },
      60s))
      << "the page never set its menu bar";
  save_screenshot("desktop-window-menu-bar.png");
  // File's first item shows the key the shortcut table gives New Page.
  GList* tops = gtk_container_get_children(GTK_CONTAINER(find_menu_bar(window)));
  GtkWidget* file_menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(g_list_nth_data(tops, 1)));
  g_list_free(tops);
  GList* items = gtk_container_get_children(GTK_CONTAINER(file_menu));
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(items->data));
  g_list_free(items);
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &modifiers);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "New Page");
  EXPECT_EQ(key, static_cast<guint>(GDK_KEY_n));
  EXPECT_EQ(modifiers, GDK_CONTROL_MASK);
}

TEST_F(DesktopWindowInHost, ctrl_n_left_alone_by_the_page_runs_new_page_once_through_the_menu) {
  HostUnderTest& host = *host_;
  shell::Window& window = host.main_window();
  ASSERT_TRUE(activate_window(window));
  int before = answer_of(host, kPageCountScript).get<int>();
  press_key(window, GDK_KEY_n, Modifiers::Control);
  ASSERT_TRUE(wait_for(host,
                       "return document.querySelectorAll('[data-testid^=\"sidebar-page-\"]')"
                       ".length === " +
                           std::to_string(before + 1),
                       60s))
      << "Ctrl+N made no page; pages: " << answer_of(host, kPageCountScript);
  // A second run would come right behind the first; give it the time a busy machine needs.
  pump_for(1500ms);
  EXPECT_EQ(answer_of(host, kPageCountScript).get<int>(), before + 1);
}

TEST_F(DesktopWindowInHost, shift_ctrl_w_hides_the_window_and_the_dock_action_brings_it_back) {
  HostUnderTest& host = *host_;
  shell::Window& window = host.main_window();
  ASSERT_TRUE(activate_window(window));
  press_key(window, GDK_KEY_W,
            static_cast<Modifiers>(static_cast<unsigned>(Modifiers::Control) |
                                   static_cast<unsigned>(Modifiers::Shift)));
  ASSERT_TRUE(pump_until([&] { return !window.is_visible(); }, 30s))
      << "Shift+Ctrl+W left the window on screen";
  show_main_window(host.application());
  ASSERT_TRUE(pump_until([&] { return window.is_visible(); }, 30s));
  EXPECT_TRUE(wait_for(host, "return !!document.querySelector('[data-testid=\"sidebar\"]')", 30s))
      << "the page was lost while hidden";
}

TEST_F(DesktopWindowInHost, outside_links_reach_the_system_opener_and_the_corner_settings_never) {
  HostUnderTest& host = *host_;
  nlohmann::json refused = answer_of(
      host, "try { await window.__PAGEWELL_BRIDGE__.invoke('plugin:opener|open_url', {url: " +
                script_string_literal(kSettingsUrl) +
                "}); return 'opened'; } catch (error) { return String(error); }");
  EXPECT_EQ(refused, "Not allowed to open url " + std::string(kSettingsUrl));
  evaluate(host,
           "const link = Object.assign(document.createElement('a'), "
           "{href: 'https://example.com/outside?from=pagewell'});"
           "document.body.append(link); link.click(); link.remove(); return true;");
  ASSERT_TRUE(pump_until(
      [&] {
        return read_file(opened_file()).find("https://example.com/outside") != std::string::npos;
      },
      60s))
      << "the system opener got " << read_file(opened_file());
  EXPECT_EQ(read_file(opened_file()), "https://example.com/outside?from=pagewell\n");
  EXPECT_TRUE(wait_for(host, "return !!document.querySelector('[data-testid=\"sidebar\"]')", 5s))
      << "the outside page replaced the app";
}

TEST_F(DesktopWindowInHost, drops_from_the_host_land_in_the_inbox_and_their_files_are_cleaned) {
  HostUnderTest& host = *host_;
  DesktopSurfaces* surfaces = desktop_surfaces();
  ASSERT_NE(surfaces, nullptr);
  fs::path folder = fs::path(g_get_user_cache_dir()) / "pagewell-display-drops" / "file-drop";
  fs::create_directories(folder);
  fs::path file = folder / "notes.txt";
  std::ofstream(file) << "dropped file body\n";
  surfaces->emit_capture_drop(
      {"text-drop", {}, std::string("Dropped from the desktop"), std::nullopt, std::nullopt},
      fs::path());
  surfaces->emit_capture_drop({"file-drop",
                               {{file.string(), "notes.txt", fs::file_size(file)}},
                               std::nullopt,
                               std::nullopt,
                               std::nullopt},
                              folder);
  ASSERT_TRUE(pump_until([&] { return !fs::exists(file); }, 60s))
      << "the dropped file was kept after the page took it";
  ASSERT_TRUE(click_element(host, "[data-testid=\"sidebar-inbox\"]"));
  EXPECT_TRUE(wait_for(host,
                       "return document.querySelector('[data-testid=\"inbox-progress\"]')"
                       "?.textContent.trim() === '1 of 2';",
                       60s))
      << "inbox shows "
      << answer_of(host,
                   "return document.querySelector('[data-testid=\"inbox-progress\"]')?.innerText "
                   "?? null");
  std::error_code ignored;
  fs::remove_all(folder.parent_path(), ignored);
}

}  // namespace
}  // namespace pagewell::testing
