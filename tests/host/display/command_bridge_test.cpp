#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/build_constants.h"
#include "core/panic_log.h"
#include "host_under_test.h"

namespace pagewell::testing {
namespace {

// A script body that settles an invoke into {ok, value} so rejections can be compared too.
std::string settle(const std::string& call) {
  return "try { const value = await " + call +
         "; return {ok: true, value: value instanceof ArrayBuffer ? "
         "Array.from(new Uint8Array(value)) : value}; } catch (error) { return {ok: false, "
         "value: error instanceof Error ? String(error) : error}; }";
}

void add_test_commands(shell::Application& application) {
  CommandTable& table = application.commands();
  table.add(
      "test_echo",
      {CommandThread::Main, CommandCaller::AnyWindow, [](const CommandCall& call) -> CommandAnswer {
         return nlohmann::json{{"args", call.args}, {"window", call.window_label}};
       }});
  table.add("test_bytes", {CommandThread::Worker, CommandCaller::AnyWindow,
                           [](const CommandCall&) -> CommandAnswer {
                             return CommandBytes{0, 1, 254, 255};
                           }});
  table.add("test_sum_body", {CommandThread::Worker, CommandCaller::MainWindowOnly,
                              [](const CommandCall& call) -> CommandAnswer {
                                unsigned sum = 0;
                                for (auto byte : call.body) {
                                  sum += byte;
                                }
                                return nlohmann::json{{"length", call.body.size()},
                                                      {"sum", sum},
                                                      {"id", call.headers.at("x-archive-id")}};
                              }});
  table.add("test_throw", {CommandThread::Worker, CommandCaller::AnyWindow,
                           [](const CommandCall&) -> CommandAnswer {
                             throw std::runtime_error("disk on fire");
                           }});
}

TEST(CommandBridge, answers_json_bytes_and_error_texts_exactly_as_the_command_gave_them) {
  HostUnderTest host;
  add_test_commands(host.application());
  ASSERT_TRUE(host.wait_for_loads(1));
  const std::string invoke = "window.__PAGEWELL_BRIDGE__.invoke";

  EXPECT_EQ(
      evaluate(host, settle(invoke + "('test_echo', {on: true, title: '</script>\\u2028'})")),
      nlohmann::json::parse(
          R"({"ok":true,"value":{"args":{"on":true,"title":"</script>\u2028"},"window":"main"}})"));
  EXPECT_EQ(evaluate(host, settle(invoke + "('test_bytes')")),
            nlohmann::json::parse(R"({"ok":true,"value":[0,1,254,255]})"));
  EXPECT_EQ(evaluate(host, settle(invoke + "('x')")),
            nlohmann::json::parse(R"({"ok":false,"value":"Command x not found"})"));
  EXPECT_EQ(
      evaluate(host, settle(invoke + "('test_throw')")),
      nlohmann::json::parse(R"({"ok":false,"value":"command test_throw failed: disk on fire"})"));
  EXPECT_EQ(evaluate(host, settle(invoke + "('show_window')")),
            nlohmann::json::parse(R"({"ok":true,"value":null})"));
  EXPECT_TRUE(host.main_window().is_visible());
}

TEST(CommandBridge, carries_a_raw_body_with_its_archive_header_to_a_worker_command) {
  HostUnderTest host;
  add_test_commands(host.application());
  ASSERT_TRUE(host.wait_for_loads(1));
  EXPECT_EQ(
      evaluate(host, settle("window.__PAGEWELL_BRIDGE__.invoke('test_sum_body', "
                            "new Uint8Array(300000).fill(2), {headers: {'x-archive-id': '7'}})")),
      nlohmann::json::parse(R"({"ok":true,"value":{"id":"7","length":300000,"sum":600000}})"));
}

TEST(CommandBridge, refuses_calls_without_the_launch_key_or_from_another_origin) {
  HostUnderTest host;
  add_test_commands(host.application());
  ASSERT_TRUE(host.wait_for_loads(1));
  EXPECT_EQ(evaluate(host, R"js(
    const response = await fetch("/__ipc/test_echo", {method: "POST", body: "{}"});
    return response.status;
  )js"),
            403);
  // A frame reaches the message channel but, without the launch key, is refused.
  EXPECT_EQ(evaluate(host, R"js(
    const frame = document.createElement("iframe");
    frame.srcdoc = "<p>embedded</p>";
    document.body.append(frame);
    await new Promise((resolve) => frame.addEventListener("load", resolve));
    const channel = frame.contentWindow.webkit.messageHandlers.pagewell_ipc;
    return await channel.postMessage({name: "show_window", args: {}});
  )js"),
            nlohmann::json::parse(R"({"ok":false,"value":"not allowed"})"));
  EXPECT_FALSE(host.main_window().is_visible());
  // An embedded frame gets no bridge.
  EXPECT_EQ(evaluate(host, R"js(
    const frame = document.createElement("iframe");
    frame.srcdoc = "<p>embedded</p>";
    document.body.append(frame);
    await new Promise((resolve) => frame.addEventListener("load", resolve));
    return typeof frame.contentWindow.__PAGEWELL_BRIDGE__;
  )js"),
            "undefined");
}

TEST(CommandBridge, records_a_worker_command_that_throws_in_the_panic_log_and_keeps_serving) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pagewell-state-XXXXXX").string();
  std::filesystem::path state = mkdtemp(pattern.data());
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  install_panic_log_hook("0.1.28");
  HostUnderTest host;
  add_test_commands(host.application());
  ASSERT_TRUE(host.wait_for_loads(1));
  const std::string invoke = "window.__PAGEWELL_BRIDGE__.invoke";
  EXPECT_EQ(evaluate(host, settle(invoke + "('test_throw')"))["value"],
            "command test_throw failed: disk on fire");
  EXPECT_EQ(evaluate(host, settle(invoke + "('test_echo', {})"))["ok"], true);

