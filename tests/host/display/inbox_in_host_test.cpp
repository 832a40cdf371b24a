// Paste to inbox in the real desktop window with the real web client, signed in to a real server:
// text on the X clipboard reaches the inbox by the app's shortcut, which reads the clipboard
// outside a paste event and so needs the host to grant the page's request. Run by
// e2e/tests/desktop-host-inbox.test.ts, which starts the server and makes the account.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "core/script_literal.h"
#include "host_under_test.h"
#include "page_session.h"
#include "synthetic_input.h"

namespace pagewell::testing {
namespace {

class InboxInHost : public SignedInHostSuite<InboxInHost> {};

TEST_F(InboxInHost, pastes_text_from_the_x_clipboard_to_the_inbox_with_its_shortcut) {
  HostUnderTest& host = *host_;
  ASSERT_TRUE(sign_in_on_screen(host, account_));
  const std::string title = "Pick up the parcel before six";
  const std::string text = title + "\nat the post office on Main Street";
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.c_str(), -1);

  ASSERT_TRUE(activate_window(host.main_window()));
  press_key(host.main_window(), GDK_KEY_v, Modifiers::Control | Modifiers::Alt);

  // The inbox opens on the new card, whose first block is the text's first line.
  std::string card_shown =
      "return location.pathname === '/inbox' && Array.from(document.querySelectorAll("
      "'[data-testid=\"inbox-card\"] [data-testid=\"page-editor\"] > :not([data-inbox-hidden])'),"
      " (block) => block.textContent).join('\\n') === " +
      script_string_literal(text) + ";";
  EXPECT_TRUE(wait_for(host, card_shown, 60s))
      << "at " << answer_of(host, "return location.href") << ", toasts: "
      << answer_of(host,
                   "return document.querySelector('[data-testid=\"toast-stack\"]')?.innerText "
                   "?? null");
  EXPECT_EQ(answer_of(host,
                      "return document.querySelector('[data-testid=\"inbox-card-source\"]')"
                      "?.textContent ?? null"),
            "Pasted");
  save_screenshot("inbox-pasted.png");
}

}  // namespace
}  // namespace pagewell::testing
