// The page editor in the real host with the real web client, signed in to a real server. Run by
// e2e/tests/desktop-host-editor.test.ts, which starts the server, makes the account and passes
// PAGEWELL_SERVER_URL, PAGEWELL_TEST_EMAIL and PAGEWELL_TEST_PASSWORD; the tests run in order and
// share the signed-in host.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/script_literal.h"
#include "host_under_test.h"
#include "page_session.h"
#include "synthetic_input.h"

namespace pagewell::testing {
namespace {

// Bounds for waits on state: generous, since a busy machine types and syncs slowly and a wait
// that ends on the state costs nothing when all goes well.
constexpr auto kPageBound = 60s;
// Twice the page bound, for the waits of the second host, which end only once the server has
// answered it and has the typing from the first.
constexpr auto kServerBound = 120s;

// Starts with the five letters that the clipboard test selects by the offsets 0 to 5 and expects
// back as "Hello", so another text must keep that start or change that test with it.
constexpr const char* kGreeting = "Hello from the desktop host";
// Long enough to wrap in the editor's column at the window's size.
constexpr const char* kLongLine =
    "A long line of typed words keeps going past the right edge of the column, so the editor "
    "wraps it softly onto a second line and then a third one, which is where End has to keep "
    "the drawn caret on the upper line instead of jumping to the start of the lower one.";

// True when the caret is collapsed in the last block with no text before it. It compares text and
// not offsets, because the caret may sit in a nested node: offset 0 of a text node inside a span
// counts as the start just as offset 0 of the block does.
constexpr const char* kCaretAtLastBlockStartScript = R"js(
  const block = document.querySelector('[data-testid="page-editor"]').lastElementChild;
  const selection = getSelection();
  if (!selection.isCollapsed || !block.contains(selection.focusNode)) return false;
  const before = document.createRange();
  before.setStart(block, 0);
  before.setEnd(selection.focusNode, selection.focusOffset);
  return before.toString() === '';
)js";

// Gives one string per block. A page without an editor yields an empty array and no script error,
// so a wait can start polling before the editor is there.
constexpr const char* kEditorTextScript =
    "return [...document.querySelector('[data-testid=\"page-editor\"]')?.children ?? []]"
    ".map((block) => block.textContent);";

// The page's last block, its visual lines and the drawn caret, measured in the page.
constexpr const char* kCaretAtWrapScript = R"js(
  const editor = document.querySelector('[data-testid="page-editor"]');
  const block = editor.lastElementChild;
  const range = document.createRange();
  range.selectNodeContents(block);
  const lines = [...range.getClientRects()].filter((r) => r.width > 0)
    .sort((a, b) => a.top - b.top)
    .filter((r, i, all) => i === 0 || Math.abs(r.top - all[i - 1].top) > 2);
  const root = editor.closest('.pgw-editor-root');
  const caret = root?.querySelector('.pgw-caret') ?? null;
  const box = caret?.getBoundingClientRect();
  return {
    hasFocus: document.hasFocus(),
    lines: lines.map((r) => ({ top: r.top, bottom: r.bottom, right: r.right })),
    rootMarked: !!root?.classList.contains('pgw-webkit-caret'),
    caret: caret && {
      on: caret.hasAttribute('data-on'),
      phase: caret.dataset.phase ?? null,
      shown: getComputedStyle(caret).display !== 'none' && box.height > 0,
      left: box.left, top: box.top, bottom: box.bottom,
    },
  };
)js";

class EditorInHost : public SignedInHostSuite<EditorInHost> {
 protected:
  // Static because GoogleTest makes a new fixture object for each test, and the id set by the
  // typing test has to outlive that one. While it is empty there is no page to work on, and the
  // tests that need one stop at once.
  static inline std::string page_id_;
};

// Has to run first, since the later tests use the session it opens and the second host signs in
// with the token it leaves behind.
TEST_F(EditorInHost, signs_in_on_the_sign_in_screen_and_keeps_the_token_in_the_keychain) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(sign_in_on_screen(host, account_));
  // Asks the bridge for the token under the server's origin. The URL goes into the script as a
  // string literal, so its characters cannot end the script's string early.
  nlohmann::json token =
      answer_of(host, "return await window.__PAGEWELL_BRIDGE__.invoke('auth_token_get', {origin: " +
                          script_string_literal(account_.server_url) + "});");
  ASSERT_TRUE(token.is_string()) << token;
  EXPECT_GT(token.get<std::string>().size(), 10u);
}

