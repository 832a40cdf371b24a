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
#include <map>
#include <string>
#include <vector>

#include "core/build_constants.h"
#include "core/script_literal.h"
#include "desktop_surfaces.h"
#include "drag_source.h"
#include "host_commands.h"
#include "host_under_test.h"
#include "link_handlers.h"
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

// The submenus of a menu bar by their titles.
std::map<std::string, GtkWidget*> submenus_of(GtkWidget* bar) {
  std::map<std::string, GtkWidget*> menus;
  GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* at = tops; at; at = at->next) {
    menus[gtk_menu_item_get_label(GTK_MENU_ITEM(at->data))] =
        gtk_menu_item_get_submenu(GTK_MENU_ITEM(at->data));
  }
  g_list_free(tops);
  return menus;
}

// An item of a menu by its label; null when there is none.
GtkWidget* menu_item(GtkWidget* menu, const std::string& label) {
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* at = children; at && !found; at = at->next) {
    const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(at->data));
    if (text && label == text) {
      found = GTK_WIDGET(at->data);
    }
  }
  g_list_free(children);
  return found;
}

// The key an item shows, as GTK writes it ("<Primary>f"); empty for none.
std::string shown_key(GtkWidget* item) {
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &modifiers);
  if (key == 0) {
    return "";
  }
  g_autofree gchar* name = gtk_accelerator_name(key, modifiers);
  return name;
}

// Waits for the page's bar with its items' states in step with an open page.
bool menu_states_in_step(GtkWidget* window) {
  return pump_until(
      [&] {
        GtkWidget* bar = find_menu_bar(window);
        GtkWidget* find = bar ? menu_item(submenus_of(bar)["Edit"], "Find in Page") : nullptr;
        return find && gtk_widget_is_sensitive(find);
      },
      60s);
}

// Lets the page paint what it shows now before a picture is taken.
void settle(HostUnderTest& host) {
  answer_of(host,
            "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));"
            "return true;");
  pump_for(1s);
}

// Opens each submenu of the window's bar in turn, for a picture of each.
void save_menu_screenshots(GtkWidget* window, const std::string& look) {
  for (const char* title : {"Pagewell", "File", "Edit", "View", "Window", "Help"}) {
    GtkWidget* top = nullptr;
    GList* tops = gtk_container_get_children(GTK_CONTAINER(find_menu_bar(window)));
    for (GList* at = tops; at; at = at->next) {
      if (std::string(gtk_menu_item_get_label(GTK_MENU_ITEM(at->data))) == title) {
        top = GTK_WIDGET(at->data);
      }
    }
    g_list_free(tops);
    if (!top) {
      continue;
    }
    GtkMenu* menu = GTK_MENU(gtk_menu_item_get_submenu(GTK_MENU_ITEM(top)));
    gtk_menu_popup_at_widget(menu, top, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
    pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(menu)); }, 10s);
    save_screenshot("menu-" + std::string(title) + "-" + look + ".png");
    gtk_menu_popdown(menu);
  }
}

