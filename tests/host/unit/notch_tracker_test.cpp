#include "core/notch/notch_tracker.h"

#include <gtest/gtest.h>

#include "core/notch/hot_corner_engine.h"

namespace pagewell {
namespace {

const Rect kScreen{0, 0, 1920, 1080};
// A strip of the top panel: 200 wide at the top centre, 24 high.
const Zone kZone{kScreen, {860, 0, 200, 24}, false};

TEST(NotchZones, EachDisplayGetsItsHousingOrAStripOfItsTopPanel) {
  const Rect narrow{1920, 0, 150, 600};
  const Rect unlisted{2070, 0, 800, 600};
  std::vector<ScreenInfo> screens{{kScreen, std::nullopt, 32},
                                  {narrow, std::nullopt, 0},
                                  {{5000, 0, 10, 10}, Rect{1, 2, 3, 4}, 0}};
  EXPECT_EQ(notch_zones({kScreen, narrow, unlisted}, screens),
            (std::vector<Zone>{{kScreen, {860, 0, 200, 32}, false},
                               {narrow, {1920, 0, 150, 24}, false},
                               {unlisted, {2370, 0, 200, 24}, false}}));
  screens[0].notch = Rect{900, 0, 120, 30};
  EXPECT_EQ(notch_zones({kScreen}, screens)[0], (Zone{kScreen, {900, 0, 120, 30}, true}));
}

TEST(NotchZones, ThePanelHangsFromTheTopAndStaysOnItsScreen) {
  struct Case {
    const char* name;
    Zone zone;
    Rect panel;
  };
  const Case cases[] = {
      {"centred", kZone, {780, 0, 360, 420}},
      {"narrow screen", {{0, 0, 300, 200}, {50, 0, 200, 24}, false}, {0, 0, 300, 200}},
      {"zone at the left edge", {kScreen, {0, 0, 100, 24}, false}, {0, 0, 360, 420}},
      {"zone at the right edge", {kScreen, {1900, 0, 20, 24}, false}, {1560, 0, 360, 420}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(notch_panel_rect(c.zone), c.panel) << c.name;
  }
}

TEST(NotchZones, TheWindowAddsItsMarginsAndFlipsByTheMainHeight) {
  NotchShowRequest request = notch_geometry(kZone, true, 1080);
  EXPECT_EQ(request.frame, (Rect{776, 1080 - 432, 368, 432}));
  EXPECT_EQ(request.geometry.panel, (Rect{4, 0, 360, 420}));
  EXPECT_EQ(request.geometry.zone, (Rect{84, 0, 200, 24}));
  EXPECT_EQ(request.geometry.ear_left, (Rect{4, 0, 80, 24}));
  EXPECT_EQ(request.geometry.ear_right, (Rect{284, 0, 80, 24}));
  EXPECT_EQ(request.geometry.inset, 24);
  EXPECT_TRUE(request.geometry.drop);
  EXPECT_FALSE(request.geometry.menu_bar);
}

NotchInput at(std::int64_t now, double x, double y, bool button = false, bool clicked = false,
              bool drag = false, NotchFlagsRead flags = {}) {
  return {now, x, y, button, clicked, drag, flags};
}

NotchTracker shown_tracker() {
  NotchTracker tracker({kZone}, 0, 500);
  tracker.set_phase(NotchTracker::Shown{kZone, false});
  return tracker;
}

TEST(NotchTracker, OpensAfterResting150MsOrAtOnceForADrag) {
  const std::vector<Zone> zones{kZone};
  NotchTracker tracker(zones, 0, 500);
  EXPECT_EQ(tracker.step(at(0, 950, 5), zones).action, NotchAction::None);
  EXPECT_EQ(tracker.step(at(149, 950, 5), zones).action, NotchAction::None);
  EXPECT_EQ(tracker.step(at(150, 950, 5), zones), (NotchStep{NotchAction::Show, kZone}));

  NotchTracker passing(zones, 0, 500);
  passing.step(at(0, 950, 5), zones);
  passing.step(at(100, 950, 300), zones);
  EXPECT_EQ(passing.step(at(200, 950, 5), zones).action, NotchAction::None) << "dwell restarts";

  NotchTracker held(zones, 0, 500);
  held.step(at(0, 950, 5, true), zones);
  EXPECT_EQ(held.phase(), NotchTracker::Phase{NotchTracker::Armed{false}}) << "button on arrival";
  EXPECT_EQ(held.step(at(300, 950, 5), zones).action, NotchAction::None);
  EXPECT_EQ(held.step(at(320, 950, 5, true, false, true), zones),
            (NotchStep{NotchAction::ShowDrop, kZone}));

  NotchTracker parked(zones, 950, 5);
  EXPECT_EQ(parked.phase(), NotchTracker::Phase{NotchTracker::Armed{false}})
      << "a pointer parked in the zone when watching starts opens nothing";
}

TEST(NotchTracker, LeavingClosesAfterTheGraceUnlessTheUserIsInThePanel) {
  const std::vector<Zone> zones{kZone};
  NotchTracker tracker = shown_tracker();
  EXPECT_EQ(tracker.step(at(0, 950, 300), zones).action, NotchAction::None) << "inside the panel";
  EXPECT_EQ(tracker.step(at(10, 100, 900), zones).action, NotchAction::None);
  EXPECT_EQ(tracker.step(at(309, 100, 900), zones).action, NotchAction::None) << "299 ms";
  EXPECT_EQ(tracker.step(at(310, 100, 900), zones).action, NotchAction::Hide) << "300 ms";

  struct Case {
    const char* name;
    NotchFlagsRead flags;
  };
  for (const Case& c : {Case{"typing", {.is_key = true}}, Case{"pinned", {.pinned = true}},
                        Case{"holding a drop", {.drop_hold = true}}}) {
    NotchTracker kept = shown_tracker();
    kept.step(at(0, 100, 900, false, false, false, c.flags), zones);
    EXPECT_EQ(kept.step(at(1000, 100, 900, false, true, false, c.flags), zones).action,
              NotchAction::None)
        << c.name;
  }
  NotchTracker clicked = shown_tracker();
  EXPECT_EQ(clicked.step(at(0, 100, 900, false, true), zones).action, NotchAction::Hide)
      << "a click outside closes at once";
}

TEST(NotchTracker, DismissAndAResignCloseAndKeepItClosedUntilThePointerLeaves) {
  const std::vector<Zone> zones{kZone};
  NotchTracker tracker = shown_tracker();
  EXPECT_EQ(tracker.step(at(0, 950, 5, false, false, false, {.dismiss = true}), zones).action,
            NotchAction::Hide);
  EXPECT_EQ(tracker.step(at(20, 950, 5, true, false, true), zones).action, NotchAction::None)
      << "not even a drag reopens it";
  tracker.step(at(40, 950, 200), zones);
  tracker.step(at(60, 950, 5), zones);
  EXPECT_EQ(tracker.step(at(210, 950, 5), zones).action, NotchAction::Show);

  NotchTracker pinned = shown_tracker();
  NotchFlagsRead resign_pinned{.pinned = true, .resigned = true};
  EXPECT_EQ(pinned.step(at(0, 950, 5, false, false, false, resign_pinned), zones).action,
            NotchAction::None);
  NotchTracker pending(zones, 0, 500);
  pending.step(at(0, 950, 5), zones);
  pending.step(at(20, 950, 5, false, false, false, {.resigned = true}), zones);
  EXPECT_EQ(pending.phase(), NotchTracker::Phase{NotchTracker::Armed{true}});
}

TEST(NotchTracker, ADragEndsWithDropEndAndThePanelStaysForTheSave) {
  const std::vector<Zone> zones{kZone};
  NotchTracker tracker(zones, 0, 500);
  tracker.step(at(0, 950, 5, true, false, true), zones);
  EXPECT_EQ(tracker.step(at(20, 950, 300, true, false, true), zones).action, NotchAction::None);
  EXPECT_EQ(tracker.step(at(40, 950, 300), zones).action, NotchAction::DropEnd);
  EXPECT_EQ(tracker.phase(), NotchTracker::Phase{(NotchTracker::Shown{kZone, false})});
  EXPECT_FALSE(tracker.wants_escape({.drop_hold = true}));
  EXPECT_TRUE(tracker.wants_escape({}));
  EXPECT_FALSE(tracker.wants_escape({.menu_bar_owned = true}));
}

PointerSample sample(std::vector<Rect> displays, double x, double y) {
  return {std::move(displays), 1080, x, y, false, 0, 0};
}

TEST(HotCornerEngine, ANewDisplayRefreshesTheScreensAndTheZonesFollowTheRefresh) {
  ScreensCache screens;
  screens.replace({{kScreen, std::nullopt, 0}});
  HotCornerEngine engine;
  EXPECT_TRUE(
      engine.start({.notch_on = true}, sample({kScreen}, 0, 500), &screens).refresh_screens);
  const Rect second{1920, 0, 1000, 800};
  EngineEffects first = engine.step(20, sample({kScreen, second}, 0, 500), false, {}, &screens);
  EXPECT_TRUE(first.refresh_screens);
  EXPECT_EQ(engine.zones()[1].zone, (Rect{2320, 0, 200, 24})) << "not listed yet";
  screens.replace({{kScreen, std::nullopt, 0}, {second, std::nullopt, 30}});
  EXPECT_FALSE(
      engine.step(40, sample({kScreen, second}, 0, 500), false, {}, &screens).refresh_screens);
  EXPECT_EQ(engine.zones()[1].zone, (Rect{2320, 0, 200, 30}));
}

TEST(HotCornerEngine, TheNotchWantsEscapeWhileOpenAndARestartClosesItAndWithdrawsTheWish) {
  ScreensCache screens;
  HotCornerEngine engine;
  engine.start({.notch_on = true}, sample({kScreen}, 0, 500), &screens);
  engine.step(0, sample({kScreen}, 950, 5), false, {}, &screens);
  EngineEffects shown = engine.step(150, sample({kScreen}, 950, 5), false, {}, &screens);
  EXPECT_EQ(shown.notch, (NotchEffect{NotchAction::Show, kZone, true}));
  EXPECT_EQ(engine.interval_ms(), 20);
  EXPECT_EQ(engine.step(170, sample({kScreen}, 950, 5), false, {.is_key = true}, &screens)
                .notch.escape_wish,
            false)
      << "typing in the panel leaves Escape to it";
  EngineEffects restart = engine.restart();
  EXPECT_EQ(restart.notch.action, NotchAction::Hide);
  EXPECT_EQ(restart.notch.escape_wish, std::nullopt) << "already withdrawn";
}

}  // namespace
}  // namespace pagewell