TEST_F(EditorInHost, types_into_a_new_page_with_key_presses) {
  HostUnderTest& host = *host_;
  page_id_ = open_new_page(host);
  ASSERT_FALSE(page_id_.empty());

  // The keys go to whatever holds the focus, so typing starts only after the click into the first
  // block has worked.
  ASSERT_TRUE(click_into_editor(host, ":first-child"));
  type_text(host.main_window(), kGreeting);
  // The key presses reach the page some time after they are sent, hence the polling. Equality with
  // an array of one string also demands that the page has a single block, which the next test
  // builds on when it expects two after Return.
  bool typed = pump_until(
      [&] { return answer_of(host, kEditorTextScript) == nlohmann::json::array({kGreeting}); },
      kPageBound);
  EXPECT_TRUE(typed) << answer_of(host, kEditorTextScript);
}

// At a soft wrap one text offset has two places on the screen, the end of the upper line and the
// start of the lower one. The selection's offset cannot tell them apart, so this test measures
// where the caret is drawn.
TEST_F(EditorInHost, draws_the_caret_at_the_end_of_the_upper_line_after_End_at_a_soft_wrap) {
  HostUnderTest& host = *host_;
  ASSERT_FALSE(page_id_.empty()) << "needs the page typed by the test before";
  // End comes first so that Return opens an empty second block instead of splitting the greeting.
  press_key(host.main_window(), GDK_KEY_End);
  press_key(host.main_window(), GDK_KEY_Return);
  type_text(host.main_window(), kLongLine);
  // Waits for the whole line before going on: a click while keys are still arriving would move the
  // caret and put the remaining letters in the wrong place.
  ASSERT_TRUE(pump_until(
      [&] {
        nlohmann::json blocks = answer_of(host, kEditorTextScript);
        return blocks.is_array() && blocks.size() == 2 && blocks[1] == kLongLine;
      },
      kPageBound))
      << answer_of(host, kEditorTextScript);

  // A click at the start of the long line, then End: the caret goes to the end of its first
  // visual line, where the text wraps softly.
  nlohmann::json start = answer_of(host, R"js(
    const block = document.querySelector('[data-testid="page-editor"]').lastElementChild;
    const range = document.createRange();
    range.selectNodeContents(block);
    const first = range.getClientRects()[0];
    return [first.left + 1, first.top + first.height / 2];
  )js");
  ASSERT_TRUE(start.is_array()) << start;
  // One pixel in from the left edge and halfway down the first line's rectangle, so the click
  // falls before the first letter.
  click_at(host.main_window(), start[0].get<double>(), start[1].get<double>());
  // End must not overtake the click. Pressed while the caret is still where the typing left it, it
  // would stay on the last visual line and never come to the wrap.
  ASSERT_TRUE(wait_for(host, kCaretAtLastBlockStartScript, kPageBound))
      << "the click did not put the caret at the start of the long line";
  press_key(host.main_window(), GDK_KEY_End);

  // Lives outside the lambda so that the last measurement is still there for the checks and
  // messages after the wait.
  nlohmann::json measured;
  auto caret_on_upper_line = [&] {
    measured = answer_of(host, kCaretAtWrapScript);
    // With fewer than two lines there is no wrap, and the end of the first line would be the plain
    // end of the block.
    if (!measured.is_object() || measured["lines"].size() < 2) {
      return false;
    }
    const nlohmann::json& caret = measured["caret"];
    const nlohmann::json& upper = measured["lines"][0];
    // The script answers null when the page has no caret element, so the type is checked before
    // the fields are read.
    if (!caret.is_object() || !caret["on"].get<bool>() || !caret["shown"].get<bool>()) {
      return false;
    }
    // The caret's middle decides the line, since its top or bottom may reach past the text's box.
    // With an upper line from 100 to 120, a caret from 98 to 122 has its middle at 110 and passes,
    // while one from 122 to 146 has it at 134 and fails. If that line ends at 600, the caret's
    // left edge must be at 588 or beyond.
    double middle = (caret["top"].get<double>() + caret["bottom"].get<double>()) / 2;
    return middle > upper["top"].get<double>() && middle < upper["bottom"].get<double>() &&
           caret["left"].get<double>() >= upper["right"].get<double>() - 12;
  };
  bool drawn = pump_until(caret_on_upper_line, kPageBound);
  // These checks go from the broadest cause to the narrowest, so the first fatal one tells why the
  // caret was not found: no answer, no wrap or no focus.
  ASSERT_TRUE(measured.is_object()) << "the page did not answer";
  ASSERT_GE(measured["lines"].size(), 2u) << "the long line did not wrap: " << measured;
  ASSERT_EQ(measured["hasFocus"], true) << "the page does not hold the focus, so no caret shows";
  EXPECT_TRUE(measured["rootMarked"].get<bool>()) << "no pgw-webkit-caret on the editor root";
  EXPECT_TRUE(drawn) << "no drawn caret at the end of the upper line: " << measured;
  if (measured["caret"].is_object()) {
    EXPECT_TRUE(measured["caret"]["phase"] == "a" || measured["caret"]["phase"] == "b")
        << measured["caret"];
  }
}

