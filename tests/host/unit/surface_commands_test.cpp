/*
 * Runs the surface commands by name through a real command table and checks the state and host
 * calls they leave behind. The fixture connects real flags, drop tables, hot corner state and a
 * notch controller to one recording host, so a command's effect can be followed across them. Work
 * handed to post waits in a queue until run_posted, which lets the tests tell what happens during
 * a command from what happens after it. Bodies are called directly, so who may call a command is
 * checked from its table entry.
 */
#include "core/surface_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "fake_scheduler.h"

namespace pagewell {
namespace {

using namespace std::chrono_literals;

// Stands in for the command host, the notch outlets and the panel window at once. Calls the tests
// care about are counted or stored; the others do nothing.
class RecordingHost : public SurfaceCommandHost, public NotchOutlets, public PanelWindow {
 public:
  // Only queues the work, so a test can look at the state before it runs.
  void post(std::function<void()> work) override { posted.push_back(std::move(work)); }
  void post_drop_status(std::string text) override { statuses.push_back(std::move(text)); }
  void show_main_window() override { ++main_shown; }
  void send_link_to_main(const std::string& url) override { links.push_back(url); }

  void emit_motion(const std::string&) override {}
  void emit_drop(std::string_view, bool) override {}
  void set_menu_highlight(bool) override {}
  bool reduce_motion() override { return false; }

  bool visible() override { return shown; }
  void set_frame(const Rect&) override {}
  void set_drop_view_visible(bool) override {}
  void set_ignores_mouse(bool) override {}
  void order_front() override { shown = true; }
  void order_out() override { shown = false; }
  void take_keyboard() override { ++focused; }
  void set_scroll_tracking(bool) override {}
  void haptic_tap() override { ++taps; }

  void run_posted() {
    // The queue is emptied before the loop starts. Work that posts more work then appends to the
    // new queue, without disturbing this loop, and waits for the next run_posted.
    for (auto& work : std::exchange(posted, {})) {
      work();
    }
  }

  std::vector<std::function<void()>> posted;
  std::vector<std::string> statuses;
  std::vector<std::string> links;
  int main_shown = 0;
  int focused = 0;
  int taps = 0;
  bool shown = false;
};

class SurfaceCommandsTest : public ::testing::Test {
 protected:
  // The members are all constructed before this body runs, so the table can take references to
  // them.
  SurfaceCommandsTest() {
    notch.attach(host);
    register_surface_commands(table, {flags, drops, page_drops, hot_corner, notch}, host);
  }

  // Looks the command up and runs its body on the spot, with "notch" as the calling window.
  // Arguments default to an empty object, not null.
  CommandAnswer call(const std::string& name, nlohmann::json args = nlohmann::json::object()) {
    const CommandEntry* entry = table.find(name);
    EXPECT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->thread, CommandThread::Main);
    return entry->body(CommandCall{name, std::move(args), {}, {}, "notch"});
  }
  static bool is_error(const CommandAnswer& answer) {
    return std::holds_alternative<CommandError>(answer);
  }