// Sets the page's colour theme ("dark", or null for the system's) and loads the page again.
bool load_with_theme(HostUnderTest& host, const char* theme, const std::string& ready) {
  std::string set = theme ? "localStorage.setItem('pgw:theme', '" + std::string(theme) + "');"
                          : "localStorage.removeItem('pgw:theme');";
  answer_of(host, set + "window.beforeReload = true; location.reload(); return true;");
  return wait_for(host, "return !window.beforeReload && " + ready, 60s);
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
  // A first start with no account on this computer offers creating one.
  const std::string first_start =
      "document.querySelector('[data-testid=\"sign-up-screen\"] h1')?.textContent === "
      "'Create your account'";
  ASSERT_TRUE(host.wait_for_loads(1));
  ASSERT_TRUE(wait_for(host, "return " + first_start, 60s))
      << answer_of(host, "return document.body.innerText.slice(0, 300)");
  settle(host);
  save_screenshot("first-start-light.png");
  ASSERT_TRUE(load_with_theme(host, "dark", first_start));
  settle(host);
  save_screenshot("first-start-dark.png");
  ASSERT_TRUE(load_with_theme(host, nullptr, first_start));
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

TEST_F(DesktopWindowInHost, the_menus_hold_only_items_that_work_here_and_show_their_keys) {
  HostUnderTest& host = *host_;
  // With a page open every item below can run; the bar is built anew as they turn on.
  ASSERT_FALSE(open_new_page(host).empty());
  GtkWidget* window = GTK_WIDGET(host.main_window().native());
  ASSERT_TRUE(menu_states_in_step(window));
  auto menus = submenus_of(find_menu_bar(window));
  EXPECT_EQ(item_labels(menus["Pagewell"]),
            (std::vector<std::string>{"About Pagewell", "Check for Updates…", "", "Settings…", "",
                                      "Hide Pagewell", "", "Quit Pagewell"}));
  EXPECT_NE(menu_item(menus["Window"], "Maximize"), nullptr);
  EXPECT_EQ(menu_item(menus["Window"], "Zoom"), nullptr);
  const struct {
    const char* menu;
    const char* item;
    const char* key;
  } keyed[] = {
      {"File", "Reopen Closed Tab", "<Primary><Shift>t"},
      {"Edit", "Find in Page", "<Primary>f"},
      {"View", "Back", "<Primary>bracketleft"},
      {"View", "Forward", "<Primary>bracketright"},
  };
  for (const auto& row : keyed) {
    GtkWidget* item = menu_item(menus[row.menu], row.item);
    ASSERT_NE(item, nullptr) << row.item;
    EXPECT_EQ(shown_key(item), row.key) << row.menu << " › " << row.item;
  }
  save_menu_screenshots(window, "light");
}

TEST_F(DesktopWindowInHost, the_menus_and_the_settings_desktop_group_in_both_looks) {
  HostUnderTest& host = *host_;
  GtkWidget* window = GTK_WIDGET(host.main_window().native());
  const std::string app_ready = "!!document.querySelector('[data-testid=\"sidebar\"]')";
  for (const std::string look : {"dark", "light"}) {
    ASSERT_TRUE(load_with_theme(host, look == "dark" ? "dark" : nullptr, app_ready));
    if (look == "dark") {
      ASSERT_TRUE(menu_states_in_step(window));
      save_menu_screenshots(window, look);
    }
    ASSERT_TRUE(activate_window(host.main_window()));
    press_key(host.main_window(), GDK_KEY_comma, Modifiers::Control);
    ASSERT_TRUE(wait_for(
        host, "return !!document.querySelector('[data-section-entry=\"preferences\"]')", 30s));
    ASSERT_TRUE(click_element(host, "[data-section-entry=\"preferences\"]"));
    // Only the content scrolls, to the group's top.
    ASSERT_TRUE(wait_for(host,
                         "const group = "
                         "document.querySelector('[data-testid=\"desktop-app-settings\"]');"
                         "const content = "
                         "document.querySelector('[data-testid=\"settings-content\"]');"
                         "if (!group || !content) return false;"
                         "content.scrollTop += group.getBoundingClientRect().top - "
                         "content.getBoundingClientRect().top - 16;"
                         "return group.textContent.includes('Desktop app') && "
                         "group.textContent.includes('this computer');",
                         30s))
        << answer_of(host,
                     "return document.querySelector('[data-testid=\"desktop-app-settings\"]')"
                     "?.innerText ?? null");
    settle(host);
    save_screenshot("settings-desktop-" + look + ".png");
    // GTK's own menus and dialogs take the page's look; the system's is light here.
    gboolean gtk_dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &gtk_dark,
                 nullptr);
    EXPECT_EQ(gtk_dark == TRUE, look == "dark");
    // The test server has no embedding model, so search by meaning shows off.
    ASSERT_TRUE(wait_for(host,
                         "const row = "
                         "document.querySelector('[data-testid=\"settings-row-semantic-search\"]');"
                         "const toggle = row?.querySelector('[role=\"switch\"]');"
                         "if (!toggle || !toggle.disabled) return false;"
                         "row.scrollIntoView({block: 'center'});"
                         "return toggle.getAttribute('aria-checked') === 'false';",
                         30s));
    settle(host);
    save_screenshot("settings-search-" + look + ".png");
    ASSERT_TRUE(click_element(host, "[data-section-entry=\"about\"]"));
    ASSERT_TRUE(wait_for(host,
                         "return document.querySelector('[data-testid=\"settings-row-version\"]')"
                         "?.innerText.includes(" +
                             script_string_literal(build_constants::kVersion) + ")",
                         30s))
        << answer_of(host,
                     "return document.querySelector('[data-testid=\"settings-row-version\"]')"
                     "?.innerText ?? null");
    settle(host);
    save_screenshot("settings-about-" + look + ".png");
    press_key(host.main_window(), GDK_KEY_Escape);
    ASSERT_TRUE(
        wait_for(host, "return !document.querySelector('[data-testid=\"settings-modal\"]')", 30s));
    // The host's About names the same version as the settings.
    GtkWidget* about_item =
        menu_item(submenus_of(find_menu_bar(window))["Pagewell"], "About Pagewell");
    ASSERT_NE(about_item, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(about_item));
    GtkWidget* about = nullptr;
    ASSERT_TRUE(pump_until(
        [&] {
          GList* tops = gtk_window_list_toplevels();
          for (GList* at = tops; at; at = at->next) {
            if (GTK_IS_ABOUT_DIALOG(at->data) && gtk_widget_get_mapped(GTK_WIDGET(at->data))) {
              about = GTK_WIDGET(at->data);
            }
          }
          g_list_free(tops);
          return about != nullptr;
        },
        30s));
    EXPECT_STREQ(gtk_about_dialog_get_version(GTK_ABOUT_DIALOG(about)), build_constants::kVersion);
    pump_for(1s);
    save_screenshot("about-dialog-" + look + ".png");
    gtk_widget_hide(about);
  }
}

