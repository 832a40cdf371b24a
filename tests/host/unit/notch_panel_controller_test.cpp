#include "core/notch/notch_panel_controller.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_scheduler.h"

namespace pagewell {
namespace {

using namespace std::chrono_literals;

class FakePanel : public PanelWindow, public NotchOutlets {
 public:
  bool visible() override { return shown; }
  void set_frame(const Rect& frame) override { this->frame = frame; }
  void set_drop_view_visible(bool visible) override { drop_view = visible; }
  void set_ignores_mouse(bool ignore) override { ignores_mouse = ignore; }
  void order_front() override {
    shown = true;
    ++fronted;
  }
  void order_out() override { shown = false; }
  void take_keyboard() override { ++keyboard_taken; }
  void set_scroll_tracking(bool on) override { scroll_tracking = on; }
  void haptic_tap() override { ++taps; }

  void emit_motion(const std::string& json) override { motions.push_back(json); }
  void emit_drop(std::string_view state, bool) override { drops.emplace_back(state); }
  void set_menu_highlight(bool on) override { menu_highlight = on; }
  bool reduce_motion() override { return reduce; }

  bool shown = false;
  Rect frame;
  bool drop_view = false;
  bool ignores_mouse = false;
  int fronted = 0;
  int keyboard_taken = 0;
  bool scroll_tracking = false;
  int taps = 0;
  std::vector<std::string> motions;
  std::vector<std::string> drops;
  bool menu_highlight = true;
  bool reduce = false;
};

class NotchPanelTest : public ::testing::Test {
 protected:
  NotchPanelTest() { controller.attach(panel); }

  NotchShowRequest request(bool menu_bar = false, bool drop = false) {
    NotchShowRequest r;
    r.frame = {100, 660, 360, 420};
    r.geometry.panel = {0, 0, 360, 200};
    r.geometry.menu_bar = menu_bar;
    r.geometry.drop = drop;
    return r;
  }
  std::uint64_t last_seq() { return controller.last_motion()->seq; }

