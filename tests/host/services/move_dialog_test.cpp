// Drives the real GTK offer dialog; needs a display, which CTest gives it through xvfb-run.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "services/linux/move_platform.h"

namespace pagewell::services {
namespace {

// Labels are kept as copies, because the strings GTK hands out belong to widgets that may be gone
// by the time the test compares them, after the dialog has closed.
struct DialogSeen {
  std::string text;
  std::string secondary_text;
  std::vector<std::string> buttons;
  std::string check_box;
};

// Walks the widget tree depth first, copying labels on the way. `check_box` stays untouched when
// the tree has no check button, so the caller has to set it to null beforehand.
void collect(GtkWidget* widget, DialogSeen& seen, GtkWidget** check_box) {
  // A GtkCheckButton is also a GtkButton, so this test must come first; otherwise the label of the
  // box would end up among the buttons.
  if (GTK_IS_CHECK_BUTTON(widget)) {
    *check_box = widget;
    seen.check_box = gtk_button_get_label(GTK_BUTTON(widget));
  } else if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget))) {
    seen.buttons.push_back(gtk_button_get_label(GTK_BUTTON(widget)));
  }
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child; child = child->next) {
      collect(GTK_WIDGET(child->data), seen, check_box);
    }
    // The list belongs to the caller but the widgets in it do not, so only the links are freed.
    g_list_free(children);
  }
}

// Answers the dialog that is about to run: ticks the box if asked, then presses a button.
struct Answer {
  bool press_move;
  bool tick_box;
  DialogSeen seen;
};

// A timer callback that the main loop runs while the call under test is still waiting for its
// answer. It reads the dialog first and responds last, since the response closes it.
gboolean answer_open_dialog(gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* dialog = nullptr;
  for (GList* each = windows; each; each = each->next) {
    // The toplevel list holds hidden windows too, so only a visible message dialog counts.
    if (GTK_IS_MESSAGE_DIALOG(each->data) && gtk_widget_get_visible(GTK_WIDGET(each->data))) {
      dialog = GTK_WIDGET(each->data);
    }
  }
  g_list_free(windows);
  if (!dialog) {
    // No dialog is up yet: the timer stays and looks again after the next 20 ms.
    return G_SOURCE_CONTINUE;
  }
  gchar* text = nullptr;
  gchar* secondary = nullptr;
  // Both strings come back as copies that must be freed here, and either may be null.
  g_object_get(dialog, "text", &text, "secondary-text", &secondary, nullptr);
  answer->seen.text = text ? text : "";
  answer->seen.secondary_text = secondary ? secondary : "";
  g_free(text);
  g_free(secondary);
  GtkWidget* check_box = nullptr;
  collect(dialog, answer->seen, &check_box);
  if (check_box) {
    // The box has to be set before the response, which ends the dialog's run; a later tick would
    // not be read.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check_box), answer->tick_box);
  }
  gtk_dialog_response(GTK_DIALOG(dialog),
                      answer->press_move ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_REJECT);
  // Removing the source matters because `data` points at a local of the test, which is gone after
  // this round.
  return G_SOURCE_REMOVE;
}

TEST(MoveDialog, shows_the_offer_and_reads_the_button_and_the_box) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  struct Row {
    bool press_move;
    bool tick_box;
    MoveChoice choice;
  };
  // The box decides only when the move is declined: declined and ticked gives NeverAsk, declined
  // and unticked gives Skip.
  for (Row row : {Row{true, false, MoveChoice::Move}, Row{true, true, MoveChoice::Move},
                  Row{false, true, MoveChoice::NeverAsk}, Row{false, false, MoveChoice::Skip}}) {
    Answer answer{row.press_move, row.tick_box, {}};
    g_timeout_add(20, answer_open_dialog, &answer);
    EXPECT_EQ(ask_to_move(), row.choice) << row.press_move << row.tick_box;
    EXPECT_EQ(answer.seen.text, "Move Pagewell to Applications?");
    EXPECT_EQ(answer.seen.secondary_text,
              "Pagewell is running from a temporary location. In the Applications folder it "
              "stays up to date and opens from Launchpad and Spotlight.");
    EXPECT_EQ(answer.seen.check_box, "Don't ask again");
    EXPECT_NE(
        std::find(answer.seen.buttons.begin(), answer.seen.buttons.end(), "Move to Applications"),
        answer.seen.buttons.end());
    EXPECT_NE(std::find(answer.seen.buttons.begin(), answer.seen.buttons.end(), "Do Not Move"),
              answer.seen.buttons.end());
  }
}

TEST(MoveDialog, an_alert_shows_its_message_until_dismissed) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  // An alert offers no choice to check, so the button only serves to dismiss it, and `tick_box`
  // has no effect unless a check box is found.
  Answer answer{true, false, {}};
  g_timeout_add(20, answer_open_dialog, &answer);
  show_alert_dialog("Pagewell could not be moved: no home folder");
  EXPECT_EQ(answer.seen.text, "Pagewell could not be moved: no home folder");
  EXPECT_EQ(answer.seen.secondary_text, "");
}

}  // namespace
}  // namespace pagewell::services
