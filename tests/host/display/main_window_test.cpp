/*
 * Drives the real main window through its life: built hidden, loaded, shown, closed, restored and
 * reloaded after its page process is killed. Each test builds its own host, pumps the GTK loop
 * until a condition holds or time runs out, then reads GTK state directly and page state through
 * scripts. Nothing moves unless the loop is pumped, so a check that follows a window or page
 * change usually waits first. Script answers arrive as JSON text, which is why expected strings
 * carry their own quotes.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app_menu_actions.h"
#include "core/window_state.h"
#include "host_under_test.h"
#include "lib.h"
#include "shell/window.h"

namespace pagewell::testing {
namespace {

// Returns the script's result as JSON text, so the string yes comes back with its quotes and the
// number 42 as plain 42. Both failures are recorded without ending the test: a timeout gives an
// empty string, and a script that failed gives the value it reported.
std::string script_value(HostUnderTest& host, const std::string& body) {
  auto result = host.run_script(body);
  if (!result) {
    ADD_FAILURE() << "no answer in time to: " << body;
    return {};
  }
  EXPECT_TRUE(result->ok) << result->value;
  return result->value;
}

TEST(MainWindow, is_built_hidden_and_loads_the_embedded_client_from_the_app_origin) {
  HostUnderTest host;
  EXPECT_FALSE(host.main_window().is_visible());
  ASSERT_TRUE(host.wait_for_loads(1));

  EXPECT_STREQ(webkit_web_view_get_uri(host.main_window().web_view().native()),
               "pgw-app://localhost/index.html");
  EXPECT_EQ(script_value(host, "return document.title"), R"("Pagewell fixture")");
  // The module script ran, so scripts are served with a type WebKit executes.
  EXPECT_EQ(script_value(host, "return document.getElementById('root').dataset.ready"), R"("yes")");
  EXPECT_EQ(script_value(host, "return location.origin"), R"("pgw-app://localhost")");
  EXPECT_FALSE(host.main_window().is_visible());
  EXPECT_NE(host.application().find_window("main"), nullptr);
  EXPECT_EQ(host.application().find_window("notch"), nullptr);
}

TEST(MainWindow, has_the_configured_title_size_and_minimum_size_and_is_centred) {
  HostUnderTest host;
  GtkWindow* window = host.main_window().native();
  EXPECT_STREQ(gtk_window_get_title(window), "Pagewell");
  EXPECT_TRUE(gtk_window_get_resizable(window));

  host.main_window().show();
  int width = 0, height = 0;
  // Mapping and sizing are settled with the window manager after show() returns, so both are
  // polled. The last size read stays in width and height for the failure message.
  ASSERT_TRUE(pump_until(
      [&] {
        gtk_window_get_size(window, &width, &height);
        return gtk_widget_get_mapped(GTK_WIDGET(window)) && width == 1280 && height == 820;
      },
      5s))
      << width << "x" << height;

  int x = 0, y = 0;
  gtk_window_get_position(window, &x, &y);
  GdkRectangle screen;
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  // On a 1920 x 1080 screen the expected corner is x = 320 and y = 130. The 40 pixels of tolerance
  // leave room for frames and panels, so x may lie from 280 to 360.
  EXPECT_NEAR(x, (screen.width - 1280) / 2, 40);
  EXPECT_NEAR(y, (screen.height - 820) / 2, 40);

  // Asks for less than the minimum in both directions; the window must stop at 800 x 480 instead
  // of reaching 300 x 200.
  gtk_window_resize(window, 300, 200);
  pump_for(500ms);
  gtk_window_get_size(window, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 480);
}

TEST(MainWindow, is_shown_by_the_fallback_about_four_seconds_after_setup) {
  // Taken before the host exists, because the fallback's delay starts during setup. A later start
  // could measure less than the full delay and fail the lower bound.
  auto started = std::chrono::steady_clock::now();
  HostUnderTest host({kDefaultServerUrl, false, false, kShowFallbackDelay});
  ASSERT_TRUE(pump_until([&] { return host.main_window().is_visible(); }, 60s));
  // A busy machine can only make it later, so only the lower bound is checked.
  EXPECT_GE(std::chrono::steady_clock::now() - started, kShowFallbackDelay);
}

TEST(MainWindow, hides_on_a_close_request_and_keeps_its_page) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  host.main_window().show();
  ASSERT_TRUE(pump_until(
      [&] { return gtk_widget_get_mapped(GTK_WIDGET(host.main_window().native())); }, 5s));

  // This takes the path of the title bar's close button. GTK destroys a window on that request
  // unless a handler stops it, so finding the same window and page afterwards shows that it was
  // only hidden.
  gtk_window_close(host.main_window().native());
  ASSERT_TRUE(pump_until([&] { return !host.main_window().is_visible(); }, 5s));
  EXPECT_EQ(host.application().find_window("main"), &host.main_window());
  EXPECT_EQ(script_value(host, "return document.title"), R"("Pagewell fixture")");

  host.main_window().show();
  EXPECT_TRUE(host.main_window().is_visible());
}

TEST(MainWindow, renders_frames_while_hidden_and_keeps_its_page_when_first_shown) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  // A promise settles once, so the first of the two callbacks decides: a frame answers with the
  // visibility state, and two seconds without one answer with 'no frame'.
  const std::string next_frame =
      "return await new Promise((resolve) => {"
      "  requestAnimationFrame(() => resolve(document.visibilityState));"
      "  setTimeout(() => resolve('no frame'), 2000);"
      "})";
  // The web client asks to be shown only after its first animation frames.
  EXPECT_EQ(script_value(host, next_frame), R"("visible")");
  EXPECT_FALSE(host.main_window().is_visible());
  // A mark on the window object lives only as long as the loaded document, so reading 42 after the
  // show rules out a reload.
  script_value(host, "window.keptAcrossShow = 42; return null");

  host.main_window().show();
  ASSERT_TRUE(pump_until(
      [&] { return gtk_widget_get_mapped(GTK_WIDGET(host.main_window().web_view().native())); },
      5s));
  EXPECT_EQ(script_value(host, next_frame), R"("visible")");
  EXPECT_EQ(script_value(host, "return window.keptAcrossShow"), "42");
  EXPECT_EQ(host.started_urls().size(), 1u);
}

TEST(MainWindowDeathTest, setup_stops_the_host_when_the_configuration_has_no_main_window) {
  // The threadsafe style starts the test program afresh for the child instead of carrying on from
  // a bare fork, which would copy only the calling thread of a process where GTK and WebKit run
  // several.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HostUnderTest host;
  // A copy, so renaming its first window leaves the host's own configuration as it was.
  AppContext without_main = host.context();
  without_main.windows.front().label = "other";
  EXPECT_EXIT(setup_app(host.application(), without_main, {kDefaultServerUrl, false}),
              ::testing::ExitedWithCode(101),
              "\\[pagewell\\] the configuration must define the main window");
}

TEST(MainWindow, applies_a_saved_geometry_and_stays_hidden_until_shown) {
  HostUnderTest first;
  // Must be written before the second setup, which is the one expected to pick it up. The key has
  // to equal the window's label, main.
  save_window_states(first.application().config_directory() / kWindowStateFile,
                     {{"main", {1000, 640, std::nullopt, std::nullopt, false, true, false}}});
  AppContext context = first.context();
  // A second setup in the same storage, as the next run would do it.
  std::filesystem::path storage = first.application().config_directory().parent_path();
  // The configuration directory is shared with the first host so that the saved state is found,
  // while data and cache get directories of their own.
  shell::ApplicationOptions options{
      storage / "data-2", storage / "cache-2", {}, nullptr, first.application().config_directory()};
  shell::Application application(context.assets, options);
  shell::Window& window = setup_app(application, context, {kDefaultServerUrl, false});
  EXPECT_FALSE(window.is_visible());
  window.show();
  ASSERT_TRUE(pump_until(
      [&] {
        WindowGeometry geometry = window.geometry();
        return geometry.width == 1000 && geometry.height == 640;
      },
      5s));
}

TEST(MainWindow, ends_the_event_loop_on_quit_from_the_menu_but_not_on_close) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  bool quit_chosen = false;
  // A GLib timeout takes a plain function and one pointer, so both arguments of the menu action
  // travel in this pair. The pair and the flag are locals, which is enough because run() keeps
  // this frame alive until the loop ends.
  std::pair<shell::Application*, const AppContext*> running{&host.application(), &host.context()};
  host.application().main_thread_poster().post([&](shell::Application&) {
    host.main_window().request_close();
    // The flag is set 200 ms after the close request and Quit follows at 300 ms. Had the close
    // ended the loop, run() would return before the flag was set.
    g_timeout_add_once(
        200, [](gpointer chosen) { *static_cast<bool*>(chosen) = true; }, &quit_chosen);
    g_timeout_add_once(
        300,
        [](gpointer data) {
          auto* running = static_cast<std::pair<shell::Application*, const AppContext*>*>(data);
          perform_menu_action(*running->first, *running->second, MenuAction::Quit);
        },
        &running);
  });
  host.application().run();
  EXPECT_TRUE(quit_chosen) << "closing main did not end the loop; Quit did";
  EXPECT_NE(host.application().find_window("main"), nullptr);
}

TEST(MainWindow, hide_from_the_menu_leaves_the_window_for_the_desktop_to_bring_back) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  GtkWindow* window = host.main_window().native();
  host.main_window().show();
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }, 5s));

  perform_menu_action(host.application(), host.context(), MenuAction::HideApp);
  // Without a tray or a dock an unmapped window could only come back by starting the app again.
  EXPECT_TRUE(host.main_window().is_visible());
}

TEST(MainWindow, hands_the_server_address_to_page_scripts_intact) {
  // Holds both kinds of quote, a closing script tag and a final backslash, each able to end a
  // string literal or the script element early if it were inserted unescaped.
  const std::string hostile =
      "https://x.example/\"';</script><script>alert(1)</script>\xE2\x80\xA8\\";
  HostUnderTest host({hostile, false});
  ASSERT_TRUE(host.wait_for_loads(1));
  std::string value = script_value(host, "return window.__PAGEWELL_SERVER_URL__");
  EXPECT_EQ(nlohmann::json::parse(value), hostile);
}

// The processes WebKit shows pages in, among this process's descendants (WebKit may start them
// through its sandbox, so not always as children).
std::vector<pid_t> page_processes() {
  std::map<pid_t, pid_t> parents;
  std::vector<pid_t> web_processes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries that are not processes have no such file, and a process may end between the listing
    // and the read; both are skipped here.
    if (!std::getline(stat, line)) {
      continue;
    }
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so it ends at the
    // last ')'.
    auto open = line.find('(');
    auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) {
      continue;
    }
    // For "4312 (WebKitWebProces) S 4300 ..." stoi stops at the space and gives 4312; skipping the
    // parenthesis and the space after it leaves "S 4300", so the parent is 4300.
    pid_t pid = std::stoi(line.substr(0, open));
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    parents[pid] = parent;
    // Linux cuts this name to 15 characters, so the last letter of WebKitWebProcess is missing.
    if (line.substr(open + 1, close - open - 1).starts_with("WebKitWebProces")) {
      web_processes.push_back(pid);
    }
  }
  std::vector<pid_t> ours;
  for (pid_t pid : web_processes) {
    // Climbs only after the whole table is filled, since a parent may be listed after its child. A
    // process missing from the table reads as parent 0, which ends the climb just as pid 1 does.
    for (pid_t up = parents[pid]; up > 1; up = parents[up]) {
      if (up == getpid()) {
        ours.push_back(pid);
        break;
      }
    }
  }
  return ours;
}

// Kills without giving the processes a chance to clean up, as a crash would. Returns false when
// none was found, so a caller's assertion fails instead of waiting for a reload that nothing
// caused.
bool end_page_processes() {
  std::vector<pid_t> processes = page_processes();
  for (pid_t pid : processes) {
    kill(pid, SIGKILL);
  }
  return !processes.empty();
}

// Searches depth first, starting with the root itself, and returns the first match or null. The
// widget still belongs to its container.
GtkWidget* find_widget(GtkWidget* root, const char* name) {
  if (g_strcmp0(gtk_widget_get_name(root), name) == 0) {
    return root;
  }
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(root)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    // The loop ends through its condition rather than a return, so the list, which the caller
    // owns, is freed on a match too.
    for (GList* child = children; child && !found; child = child->next) {
      found = find_widget(GTK_WIDGET(child->data), name);
    }
    g_list_free(children);
  }
  return found;
}

// The same walk as find_widget, but matching by type: the first button below the root, or the root
// itself.
GtkWidget* find_button(GtkWidget* root) {
  if (GTK_IS_BUTTON(root)) {
    return root;
  }
  GtkWidget* found = nullptr;
  if (GTK_IS_CONTAINER(root)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* child = children; child && !found; child = child->next) {
      found = find_button(GTK_WIDGET(child->data));
    }
    g_list_free(children);
  }
  return found;
}

// Load counts are totals for the host: 1 is the first page, 2 the automatic reload, 3 the button's
// reload and 4 the next automatic one.
TEST(MainWindow, reloads_a_page_whose_process_ended_and_then_offers_a_reload_in_a_message) {
  HostUnderTest host;
  host.main_window().show();
  ASSERT_TRUE(host.wait_for_loads(1));
  GtkWidget* window = GTK_WIDGET(host.main_window().native());
  ASSERT_EQ(script_value(host, "return document.title"), R"("Pagewell fixture")");

  // The first end reloads the page at once.
  ASSERT_TRUE(end_page_processes());
  ASSERT_TRUE(host.wait_for_loads(2));
  EXPECT_EQ(script_value(host, "return document.title"), R"("Pagewell fixture")");
  EXPECT_EQ(find_widget(window, shell::kPageStoppedName), nullptr);

  // The next shows the message in place of the blank page, and waits for the person.
  ASSERT_TRUE(end_page_processes());
  GtkWidget* message = nullptr;
  ASSERT_TRUE(pump_until(
      [&] { return (message = find_widget(window, shell::kPageStoppedName)) != nullptr; }, 30s));
  EXPECT_TRUE(gtk_widget_get_mapped(message));
  save_screenshot("page-stopped.png");
  // Here the timeout is the expected result: a full second passes without a third load.
  EXPECT_FALSE(host.wait_for_loads(3, 1s));

  GtkWidget* reload = find_button(message);
  ASSERT_NE(reload, nullptr);
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(reload)), "Reload");
  gtk_button_clicked(GTK_BUTTON(reload));
  ASSERT_TRUE(host.wait_for_loads(3));
  EXPECT_EQ(find_widget(window, shell::kPageStoppedName), nullptr);
  EXPECT_EQ(script_value(host, "return document.title"), R"("Pagewell fixture")");

  // The person's reload allows one more automatic one.
  ASSERT_TRUE(end_page_processes());
  ASSERT_TRUE(host.wait_for_loads(4));
  EXPECT_EQ(find_widget(window, shell::kPageStoppedName), nullptr);
}

}  // namespace
}  // namespace pagewell::testing