  // Declaration order is construction order: page_drops needs drops, and notch needs flags, host
  // and main_thread, so those must stay above their users.
  SurfaceFlags flags;
  DropTable drops;
  PageDrops page_drops{drops};
  HotCornerState hot_corner;
  RecordingHost host;
  FakeScheduler main_thread;
  NotchPanelController notch{flags, host, main_thread};
  CommandTable table;
};

TEST_F(SurfaceCommandsTest, CaptureDropDoneNeedsKeptAndShowsTheOutcomeEvenForAnUnknownDrop) {
  // "kept" is missing here, which makes the call an argument error. The next call passes an empty
  // list, which is accepted although no drop "1-1" was ever opened.
  EXPECT_TRUE(is_error(call("capture_drop_done", {{"id", "1-1"}, {"outcome", "saved"}})));
  EXPECT_TRUE(host.statuses.empty()) << "an argument error shows nothing";
  call("capture_drop_done",
       {{"id", "1-1"}, {"outcome", "timeout"}, {"kept", nlohmann::json::array()}});
  EXPECT_EQ(host.statuses, std::vector<std::string>{"Could not save"});
  EXPECT_EQ(
      std::get<CommandError>(call("capture_drop_read", {{"id", "1-1"}, {"path", "/etc/passwd"}}))
          .text,
      "not a file of this drop");
}

TEST_F(SurfaceCommandsTest, ThePageTakesItsLatestDropOnceHoweverLateAndADropOfNoFilesEndsIt) {
  // The call helper runs the body without a caller check, so the restriction is read from the
  // entry.
  EXPECT_EQ(table.find("page_drop_take")->caller, CommandCaller::MainWindowOnly);
  DropFile plan{"/home/u/Quarterly plan.pdf", "Quarterly plan.pdf", 3};
  page_drops.offer("1-1", {plan});
  page_drops.offer("1-2", {plan});
  EXPECT_FALSE(drops.is_open("1-1")) << "a new drop ends the one before";

  nlohmann::json taken = std::get<nlohmann::json>(call("page_drop_take"));
  EXPECT_EQ(taken["id"], "1-2");
  EXPECT_EQ(taken["files"][0]["path"], plan.path);
  EXPECT_TRUE(drops.is_open("1-2")) << "taken, its files stay readable";
  EXPECT_TRUE(std::get<nlohmann::json>(call("page_drop_take")).is_null()) << "taken once";

  // "1-3" is never taken. The empty offer "1-4" ends it and leaves nothing to take, so the answer
  // is null and not the older files.
  page_drops.offer("1-3", {plan});
  page_drops.offer("1-4", {});
  EXPECT_TRUE(std::get<nlohmann::json>(call("page_drop_take")).is_null())
      << "a later drop of links only must not hand over older files";
  EXPECT_FALSE(drops.is_open("1-3"));
}

TEST_F(SurfaceCommandsTest, DropSwitchesAndNotchSwitchesWakeTheHotCornerThreadOnlyOnChange) {
  call("hot_corner_drops", {{"on", true}});
  EXPECT_TRUE(flags.drops_enabled);
  call("notch_set", {{"on", true}});
  EXPECT_TRUE(hot_corner.switches().notch_drops) << "drops default to on";
  std::uint64_t woken = hot_corner.notifications();
  // A null "drops" counts as absent and falls back to on, so neither this call nor the next
  // changes a switch and the count stays put.
  call("notch_set", {{"on", true}, {"drops", nullptr}});
  call("hot_corner_drops", {{"on", true}});
  EXPECT_EQ(hot_corner.notifications(), woken);
  call("notch_set", {{"on", true}, {"drops", false}});
  EXPECT_EQ(hot_corner.notifications(), woken + 1);
  // "on" has no default, so leaving it out is an error even when "drops" is given.
  EXPECT_TRUE(is_error(call("notch_set", {{"drops", true}})));
}

TEST_F(SurfaceCommandsTest, NotchClosedTakesAnUnsignedSeqAndIgnoresAnOldOne) {
  EXPECT_TRUE(is_error(call("notch_closed", {{"seq", "3"}})));
  // Before the first show there is no motion, and the command answers null.
  EXPECT_EQ(std::get<nlohmann::json>(call("notch_motion_state")), nullptr);
  notch.show_notch_panel({});
  notch.close_notch_panel();
  // Take the closing motion's number before showing again. If it is n, the second show gets n + 1,
  // so the late notch_closed for n must not hide the reopened panel.
  std::uint64_t close_seq = notch.last_motion()->seq;
  notch.show_notch_panel({});
  call("notch_closed", {{"seq", close_seq}});
  // Run whatever was posted first, so that a deferred hide would show up in the next check.
  host.run_posted();
  EXPECT_TRUE(host.shown);
  auto state = std::get<nlohmann::json>(call("notch_motion_state"));
  EXPECT_EQ(state["phase"], "open");
  EXPECT_EQ(state["seq"], close_seq + 1);
}

TEST_F(SurfaceCommandsTest, OpenInAppDismissesShowsMainAndSendsACleanedPageLink) {
  // Slashes, dots, the space and the two bytes of the accented letter are dropped, while letters,
  // digits and the hyphen stay: "ab-12/../x y" becomes "ab-12xy".
  call("notch_open_in_app", {{"pageId", "ab-12/../x y\xc3\xa9"}});
  EXPECT_TRUE(flags.notch_dismiss_requested);
  EXPECT_EQ(host.main_shown, 1);
  // Nothing of this id survives the cleaning, yet a link is still sent, with an empty page part.
  call("notch_open_in_app", {{"pageId", "/// "}});
  EXPECT_EQ(host.links, (std::vector<std::string>{"pagewell://p/ab-12xy", "pagewell://p/"}));
}

TEST_F(SurfaceCommandsTest, FocusAndHapticRunAfterTheCommandAnswers) {
  notch.show_notch_panel({});
  call("notch_focus");
  call("notch_haptic");
  EXPECT_EQ(host.focused, 0);
  host.run_posted();
  EXPECT_EQ(host.focused, 1);
  EXPECT_EQ(host.taps, 1);
  call("notch_pin", {{"on", true}});
  EXPECT_TRUE(flags.notch_pinned);
  // Hiding shows up here as a dismiss request in the flags, the same one notch_open_in_app sets.
  call("notch_hide");
  EXPECT_TRUE(flags.notch_dismiss_requested);
}

TEST_F(SurfaceCommandsTest, HotCornerSetNeedsOnTakesBottomRightOnlyVerbatimAndWakesOnlyOnChange) {
  EXPECT_TRUE(is_error(call("hot_corner_set", {{"corner", "bottom-right"}})));
  EXPECT_TRUE(is_error(call("hot_corner_set", {{"on", "yes"}})));
  EXPECT_EQ(hot_corner.notifications(), 0u) << "nothing stored";
  struct Case {
    nlohmann::json corner;
    bool bottom_right;
  };
  for (const auto& c : std::vector<Case>{{"bottom-right", true},
                                         {"BOTTOM-RIGHT", false},
                                         {nullptr, false},
                                         {"bottom-left", false}}) {
    nlohmann::json args = {{"on", true}};
    // For the null row the key is left out altogether, so that row covers an absent corner.
    if (!c.corner.is_null()) {
      args["corner"] = c.corner;
    }
    call("hot_corner_set", args);
    EXPECT_EQ(hot_corner.switches().bottom_right, c.bottom_right) << c.corner;
    EXPECT_TRUE(hot_corner.switches().corner_on);
  }
  std::uint64_t woken = hot_corner.notifications();
  // "left" is not "bottom-right" and so stores false, which the last row already stored. Nothing
  // changes and nobody is woken.
  call("hot_corner_set", {{"on", true}, {"corner", "left"}});
  EXPECT_EQ(hot_corner.notifications(), woken);
}

TEST_F(SurfaceCommandsTest, NoteTitleIsTrimmedAndABlankOneIsNone) {
  call("hot_corner_note_title", {{"title", " x "}});
  EXPECT_EQ(hot_corner.note_title(), "x");
  EXPECT_EQ(host.posted.size(), 1u) << "a visible tile is refreshed";
  for (const nlohmann::json& blank :
       {nlohmann::json(" \t "), nlohmann::json(""), nlohmann::json(nullptr)}) {
    // Set a title before each blank one, so the check proves that the blank clears it and not that
    // it was never there.
    call("hot_corner_note_title", {{"title", " x "}});
    call("hot_corner_note_title", {{"title", blank}});
    EXPECT_EQ(hot_corner.note_title(), std::nullopt) << blank;
  }
  EXPECT_TRUE(is_error(call("hot_corner_note_title", {{"title", 3}})));
}

}  // namespace
}  // namespace pagewell