  std::ifstream log(state / "Pagewell" / "panic.log");
  std::string record((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(record.find("UTC  Pagewell 0.1.28  thread '<unnamed>'\npanicked at "),
            std::string::npos)
      << record;
  EXPECT_NE(record.find(":\ncommand test_throw failed: disk on fire\narch x86_64  load 0x"),
            std::string::npos)
      << record;
  std::filesystem::remove_all(state);
}

TEST(CommandBridge, checks_service_commands_against_the_window_grants) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  const std::string invoke = "window.__PAGEWELL_BRIDGE__.invoke";
  EXPECT_EQ(evaluate(host, settle(invoke + "('plugin:app|version')")),
            (nlohmann::json{{"ok", true}, {"value", build_constants::kVersion}}));
  EXPECT_EQ(evaluate(host, settle(invoke + "('plugin:window|hide')")),
            nlohmann::json::parse(
                R"({"ok":false,"value":"Command plugin:window|hide not allowed by ACL"})"));
  EXPECT_EQ(evaluate(host, settle(invoke + "('plugin:opener|open_url', {url: 'tel:123'})")),
            nlohmann::json::parse(R"({"ok":false,"value":"Not allowed to open url tel:123"})"));
  EXPECT_EQ(evaluate(host, settle(invoke + "('plugin:deep-link|get_current')"))["value"], nullptr);
  EXPECT_EQ(evaluate(host, settle(invoke + "('plugin:menu|popup')"))["value"],
            "Command plugin:menu|popup is not supported by this host");
}

TEST(CommandBridge, gives_gtks_menus_the_pages_look_and_the_systems_back) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  auto prefers_dark = [] {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark == TRUE;
  };
  bool system_dark = prefers_dark();
  const std::string set_theme = "window.__PAGEWELL_BRIDGE__.invoke('plugin:window|set_theme', ";
  EXPECT_EQ(evaluate(host, settle(set_theme + "{value: 'dark'})"))["ok"], true);
  EXPECT_TRUE(prefers_dark());
  EXPECT_EQ(evaluate(host, settle(set_theme + "{value: 'light'})"))["ok"], true);
  EXPECT_FALSE(prefers_dark());
  EXPECT_EQ(evaluate(host, settle(set_theme + "{value: 'dark'})"))["ok"], true);
  EXPECT_EQ(evaluate(host, settle(set_theme + "{value: null})"))["ok"], true);
  EXPECT_EQ(prefers_dark(), system_dark);
  EXPECT_EQ(evaluate(host, settle(set_theme + "{value: 'blue'})")),
            nlohmann::json::parse(R"({"ok":false,"value":"invalid args `value` for command )"
                                  R"(`set_theme`: unknown variant string \"blue\", expected )"
                                  R"(`light` or `dark`"})"));
  EXPECT_EQ(prefers_dark(), system_dark);
}

