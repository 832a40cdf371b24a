// Find in page and the ink view in the real host with the real web client, signed in to a real
// server. Run by e2e/tests/desktop-host-find-ink.test.ts, which starts the server, makes the
// account and passes PAGEWELL_SERVER_URL, PAGEWELL_TEST_EMAIL and PAGEWELL_TEST_PASSWORD; the
// tests run in order and share the signed-in host.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "host_under_test.h"
#include "page_session.h"
#include "synthetic_input.h"

namespace pagewell::testing {
namespace {

// Bounds for waits on state: generous, since a busy machine types and syncs slowly and a wait
// that ends on the state costs nothing when all goes well.
constexpr auto kPageBound = 60s;

constexpr const char* kText = "an apple, a pear and another apple";

constexpr const char* kEditorTextScript =
    "return [...document.querySelector('[data-testid=\"page-editor\"]')?.children ?? []]"
    ".map((block) => block.textContent);";

// How find draws its matches here: the browser's custom highlights, or boxes where WebKitGTK
// has none. Either way there must be one mark per match.
constexpr const char* kFindMarksScript = R"js(
  const count = document.querySelector('[data-testid="find-count"]')?.textContent ?? null;
  const registry = globalThis.CSS?.highlights;
  if (registry && globalThis.Highlight) {
    const all = registry.get('pgw-find');
    return { count, way: 'highlights', marks: all ? all.size : 0 };
  }
  return { count, way: 'boxes', marks: document.querySelectorAll('.pgw-find-hit').length };
)js";

constexpr const char* kStrokesScript =
    "return document.querySelectorAll('[data-testid=\"ink-layer-pen\"] path').length;";

class FindAndInkInHost : public SignedInHostSuite<FindAndInkInHost> {
 protected:
  static inline std::string page_id_;
};

TEST_F(FindAndInkInHost, signs_in_and_types_a_page) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(sign_in_on_screen(host, account_));
  page_id_ = open_new_page(host);
  ASSERT_FALSE(page_id_.empty());
  ASSERT_TRUE(click_into_editor(host, ":first-child"));
  type_text(host.main_window(), kText);
  ASSERT_TRUE(pump_until(
      [&] { return answer_of(host, kEditorTextScript) == nlohmann::json::array({kText}); },
      kPageBound))
      << answer_of(host, kEditorTextScript);
}

TEST_F(FindAndInkInHost, finds_and_marks_every_match_as_the_query_is_typed) {
  HostUnderTest& host = *host_;
  ASSERT_FALSE(page_id_.empty()) << "needs the page typed by the test before";
  press_key(host.main_window(), GDK_KEY_Home);
  press_key(host.main_window(), GDK_KEY_f, Modifiers::Control);
  ASSERT_TRUE(
      wait_for(host, "return document.activeElement?.getAttribute('aria-label') === 'Find in page'",
               kPageBound));
  type_text(host.main_window(), "apple");
  nlohmann::json marks;
  bool found = pump_until(
      [&] {
        marks = answer_of(host, kFindMarksScript);
        return marks.is_object() && marks["count"] == "1 of 2" && marks["marks"] == 2;
      },
      kPageBound);
  EXPECT_TRUE(found) << marks;
  std::printf("find marks its matches with %s\n", marks.value("way", "?").c_str());

  press_key(host.main_window(), GDK_KEY_Return);
  EXPECT_TRUE(wait_for(
      host,
      "return document.querySelector('[data-testid=\"find-count\"]')?.textContent === '2 of 2'",
      kPageBound));
  press_key(host.main_window(), GDK_KEY_Escape);
  EXPECT_TRUE(wait_for(host, "return getSelection().toString() === 'apple'", kPageBound));
}

TEST_F(FindAndInkInHost, draws_a_stroke_with_the_mouse_in_the_ink_view) {
  HostUnderTest& host = *host_;
  ASSERT_FALSE(page_id_.empty()) << "needs the page typed by the test before";
  answer_of(host, "history.pushState(null, '', '/ink/" + page_id_ +
                      "'); dispatchEvent(new PopStateEvent('popstate')); return true;");
  ASSERT_TRUE(wait_for(host,
                       "return !!document.querySelector('[data-testid=\"ink-page\"] "
                       "[data-testid=\"page-editor\"] p')",
                       kPageBound));
  // A mouse draws where no pen was ever seen and the pointer is fine.
  ASSERT_TRUE(wait_for(
      host,
      "return document.querySelector('[aria-label=\"Draw\"]')?.getAttribute('aria-pressed') === "
      "'true'",
      kPageBound));
  nlohmann::json line = answer_of(host, R"js(
    const text = document.querySelector('[data-testid="ink-page"] [data-testid="page-editor"] p');
    const box = text.getBoundingClientRect();
    return [box.left + 10, box.top + box.height / 2, box.left + 200, box.top + box.height / 2];
  )js");
  ASSERT_TRUE(line.is_array()) << line;
  auto [from_x, from_y] =
      page_point_on_screen(host.main_window(), line[0].get<double>(), line[1].get<double>());
  auto [to_x, to_y] =
      page_point_on_screen(host.main_window(), line[2].get<double>(), line[3].get<double>());
  move_real_pointer(from_x, from_y);
  pump_for(50ms);
  set_real_button(true);
  constexpr int kSteps = 12;
  for (int step = 1; step <= kSteps; step++) {
    move_real_pointer(from_x + (to_x - from_x) * step / kSteps, from_y + 3 * (step % 2));
    pump_for(20ms);
  }
  set_real_button(false);
  EXPECT_TRUE(pump_until([&] { return answer_of(host, kStrokesScript) == 1; }, kPageBound))
      << answer_of(host, kStrokesScript);
}

}  // namespace
}  // namespace pagewell::testing