TEST_F(EditorInHost, a_second_device_signed_in_from_the_keychain_reads_the_typing_from_the_server) {
  ASSERT_FALSE(page_id_.empty()) << "needs the page typed by the tests before";
  // Its own empty storage, so the page can only come from the server; the first host stays
  // open meanwhile, in case its last changes are still on their way.
  HostUnderTest second(HostSettings{account_.server_url, false});
  ASSERT_TRUE(second.wait_for_loads(1));
  // Nothing is typed into a sign-in screen here, so a sidebar means that the stored token was
  // enough.
  ASSERT_TRUE(wait_for(second, "return !!document.querySelector('[data-testid=\"sidebar\"]')",
                       kServerBound))
      << "the keychain's token did not sign the second host in; at "
      << answer_of(second, "return location.href");
  ASSERT_TRUE(second.load("p/" + page_id_));
  // Compares with the texts as they were typed, so this has to run before the paste test, which
  // lengthens the first block.
  bool arrived = pump_until(
      [&] {
        nlohmann::json blocks = answer_of(second, kEditorTextScript);
        return blocks.is_array() && !blocks.empty() && blocks[0] == kGreeting &&
               blocks.back() == kLongLine;
      },
      kServerBound);
  EXPECT_TRUE(arrived) << answer_of(second, kEditorTextScript) << " at "
                       << answer_of(second,
                                    "return location.href + ' showing ' + "
                                    "document.body.innerText.slice(0, 400);");
}

// Counts the system menus WebKit is about to show, and shows none of them.
gboolean count_system_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                           gpointer count) {
  ++*static_cast<int*>(count);
  // TRUE tells WebKit that the menu has been dealt with, so no popup opens to take the clicks that
  // follow.
  return TRUE;
}

TEST_F(EditorInHost, a_secondary_click_shows_the_editor_menu_and_the_system_menu_only_in_fields) {
  HostUnderTest& host = *host_;
  // Last, since its click moves the caret that typing of the tests before would follow.
  ASSERT_FALSE(page_id_.empty()) << "needs the page typed by the tests before";
  int system_menus = 0;
  WebKitWebView* view = host.main_window().web_view().native();
  gulong handler =
      g_signal_connect(view, "context-menu", G_CALLBACK(count_system_menu), &system_menus);
  // A search field of its own, so the test does not depend on where the app keeps one.
  answer_of(host, R"js(
    const field = document.createElement('input');
    field.type = 'search';
    field.id = 'menu-test-search';
    field.style.cssText = 'position:fixed;right:16px;bottom:16px;width:160px;z-index:99';
    document.body.append(field);
    return true;
  )js");

  nlohmann::json text = middle_of(host, "[data-testid=\"page-editor\"] > :first-child");
  ASSERT_TRUE(text.is_array()) << text;
  secondary_click_at(host.main_window(), text[0].get<double>(), text[1].get<double>());
  EXPECT_TRUE(wait_for(
      host, "return !!document.querySelector('[data-testid=\"editor-context-menu\"]')", kPageBound))
      << "the editor's own menu did not open";
  press_key(host.main_window(), GDK_KEY_Escape);
  // Waits until the menu is gone, so that the next click reaches the page and not an open menu.
  ASSERT_TRUE(wait_for(
      host, "return !document.querySelector('[data-testid=\"editor-context-menu\"]')", kPageBound));

  nlohmann::json outside = middle_of(host, "[data-testid=\"sidebar\"]");
  ASSERT_TRUE(outside.is_array()) << outside;
  secondary_click_at(host.main_window(), outside[0].get<double>(), outside[1].get<double>());
  nlohmann::json field = middle_of(host, "#menu-test-search");
  ASSERT_TRUE(field.is_array()) << field;
  secondary_click_at(host.main_window(), field[0].get<double>(), field[1].get<double>());
  // Menus come in the order of the clicks: one menu in all means the search field's alone.
  EXPECT_TRUE(pump_until([&] { return system_menus >= 1; }, kPageBound))
      << "no system menu in the search field";
  EXPECT_EQ(system_menus, 1) << "a system menu showed over the editor or outside text fields";

  g_signal_handler_disconnect(view, handler);
  // Takes the field away again, since it floats above the page and the next test clicks in the
  // same window.
  answer_of(host, "document.getElementById('menu-test-search')?.remove(); return true;");
}