TEST(CommandBridge, delivers_page_events_to_the_window_named_by_label) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  EXPECT_EQ(evaluate(host, R"js(
    const bridge = window.__PAGEWELL_BRIDGE__;
    const received = new Promise((resolve) => bridge.listen("notch://hello", ({payload}) => resolve(payload)));
    await bridge.invoke("plugin:event|emit_to", {target: "main", event: "notch://hello", payload: {text: " </script>"}});
    return await received;
  )js"),
            nlohmann::json::parse(R"({"text":" </script>"})"));
}

// The GTK menu item titled `title` in window main's menu bar, at any depth.
GtkWidget* menu_item_titled(GtkWidget* container, const std::string& title) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(container));
  GtkWidget* found = nullptr;
  for (GList* child = children; child && !found; child = child->next) {
    GtkWidget* widget = GTK_WIDGET(child->data);
    if (GTK_IS_MENU_ITEM(widget)) {
      const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
      if (label && title == label) {
        found = widget;
      } else if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) {
        found = menu_item_titled(submenu, title);
      }
    } else if (GTK_IS_CONTAINER(widget)) {
      found = menu_item_titled(widget, title);
    }
  }
  g_list_free(children);
  return found;
}

TEST(MenuService, shows_the_page_menu_bar_and_tells_the_page_which_item_was_chosen) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  EXPECT_EQ(evaluate(host, R"js(
    const bridge = window.__PAGEWELL_BRIDGE__;
    window.chosen = [];
    bridge.listen("menu://click", ({payload}) => window.chosen.push(payload));
    const rid = await bridge.invoke("plugin:menu|new", {items: [
      {type: "submenu", text: "File", items: [
        {type: "item", id: "cmd:app.newPage", text: "New Page", accelerator: "CmdOrCtrl+N"},
        {type: "check", id: "cmd:app.theme.dark", text: "Dark"}
      ]}
    ]});
    await bridge.invoke("plugin:menu|set_as_app_menu", {rid});
    await bridge.invoke("plugin:menu|set_enabled", {rid, id: "cmd:app.theme.dark", enabled: false});
    return rid;
  )js"),
            1);
  GtkWidget* window = GTK_WIDGET(host.main_window().native());
  GtkWidget* new_page = menu_item_titled(window, "New Page");
  GtkWidget* dark = menu_item_titled(window, "Dark");
  ASSERT_NE(new_page, nullptr);
  ASSERT_NE(dark, nullptr);
  EXPECT_EQ(menu_item_titled(window, "Edit"), nullptr) << "the first menu bar was replaced";
  EXPECT_FALSE(gtk_widget_get_sensitive(dark));
  gtk_menu_item_activate(GTK_MENU_ITEM(new_page));
  ASSERT_TRUE(pump_until(
      [&] { return evaluate(host, "return window.chosen") == nlohmann::json{"cmd:app.newPage"}; },
      60s));
  EXPECT_EQ(evaluate(host, settle("window.__PAGEWELL_BRIDGE__.invoke('plugin:menu|set_text', "
                                  "{rid: 1, id: 'cmd:missing', text: 'x'})"))["value"],
            "menu item cmd:missing not found");
}

TEST(CloseHandling, hides_main_on_its_close_button_and_on_the_page_close_request) {
  HostUnderTest host;
  ASSERT_TRUE(host.wait_for_loads(1));
  for (bool from_page : {false, true}) {
    host.main_window().show();
    ASSERT_TRUE(pump_until([&] { return host.main_window().is_visible(); }, 60s));
    if (from_page) {
      evaluate(host, settle("window.__PAGEWELL_BRIDGE__.invoke('plugin:window|close')"));
    } else {
      host.main_window().request_close();
    }
    ASSERT_TRUE(pump_until([&] { return !host.main_window().is_visible(); }, 60s)) << from_page;
    EXPECT_EQ(host.application().find_window("main"), &host.main_window());
  }
  evaluate(host, settle("window.__PAGEWELL_BRIDGE__.invoke('show_window')"));
  EXPECT_TRUE(host.main_window().is_visible());
}

}  // namespace
}  // namespace pagewell::testing
