#include "page_session.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>

#include "core/script_literal.h"
#include "synthetic_input.h"

namespace pagewell::testing {
namespace {

// A bound for waits on state: generous, since a busy machine types and draws slowly and a wait
// that ends on the state costs nothing when all goes well.
constexpr auto kStateBound = 60s;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

TestAccount account_from_environment() {
  return {environment("PAGEWELL_SERVER_URL"), environment("PAGEWELL_TEST_EMAIL"),
          environment("PAGEWELL_TEST_PASSWORD")};
}

nlohmann::json answer_of(HostUnderTest& host, const std::string& body) {
  auto result = host.run_script(body, 5s);
  if (!result || !result->ok) {
    return nullptr;
  }
  return nlohmann::json::parse(result->value, nullptr, false);
}

bool wait_for(HostUnderTest& host, const std::string& body, std::chrono::milliseconds deadline) {
  return pump_until([&] { return answer_of(host, body) == true; }, deadline);
}

nlohmann::json middle_of(HostUnderTest& host, const std::string& selector) {
  // A pointer reaches the element there: it is drawn, nothing else is on top of its middle, and
  // it has stopped sliding or fading in. Shown only on hover, or only after a render that has
  // not happened yet, it has no box (or an old one) when asked too early.
  const std::string point_when_reachable = "const element = document.querySelector(" +
                                           script_string_literal(selector) + ");" +
                                           R"js(
        if (!element) return null;
        const r = element.getBoundingClientRect();
        if (r.width === 0 || r.height === 0) return null;
        const x = r.left + r.width / 2, y = r.top + r.height / 2;
        const hit = document.elementFromPoint(x, y);
        if (!hit || !element.contains(hit)) return null;
        const moving = document.getAnimations().some((a) => a.playState === "running" &&
            a.effect?.target instanceof Node && a.effect.target.contains(element));
        return moving ? null : [x, y];
      )js";
  nlohmann::json point;
  pump_until(
      [&] {
        point = answer_of(host, point_when_reachable);
        return point.is_array();
      },
      kStateBound);
  return point;
}

bool click_element(HostUnderTest& host, const std::string& selector) {
  nlohmann::json box = middle_of(host, selector);
  if (!box.is_array()) {
    return false;
  }
  click_at(host.main_window(), box[0].get<double>(), box[1].get<double>());
  return true;
}

bool click_into_editor(HostUnderTest& host, const std::string& block) {
  const std::string editor = "document.querySelector('[data-testid=\"page-editor\"]')";
  return click_element(host, "[data-testid=\"page-editor\"] > " + block) &&
         wait_for(
             host,
             "return document.activeElement === " + editor + " && getSelection().rangeCount > 0;",
             kStateBound);
}

// Where the page is, what the field holds and whether the window and page had the keyboard, so a
// failed fill says whether the keys went elsewhere, the screen changed under them, or the page
// stopped answering.
static std::string field_report(HostUnderTest& host, const std::string& input) {
  // Sent as text: the view's answers carry plain values and arrays, not every object.
  auto answer = host.run_script("const field = " + input +
                                    ";"
                                    "const focused = document.activeElement;"
                                    "return JSON.stringify({ at: location.pathname, shown: !!field,"
                                    "  value: field ? field.value : null,"
                                    "  focus: focused ? focused.id || focused.tagName : null,"
                                    "  pageHasFocus: document.hasFocus() });",
                                kStateBound);
  std::string window_and_page =
      gtk_window_is_active(host.main_window().native()) ? " (window active" : " (window inactive";
  window_and_page +=
      webkit_web_view_get_is_web_process_responsive(host.main_window().web_view().native())
          ? ", page responsive)"
          : ", page not responsive)";
  if (!answer) {
    return "the page gave no answer" + window_and_page;
  }
  return (answer->ok ? answer->value : "the page's answer failed: " + answer->value) +
         window_and_page;
}

bool fill_input(HostUnderTest& host, const std::string& id, const std::string& text) {
  std::string input = "document.getElementById(" + script_string_literal(id) + ")";
  if (!click_element(host, "#" + id) ||
      !wait_for(host, "return document.activeElement === " + input, kStateBound)) {
    ADD_FAILURE() << "could not focus #" << id;
    return false;
  }
  type_text(host.main_window(), text);
  if (!wait_for(host, "return " + input + "?.value === " + script_string_literal(text),
                kStateBound)) {
    ADD_FAILURE() << "#" << id << " did not take " << text << ": " << field_report(host, input);
    return false;
  }
  return true;
}

// A fresh profile shows the first-run welcome shortly after signing in; closing it marks it seen,
// so the tests find the workspace as a returning user would.
static bool dismiss_welcome(HostUnderTest& host) {
  const std::string close_button =
      "const dialog = document.querySelector('[data-testid=\"mac-welcome\"]');"
      "const close = dialog && [...dialog.querySelectorAll('button')]"
      "  .find((button) => button.textContent.trim() === 'Close');";
  if (!wait_for(
          host,
          close_button + "return localStorage.getItem('pgw:mac-welcome-seen') === '1' || !!close;",
          30s)) {
    ADD_FAILURE() << "the first-run welcome did not show";
    return false;
  }
  answer_of(host, close_button + "close?.click(); return true;");
  if (!wait_for(host,
                "return localStorage.getItem('pgw:mac-welcome-seen') === '1' && "
                "!document.querySelector('[data-testid=\"mac-welcome\"]')",
                10s)) {
    ADD_FAILURE() << "the first-run welcome did not close";
    return false;
  }
  return true;
}

bool sign_in_on_screen(HostUnderTest& host, const TestAccount& account) {
  // A first start on this computer offers creating an account, with signing in one link away.
  constexpr const char* kSignInOffered =
      "const link = document.querySelector('[data-testid=\"sign-up-screen\"] "
      "a[href^=\"/sign-in\"]');"
      "if (link) link.click();"
      "return !!document.getElementById('sign-in-email');";
  if (!host.wait_for_loads(1) || !wait_for(host, kSignInOffered, 30s)) {
    ADD_FAILURE() << "no sign-in screen at " << answer_of(host, "return location.href");
    return false;
  }
  if (!activate_window(host.main_window())) {
    ADD_FAILURE() << "the window did not become active";
    return false;
  }
  if (!fill_input(host, "sign-in-email", account.email) ||
      !fill_input(host, "sign-in-password", account.password)) {
    return false;
  }
  press_key(host.main_window(), GDK_KEY_Return);
  if (!wait_for(host, "return !!document.querySelector('[data-testid=\"sidebar\"]')", 30s)) {
    ADD_FAILURE() << "not signed in; message: "
                  << answer_of(host,
                               "return document.querySelector('[data-testid=\"sign-in-message\"]')"
                               "?.textContent ?? null");
    return false;
  }
  return dismiss_welcome(host);
}

std::string open_new_page(HostUnderTest& host) {
  if (!click_element(host, "[data-testid=\"sidebar-new-page\"]") ||
      !wait_for(host,
                "return location.pathname.startsWith('/p/') && "
                "!!document.querySelector('[data-testid=\"page-editor-ready\"]')",
                std::chrono::seconds(60))) {
    return {};
  }
  nlohmann::json id = answer_of(host, "return location.pathname.split('/')[2]");
  return id.is_string() ? id.get<std::string>() : std::string();
}

}  // namespace pagewell::testing