TEST_F(EditorInHost, copies_and_pastes_through_the_editor_menu_with_the_system_clipboard) {
  HostUnderTest& host = *host_;
  ASSERT_FALSE(page_id_.empty()) << "needs the page typed by the tests before";
  // Selects "Hello" from the script and returns the middle of the word, so that the secondary
  // click lands on the selection that Copy is to take.
  nlohmann::json word = answer_of(host, R"js(
    const text = document.querySelector('[data-testid="page-editor"] > :first-child span').firstChild;
    const range = document.createRange();
    range.setStart(text, 0);
    range.setEnd(text, 5);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    const box = range.getBoundingClientRect();
    return [box.left + box.width / 2, box.top + box.height / 2];
  )js");
  ASSERT_TRUE(word.is_array()) << word;
  secondary_click_at(host.main_window(), word[0].get<double>(), word[1].get<double>());
  ASSERT_TRUE(wait_for(
      host, "return !!document.querySelector('[data-testid=\"editor-context-menu-copy\"]')",
      kPageBound));
  nlohmann::json copy = middle_of(host, "[data-testid=\"editor-context-menu-copy\"]");
  ASSERT_TRUE(copy.is_array()) << copy;
  click_at(host.main_window(), copy[0].get<double>(), copy[1].get<double>());
  // This is the clipboard that a copy command fills. The primary selection would prove nothing, as
  // on X11 selecting text is enough to set it.
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  std::string copied;
  EXPECT_TRUE(pump_until(
      [&] {
        // Runs the main loop while it waits for the owner of the clipboard, and returns null when
        // there is no text. The string belongs to the caller, hence the g_free in each round.
        gchar* text = gtk_clipboard_wait_for_text(clipboard);
        copied = text ? text : "";
        g_free(text);
        return copied == "Hello";
      },
      kPageBound))
      << "the system clipboard holds \"" << copied << "\"";

  nlohmann::json end = answer_of(host, R"js(
    const block = document.querySelector('[data-testid="page-editor"] > :first-child');
    const range = document.createRange();
    range.selectNodeContents(block);
    const rects = range.getClientRects();
    const last = rects[rects.length - 1];
    return [last.right - 2, last.top + last.height / 2];
  )js");
  ASSERT_TRUE(end.is_array()) << end;
  secondary_click_at(host.main_window(), end[0].get<double>(), end[1].get<double>());
  ASSERT_TRUE(wait_for(
      host, "return !!document.querySelector('[data-testid=\"editor-context-menu-paste\"]')",
      kPageBound));
  nlohmann::json paste = middle_of(host, "[data-testid=\"editor-context-menu-paste\"]");
  ASSERT_TRUE(paste.is_array()) << paste;
  click_at(host.main_window(), paste[0].get<double>(), paste[1].get<double>());
  // The clipboard's word lands where the click put the caret, near the end of the line.
  const std::string greeting = kGreeting;
  nlohmann::json blocks;
  bool pasted = pump_until(
      [&] {
        blocks = answer_of(host, kEditorTextScript);
        if (!blocks.is_array() || blocks.empty() || !blocks[0].is_string()) {
          return false;
        }
        std::string first = blocks[0].get<std::string>();
        // The greeting has 27 letters and spaces, so the block must grow to 32. Pasted at the very
        // end, the last "Hello" starts at 27, whereas five other letters added there would leave
        // it at 0 and fail. An index short of 27 passes too, since the click may put the caret a
        // letter before the end.
        return first.size() == greeting.size() + 5 && first.rfind("Hello") > 0;
      },
      kPageBound);
  EXPECT_TRUE(pasted) << blocks;
}

}  // namespace
}  // namespace pagewell::testing
