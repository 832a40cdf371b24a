#include "core/notch/notch_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pagewell {
namespace {

TEST(NotchRecords, WriteKeysInTheirFixedOrderWithNullForNonFiniteNumbers) {
  NotchMotion motion;
  motion.seq = 7;
  motion.phase = "open";
  motion.geometry = {{10, 0, 340, 200},
                     {150, 0, 60, 32},
                     {0, 0, 150, 32},
                     {210, 0, 150, 32},
                     std::nan(""),
                     true,
                     false,
                     true};
  motion.reduce = true;
  motion.pinned = false;
  EXPECT_EQ(
      write_notch_motion(motion),
      R"({"seq":7,"phase":"open","panel":{"x":10.0,"y":0.0,"w":340.0,"h":200.0},)"
      R"("zone":{"x":150.0,"y":0.0,"w":60.0,"h":32.0},"notch":true,"inset":null,"reduce":true,)"
      R"("ears":{"left":{"x":0.0,"y":0.0,"w":150.0,"h":32.0},)"
      R"("right":{"x":210.0,"y":0.0,"w":150.0,"h":32.0}},"drop":false,"pinned":false,"menuBar":true})");
  EXPECT_EQ(write_rect({std::numeric_limits<double>::infinity(), -1.5, 0, 2}),
            R"({"x":null,"y":-1.5,"w":0.0,"h":2.0})");
  EXPECT_EQ(
      write_notch_scroll({1.5, -12, 4, 0, true, false, 123456}),
      R"({"dx":1.5,"dy":-12.0,"phase":4,"momentumPhase":0,"precise":true,"inverted":false,"t":123456.0})");
  EXPECT_EQ(write_notch_drop("over", true), R"({"state":"over","highlight":true})");
}

TEST(NotchRecords, ConvertsABottomLeftFrameToTheWindowsTopLeft) {
  EXPECT_EQ(bottom_left_to_top_left({100, 660, 360, 420}, 1080), (Rect{100, 0, 360, 420}));
}

TEST(ScrollPhaseTracker, BeginsChangesAndEndsAtTheStopThenBeginsAgain) {
  ScrollPhaseTracker tracker;
  std::vector<std::uint32_t> phases;
  for (bool stop : {false, false, false, true, true, false}) {
    phases.push_back(tracker.next(stop));
  }
  EXPECT_EQ(phases,
            (std::vector<std::uint32_t>{kScrollPhaseBegan, kScrollPhaseChanged, kScrollPhaseChanged,
                                        kScrollPhaseEnded, kScrollPhaseNone, kScrollPhaseBegan}));
}

TEST(PageIdInLinks, KeepsAsciiLettersDigitsAndDashes) {
  struct Case {
    std::string given;
    std::string kept;
  };
  for (const Case& row : std::vector<Case>{
           {"5f0c6d1e-8a4b-4c2d-9e3f-0a1b2c3d4e5f", "5f0c6d1e-8a4b-4c2d-9e3f-0a1b2c3d4e5f"},
           {"a b/../c?d#e", "abcde"},
           {"caf\xc3\xa9-\xd0\xb0", "caf-"},
           {"/..%2F", "2F"},
           {"", ""},
       }) {
    EXPECT_EQ(sanitize_page_id(row.given), row.kept) << row.given;
  }
}

}  // namespace
}  // namespace pagewell
