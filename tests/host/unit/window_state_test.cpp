/*
 * Checks that window states survive a round trip through text, that unreadable input is dropped
 * entry by entry, and how a saved state is laid over a window configuration. Text that is not a
 * JSON object gives an empty set instead of an error.
 */
#include "core/window_state.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

TEST(WindowState, reads_back_what_it_wrote_and_skips_entries_that_do_not_read) {
  WindowStates states = {{"main", {900, 600, 40, 50, true, true, false}},
                         {"notch", {300, 80, std::nullopt, std::nullopt, false, false, false}}};
  EXPECT_EQ(parse_window_states(serialize_window_states(states)), states);

  // "main" has an x but no y, so it keeps its size and loses the position. Its absent flags become
  // false, true, false. The other entries lack a usable size and are left out.
  WindowStates partial = parse_window_states(R"({
    "main": {"width": 1000, "height": 700, "x": 5},
    "broken": {"width": "wide", "height": 10},
    "empty": {"width": 0, "height": 10},
    "list": [1, 2]
  })");
  EXPECT_EQ(partial,
            (WindowStates{{"main", {1000, 700, std::nullopt, std::nullopt, false, true, false}}}));
  EXPECT_TRUE(parse_window_states("not json").empty());
  EXPECT_TRUE(parse_window_states("[]").empty());
}

TEST(WindowState, applies_geometry_but_never_visibility) {
  WindowConfig config;
  config.visible = false;
  config.center = true;
  // A saved position switches centring off; the last check shows that without one the configured
  // centring stays.
  WindowConfig applied = apply_window_geometry(config, {1100, 700, 10, 20, true, false, false});
  EXPECT_FALSE(applied.visible);
  EXPECT_EQ(applied.width, 1100);
  EXPECT_EQ(applied.height, 700);
  EXPECT_EQ(applied.x, 10);
  EXPECT_EQ(applied.y, 20);
  EXPECT_FALSE(applied.center);
  EXPECT_TRUE(applied.maximized);
  EXPECT_FALSE(applied.decorations);
  EXPECT_TRUE(
      apply_window_geometry(config, {1100, 700, std::nullopt, std::nullopt, false, true, false})
          .center);
}

}  // namespace
}  // namespace pagewell
