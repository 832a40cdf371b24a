/*
 * Checks the geometry, labels and show animation of the quick note tile as plain values, without a
 * window. The layout depends on drop mode, side and note title; the show decision depends on
 * whether the tile is up, how opaque it is and whether its side stays the same.
 */
#include "core/notch/tile_layout.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

TEST(QuickNoteTileLayout, LabelsAndThePlusFollowTheModeTheTitleAndTheSide) {
  TileLayout titled = quick_note_tile_layout(false, true, "Groceries");
  EXPECT_TRUE(titled.round_top_left) << "bottom right: the inner top corner is the left one";
  // The plus keeps 8 from the inner edge. In a tile 180 wide that is x = 8 at bottom right and 180
  // - 22 - 8 = 150 on the other side.
  EXPECT_EQ(titled.plus, (Rect{8, 90, 22, 22}));
  EXPECT_EQ(titled.title, "Quick Note");
  EXPECT_EQ(titled.title_y, 30);
  EXPECT_EQ(titled.title_max_width, 156);
  EXPECT_EQ(titled.subtitle, "Groceries");

  TileLayout untitled = quick_note_tile_layout(false, false, std::nullopt);
  EXPECT_FALSE(untitled.round_top_left);
  EXPECT_EQ(untitled.plus, (Rect{150, 90, 22, 22}));
  EXPECT_EQ(untitled.title_y, 22);
  EXPECT_EQ(untitled.subtitle, std::nullopt);

  // Drop mode wins over the title: "Groceries" is passed in, but no subtitle comes out and the
  // label moves to the height used without one.
  TileLayout drop = quick_note_tile_layout(true, false, "Groceries");
  EXPECT_FALSE(drop.plus_shown);
  EXPECT_EQ(drop.title, "Drop to save to Inbox");
  EXPECT_EQ(drop.title_y, 22);
  EXPECT_EQ(drop.title_max_width, 164);
  EXPECT_EQ(drop.subtitle, std::nullopt);
}

TEST(QuickNoteTileLayout, AShowOnlyMovesATileThatIsUpOnTheSameSide) {
  EXPECT_EQ(decide_tile_show(true, 1, true, true), TileShow::Reframe);
  EXPECT_EQ(decide_tile_show(true, 1, true, false), TileShow::SlideIn) << "the side changed";
  EXPECT_EQ(decide_tile_show(true, 0.4, true, true), TileShow::SlideIn) << "fading out";
  EXPECT_EQ(decide_tile_show(false, 1, true, true), TileShow::SlideIn);

  const Rect frame{1740, 960, 180, 120};
  // The slide starts 16 outward and 16 along y: 1740 + 16 = 1756 on the right, 0 - 16 = -16 on the
  // left, and 960 + 16 = 976 for both.
  EXPECT_EQ(tile_slide_start(frame, true, false), (Rect{1756, 976, 180, 120}));
  EXPECT_EQ(tile_slide_start({0, 960, 180, 120}, false, false), (Rect{-16, 976, 180, 120}));
  EXPECT_EQ(tile_slide_start(frame, true, true), frame) << "reduced motion: no slide";
  EXPECT_EQ(tile_show_duration(true), 0.1);
  EXPECT_EQ(tile_show_duration(false), 0.2);
}

TEST(QuickNoteTileLayout, TheEasingRisesFastAndEndsAtOne) {
  EXPECT_NEAR(tile_ease(0), 0, 1e-6);
  EXPECT_NEAR(tile_ease(1), 1, 1e-6);
  EXPECT_GT(tile_ease(0.25), 0.75) << "three quarters of the way in the first quarter";
}

}  // namespace
}  // namespace pagewell