  SurfaceFlags flags;
  FakePanel panel;
  FakeScheduler main_thread;
  NotchPanelController controller{flags, panel, main_thread};
};

TEST(NotchMotionSeq, IsUsedUpWithoutAGeometryAndAbsentUntilTheFirstRecord) {
  SurfaceFlags flags;
  FakePanel panel;
  FakeScheduler main_thread;
  NotchPanelController controller(flags, panel, main_thread);
  EXPECT_EQ(controller.emit_notch_motion("close", std::nullopt), 1u);
  EXPECT_FALSE(controller.last_motion());
  EXPECT_TRUE(panel.motions.empty());
  EXPECT_EQ(controller.emit_notch_motion("open", NotchGeometry{}), 2u);
  EXPECT_EQ(controller.last_motion()->seq, 2u);
  controller.show_notch_panel({});
  EXPECT_EQ(panel.fronted, 0) << "nothing happens to a panel not yet made";
}

TEST_F(NotchPanelTest, ACloseRepeatsTheOpeningsGeometryWithFreshPinnedAndReduce) {
  controller.show_notch_panel(request());
  flags.notch_pinned = true;
  panel.reduce = true;
  controller.close_notch_panel();
  ASSERT_EQ(panel.motions.size(), 2u);
  auto open = nlohmann::json::parse(panel.motions[0]);
  auto close = nlohmann::json::parse(panel.motions[1]);
  EXPECT_EQ(close["phase"], "close");
  EXPECT_EQ(close["panel"], open["panel"]);
  EXPECT_EQ(close["pinned"], true);
  EXPECT_EQ(close["reduce"], true);
  EXPECT_GT(close["seq"], open["seq"]);
}

TEST_F(NotchPanelTest, ShowPlacesTheFrameAndTakesTheKeyboardOnlyForTheMenuBar) {
  controller.show_notch_panel(request());
  EXPECT_TRUE(panel.shown);
  EXPECT_EQ(panel.frame, (Rect{100, 660, 360, 420}));
  EXPECT_EQ(panel.keyboard_taken, 0);
  EXPECT_TRUE(panel.scroll_tracking);
  controller.show_notch_panel(request(true));
  EXPECT_EQ(panel.fronted, 1) << "a visible panel is re-framed, not ordered front again";
  EXPECT_EQ(panel.keyboard_taken, 1);
  controller.focus_notch_panel();
  EXPECT_EQ(panel.keyboard_taken, 2);
}

TEST_F(NotchPanelTest, CloseWhileClosingDoesNothingAndTheFallbackOrdersOut) {
  controller.show_notch_panel(request());
  controller.close_notch_panel();
  std::uint64_t close_seq = last_seq();
  controller.close_notch_panel();
  EXPECT_EQ(panel.motions.size(), 2u);
  EXPECT_EQ(last_seq(), close_seq);
  EXPECT_TRUE(panel.ignores_mouse) << "clicks pass through while the page animates the close";
  main_thread.advance(599ms);
  EXPECT_TRUE(panel.shown);
  main_thread.advance(1ms);
  EXPECT_FALSE(panel.shown);
  EXPECT_FALSE(panel.scroll_tracking);
}

TEST_F(NotchPanelTest, ReopeningWithin600msSurvivesTheFallbackAndALateNotchClosed) {
  controller.show_notch_panel(request());
  controller.close_notch_panel();
  std::uint64_t close_seq = last_seq();
  main_thread.advance(300ms);
  controller.show_notch_panel(request());
  EXPECT_FALSE(panel.ignores_mouse);
  main_thread.advance(1s);
  controller.order_out_notch_panel(close_seq, "web");
  EXPECT_TRUE(panel.shown);
}

TEST_F(NotchPanelTest, AnEarlyNotchClosedOrdersOutAtOnce) {
  controller.show_notch_panel(request());
  controller.close_notch_panel();
  controller.order_out_notch_panel(last_seq() - 1, "web");
  EXPECT_TRUE(panel.shown) << "an older seq does nothing";
  controller.order_out_notch_panel(last_seq(), "web");
  EXPECT_FALSE(panel.shown);
  main_thread.advance(1s);
  EXPECT_FALSE(panel.shown);
}

TEST_F(NotchPanelTest, ResigningKeyClosesOnlyAnUnpinnedPanelTheMenuBarOwns) {
  controller.show_notch_panel(request(true));
  controller.on_resigned_key(111);
  EXPECT_TRUE(flags.notch_resigned) << "not owned: only noted for the hot-corner thread";
  EXPECT_TRUE(panel.shown);

  flags.notch_menu_bar_owned = true;
  flags.notch_pinned = true;
  controller.on_resigned_key(222);
  main_thread.advance(1ms);
  EXPECT_EQ(panel.motions.size(), 1u) << "pinned: stays open";
  EXPECT_TRUE(flags.notch_menu_bar_owned);

  flags.notch_pinned = false;
  controller.on_resigned_key(333);
  main_thread.advance(0ms);
  EXPECT_EQ(flags.notch_last_close_ms, 333u);
  EXPECT_FALSE(flags.notch_menu_bar_owned);
  EXPECT_EQ(nlohmann::json::parse(panel.motions.back())["phase"], "close");
  EXPECT_FALSE(panel.menu_highlight);
}

TEST_F(NotchPanelTest, ADropEndKeepsAPanelThatWasOpenAndClosesOneTheDragOpened) {
  controller.show_notch_panel(request(false, true));
  EXPECT_TRUE(panel.drop_view);
  flags.notch_drop_over_open = true;
  flags.notch_drop_hold = true;
  std::uint64_t generation = flags.notch_drop_generation;
  controller.end_notch_drop(generation + 1);
  EXPECT_TRUE(panel.drops.empty()) << "a stale generation does nothing";
  controller.end_notch_drop(generation);
  EXPECT_EQ(panel.drops, std::vector<std::string>{"none"});
  EXPECT_FALSE(panel.drop_view);
  EXPECT_FALSE(flags.notch_drop_hold);
  EXPECT_FALSE(flags.notch_dismiss_requested);

  flags.notch_drop_over_open = false;
  controller.end_notch_drop(flags.notch_drop_generation);
  EXPECT_TRUE(flags.notch_dismiss_requested) << "the hot-corner thread closes it";

  flags.notch_menu_bar_owned = true;
  controller.end_notch_drop(flags.notch_drop_generation);
  main_thread.advance(0ms);
  EXPECT_EQ(nlohmann::json::parse(panel.motions.back())["phase"], "close");
}

}  // namespace
}  // namespace pagewell