TEST_F(DesktopWindowInHost, check_for_updates_tells_the_outcome) {
  HostUnderTest& host = *host_;
  GtkWidget* bar = find_menu_bar(GTK_WIDGET(host.main_window().native()));
  ASSERT_NE(bar, nullptr);
  GtkWidget* item = menu_item(submenus_of(bar)["Pagewell"], "Check for Updates…");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(pump_until([&] { return gtk_widget_is_sensitive(item); }, 30s));
  gtk_menu_item_activate(GTK_MENU_ITEM(item));
  EXPECT_TRUE(wait_for(host,
                       "return (document.querySelector('[data-testid=\"toast-stack\"]')?.innerText"
                       " ?? '').includes('update');",
                       60s))
      << answer_of(host, "return document.body.innerText.slice(0, 400)");
  settle(host);
  save_screenshot("check-for-updates.png");
}

TEST_F(DesktopWindowInHost, a_page_link_from_a_later_launch_opens_that_page_every_time) {
  HostUnderTest& host = *host_;
  std::string first = open_new_page(host);
  std::string second = open_new_page(host);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  for (int round = 0; round < 6; ++round) {
    const std::string& wanted = round % 2 == 0 ? first : second;
    if (round % 3 == 0) {
      host.main_window().request_close();
      ASSERT_TRUE(pump_until([&] { return !host.main_window().is_visible(); }, 30s));
    }
    open_launch_links(host.application(), {"pagewell://p/" + wanted});
    EXPECT_TRUE(wait_for(host,
                         "return location.pathname === " + script_string_literal("/p/" + wanted) +
                             " && !!document.querySelector('[data-testid=\"page-editor-ready\"]');",
                         60s))
        << "round " << round << " left the window at " << answer_of(host, "return location.href");
    EXPECT_TRUE(pump_until([&] { return host.main_window().is_visible(); }, 30s));
  }
}

TEST_F(DesktopWindowInHost, a_file_dropped_from_another_program_onto_a_page_becomes_its_block) {
  HostUnderTest& host = *host_;
  ASSERT_FALSE(open_new_page(host).empty());
  ASSERT_TRUE(click_into_editor(host, ":first-child"));
  type_text(host.main_window(), "Above the drop");
  ASSERT_TRUE(wait_for(host,
                       "return (document.querySelector('[data-testid=\"page-editor\"]')?.innerText"
                       " ?? '').includes('Above the drop');",
                       30s));
  // A picture in the user's own folder, offered as a file manager offers it: as its link.
  fs::path folder = fs::path(g_dir_make_tmp("pagewell-page-drop-XXXXXX", nullptr));
  fs::path picture = folder / "holiday.png";
  {
    GdkPixbuf* pixels = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8);
    gdk_pixbuf_fill(pixels, 0x3366ccff);
    gdk_pixbuf_save(pixels, picture.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixels);
  }
  g_autofree gchar* uri = g_filename_to_uri(picture.c_str(), nullptr, nullptr);
  DragSource source;
  ASSERT_TRUE(pump_until([&] { return source.mapped(); }, 60s));
  source.offer({{"text/uri-list", std::string(uri) + "\r\n"}});
  nlohmann::json at = middle_of(host, "[data-testid=\"page-editor\"] > :first-child");
  ASSERT_TRUE(at.is_array());
  auto [x, y] = page_point_on_screen(host.main_window(), at[0].get<double>(), at[1].get<double>());
  source.drag_to(x, y);
  EXPECT_TRUE(wait_for(host,
                       "return !!document.querySelector('[data-testid=\"page-editor\"] "
                       "[data-testid=\"media-image\"]');",
                       60s))
      << answer_of(host,
                   "return document.querySelector('[data-testid=\"page-editor\"]')?.innerText");
  EXPECT_EQ(answer_of(host,
                      "return (document.querySelector('[data-testid=\"page-editor\"]')?.innerText"
                      " ?? '').includes('file:');"),
            false)
      << "the drop also left the file's link as text";
  EXPECT_EQ(answer_of(host,
                      "return (document.querySelector('[data-testid=\"page-editor\"]')?.innerText"
                      " ?? '').includes('Above the drop');"),
            true)
      << "the drop took the text it landed on";
  settle(host);
  save_screenshot("page-file-drop.png");
  EXPECT_TRUE(fs::exists(picture)) << "the user's own file stays";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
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
