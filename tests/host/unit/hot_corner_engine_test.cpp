#include "core/notch/hot_corner_engine.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

const std::vector<Rect> kScreen = {{0, 0, 1920, 1080}};

PointerSample at(double x, double y, bool button = false, std::uint64_t clicks = 0,
                 std::uint64_t drags = 0) {
  return {kScreen, 1080, x, y, button, clicks, drags};
}

HotCornerEngine watching(bool drops = true) {
  HotCornerEngine engine;
  engine.start({.corner_on = true, .drops = drops}, at(900, 500));
  return engine;
}

TEST(HotCornerEngine, ADwellShowWantsEscapeAndAPressAndReleaseBetweenSamplesStillOpens) {
  HotCornerEngine engine = watching();
  engine.step(0, at(1, 1079), false);
  TileEffect shown = engine.step(150, at(1, 1079), false).tile;
  EXPECT_EQ(shown, (TileEffect{TileAction::Show, kScreen[0], false, true}));
  EXPECT_EQ(engine.interval_ms(), 20);
  EXPECT_EQ(engine.step(170, at(60, 1040, false, 1), false).tile,
            (TileEffect{TileAction::Open, {}, false, false}));
}

TEST(HotCornerEngine, OnlyADragStartedWhileTheButtonIsHeldCountsAsDragging) {
  HotCornerEngine engine = watching();
  engine.step(0, at(300, 300, false, 0, 0), false);
  EXPECT_EQ(engine.step(20, at(1, 1079, true, 1, 0), false).tile.action, TileAction::None)
      << "a held button alone is no drag";
  TileEffect drop = engine.step(40, at(1, 1079, true, 1, 1), false).tile;
  EXPECT_EQ(drop, (TileEffect{TileAction::ShowDrop, kScreen[0], false, false}));
  EXPECT_EQ(engine.step(60, at(1, 1079, false, 1, 1), false).tile.action, TileAction::DropEnd);

  HotCornerEngine no_drops = watching(false);
  no_drops.step(0, at(300, 300, true, 0, 1), false);
  EXPECT_EQ(no_drops.step(20, at(1, 1079, true, 0, 2), false).tile.action, TileAction::None);
}

TEST(HotCornerEngine, ARestartHidesAShownTileAndWithdrawsItsEscapeWish) {
  HotCornerEngine engine = watching();
  EXPECT_EQ(engine.restart(), EngineEffects{}) << "nothing shown, nothing to undo";
  engine = watching();
  engine.step(0, at(1, 1079), false);
  engine.step(150, at(1, 1079), false);
  EXPECT_EQ(engine.restart().tile, (TileEffect{TileAction::Hide, {}, false, false}));
  EXPECT_EQ(engine.interval_ms(), 60);
}

TEST(HotCornerEngine, EscapeHidesAndMoreThanSixteenDisplaysAreCut) {
  HotCornerEngine engine = watching();
  engine.step(0, at(1, 1079), false);
  engine.step(150, at(1, 1079), false);
  EXPECT_EQ(engine.step(170, at(1, 1079), true).tile,
            (TileEffect{TileAction::Hide, {}, false, false}));

  std::vector<Rect> many;
  for (int i = 0; i < 17; ++i) {
    many.push_back({i * 5000.0, 0, 1000, 800});
  }
  auto on_many = [&many](double x) { return PointerSample{many, 800, x, 799, false, 0, 0}; };
  HotCornerEngine wide;
  wide.start({.corner_on = true}, on_many(-1));
  wide.step(0, on_many(80001), false);
  EXPECT_EQ(wide.step(200, on_many(80001), false).tile.action, TileAction::None) << "the 17th";
  wide.step(220, on_many(75001), false);
  EXPECT_EQ(wide.step(400, on_many(75001), false).tile.action, TileAction::Show) << "the 16th";
}

TEST(HotCornerState, CornerSwitchesWakeTheThreadOnlyOnAChange) {
  HotCornerState state;
  EXPECT_TRUE(state.set_corner(true, false));
  EXPECT_FALSE(state.set_corner(true, false));
  EXPECT_EQ(state.notifications(), 1u);
}

}  // namespace
}  // namespace pagewell
